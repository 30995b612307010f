/*
 * Presents a TDataSource's cursor as a Qt table model. Each TGridColumn names a field, and cells
 * are read by record number through DataSet::ValueAt and DisplayTextAt rather than by moving the
 * cursor. The row count is cached in rows_ and recomputed by reset(), with one extra row while the
 * data set is inserting. As a client of the source, the model turns its notices into resets,
 * dataChanged for the current row, and CurrentRowChanged signals. setData moves the cursor to the
 * edited row, puts the source into edit state and writes the field only when the converted value
 * differs.
 */
#include "framework/windows/DataSetModel.h"

#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "util/Rounding.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Cuts text at the first CR or LF, so "a\r\nb" gives "a"; text with no line break comes back
// whole.
QString firstLine(const QString& text) {
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? text : text.left(end);
}

} // namespace

// The model registers before reset(), so the first row count and all later notices come from the
// same source; a null source gives an empty model.
TDataSetModel::TDataSetModel(TDataSource* source, QObject* parent)
    : QAbstractTableModel(parent), source_(source) {
    if (source_)
        source_->AddClient(this);
    reset();
}

// source_ is a QPointer, so a source that was already destroyed reads as null here and is skipped.
TDataSetModel::~TDataSetModel() {
    if (source_)
        source_->RemoveClient(this);
}

// A full reset is needed because the column count and the meaning of every cell change at once.
void TDataSetModel::SetColumns(QList<TGridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

// The editable flag affects check-box choice and greyed cells everywhere, hence the full reset;
// setting the same value does nothing.
void TDataSetModel::SetEditable(bool on) {
    if (editable_ == on)
        return;
    editable_ = on;
    reset();
}

// Returns null both without a source and with a closed cursor, so every caller treats a closed
// cursor like no data set.
DataSet* TDataSetModel::GetDataSet() const {
    return source_ && source_->Active() ? source_->GetDataSet() : nullptr;
}

// With key set, a lookup column answers with its key field instead of the shown field. It returns
// -1 without a data set or for a column out of range, and otherwise passes on whatever FieldIndex
// gives for the name.
int TDataSetModel::fieldIndex(int column, bool key) const {
    DataSet* ds = GetDataSet();
    if (!ds || column < 0 || column >= columns_.size())
        return -1;
    const TGridColumn& c = columns_.at(column);
    return ds->FieldIndex(key && !c.KeyFieldName.isEmpty() ? c.KeyFieldName : c.FieldName);
}

std::optional<Field> TDataSetModel::ColumnField(int column) const {
    const int i = fieldIndex(column);
    if (i < 0)
        return std::nullopt;
    return GetDataSet()->FieldAt(i);
}

// The insert row is the one past the last record: with 5 records and an insert in progress, row 5
// is the new record.
bool TDataSetModel::insertRow(int row) const {
    DataSet* ds = GetDataSet();
    return ds && ds->State() == DataSetState::Insert && row == ds->RecordCount();
}

// Model rows are zero-based while RecNo counts from 1; during an insert the current row is the
// extra row at RecordCount.
int TDataSetModel::CurrentRow() const {
    DataSet* ds = GetDataSet();
    if (!ds)
        return -1;
    if (ds->State() == DataSetState::Insert)
        return ds->RecordCount();
    return ds->RecNo() - 1;
}

bool TDataSetModel::MoveToRow(int row) {
    DataSet* ds = GetDataSet();
    // A row that already is current returns true without moving; an out-of-range row or a missing
    // data set gives false.
    if (!ds || row == CurrentRow() || row < 0 || row >= rowCount())
        return ds && row == CurrentRow();
    return Guarded([&] {
        if (insertRow(row))
            return;
        // MoveTo takes a one-based record number.
        ds->MoveTo(row + 1);
    });
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so only the root index has rows; the count is the cached rows_, not a
    // fresh query.
    return parent.isValid() ? 0 : rows_;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

// fi is a field index, not a column. The insert row reads the field buffer of the record being
// inserted; other rows are read at record number row + 1.
QVariant TDataSetModel::valueAt(int row, int fi) const {
    DataSet* ds = GetDataSet();
    if (insertRow(row))
        return ds->FieldAt(fi).value();
    return ds->ValueAt(row + 1, fi);
}

// The text comes from the edit text on the insert row, from the data set's display text when the
// field has an OnGetText handler, and otherwise from the field definition's formatting of the
// stored value.
QString TDataSetModel::textAt(int row, int column) const {
    DataSet* ds = GetDataSet();
    const int fi = fieldIndex(column);
    const Field f = ds->FieldAt(fi);
    QString text;
    if (insertRow(row))
        text = FieldEditText(f);
    else if (f.events().OnGetText)
        text = ds->DisplayTextAt(row + 1, fi);
    else
        text = FormatFieldValue(f.def(), ds->ValueAt(row + 1, fi));
    // FirstLineOnly applies after formatting, whichever of the three sources gave the text.
    return columns_.at(column).FirstLineOnly ? firstLine(text) : text;
}

// Only an editable model, a column not marked ReadOnly, and an existing key (or shown) field of
// kind Data can make a cell editable.
bool TDataSetModel::cellEditable(int row, int column) const {
    const TGridColumn& c = columns_.at(column);
    if (!editable_ || c.ReadOnly)
        return false;
    const int fi = fieldIndex(column, true);
    if (fi < 0)
        return false;
    DataSet* ds = GetDataSet();
    const Field f = ds->FieldAt(fi);
    if (f.def().kind != FieldKind::Data)
        return false;
    // Without a condition, or on the current row, the field's own read-only state decides, and the
    // condition is tested against the current record's field.
    if (!c.EditableWhen || row == CurrentRow())
        return !f.isReadOnly() &&
               (!c.EditableWhen || c.EditableWhen(ds->FieldByName(c.EditableWhenField).value()));
    // Other rows cannot use the field buffers, so the condition field's value is read from that
    // row; a missing condition field makes the cell not editable.
    const int conditionField = ds->FieldIndex(c.EditableWhenField);
    return conditionField >= 0 && c.EditableWhen(valueAt(row, conditionField));
}

bool TDataSetModel::IsFlagField(const FieldDef& def) {
    // The database names its columns in capitals ("ISCLOSED").
    return def.type == FieldType::String && def.size == 1 && def.name.size() > 2 &&
           def.name.startsWith(QLatin1String("Is"), Qt::CaseInsensitive);
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    const int fi = fieldIndex(index.column());
    if (!index.isValid() || fi < 0 || index.row() >= rows_)
        return {};
    try {
        const FieldDef& def = GetDataSet()->FieldAt(fi).def();
        // A cell is a check box for a Boolean field, for a column marked CheckBox, and for an
        // Is... flag only when the model is not editable.
        const bool check = def.type == FieldType::Boolean || columns_.at(index.column()).CheckBox ||
                           (!editable_ && IsFlagField(def));
        switch (role) {
        case Qt::DisplayRole:
            // Check-box cells return no text so that only the check mark is drawn.
            return check ? QVariant() : QVariant(textAt(index.row(), index.column()));
        case Qt::EditRole: {
            // For a lookup column, editing works on its key field, so the editor receives the key
            // rather than the shown text.
            const int edited = fieldIndex(index.column(), true);
            const QVariant v = valueAt(index.row(), edited);
            // Amounts are edited as text and parsed back exactly.
            const FieldDef& editedDef = GetDataSet()->FieldAt(edited).def();
            return editedDef.type == FieldType::Currency ? QVariant(editedDef.format(v)) : v;
        }
        case Qt::CheckStateRole:
            if (!check)
                return {};
            // Only the stored letter "T" counts as checked; any other value, empty included, is
            // unchecked.
            return valueAt(index.row(), fi).toString() == QLatin1String("T") ? Qt::Checked
                                                                             : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (isNumberType(def.type) ? Qt::AlignRight : Qt::AlignLeft));
        case Qt::BackgroundRole:
            // Only an editable model greys the cells that cannot be edited, using the palette's
            // window colour.
            if (editable_ && !cellEditable(index.row(), index.column()))
                return QGuiApplication::palette().color(QPalette::Window);
            return {};
        default:
            return {};
        }
    } catch (const std::exception&) {
        return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Vertical headers number rows from 1. Horizontal headers use the column title, then the
    // field's label, and then the bare field name when the field is unavailable.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columns_.size())
        return {};
    const TGridColumn& c = columns_.at(section);
    if (!c.Title.isEmpty())
        return c.Title;
    const auto f = ColumnField(section);
    return f ? f->label() : c.FieldName;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // ItemIsEditable is added only when a data set is open and cellEditable agrees.
    if (index.isValid() && index.column() < columns_.size() && GetDataSet() &&
        cellEditable(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TDataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::CheckStateRole) || !GetDataSet() ||
        !cellEditable(index.row(), index.column()))
        return false;
    // The write runs inside Guarded, and its result is what setData returns.
    return Guarded([&] {
        DataSet* ds = GetDataSet();
        // Field values belong to the cursor's record, so the cursor moves to the edited row first.
        if (index.row() != CurrentRow())
            ds->MoveTo(index.row() + 1);
        // The data set must be in edit state before a field value can be set.
        source_->Edit();
        QVariant v = value;
        if (role == Qt::CheckStateRole)
            v = value.toInt() == Qt::Checked ? QStringLiteral("T") : QStringLiteral("F");
        const Field field = ds->FieldAt(fieldIndex(index.column(), true));
        // An emptied cell is no value, as an emptied field is (blanks are no
        // number or date either).
        if (v.typeId() == QMetaType::QString && field.def().type != FieldType::String &&
            field.def().type != FieldType::Memo && v.toString().trimmed().isEmpty())
            v = QVariant();
        // Money typed into a cell is rounded to cents as it is entered.
        if (field.def().type == FieldType::Currency && v.typeId() == QMetaType::QString)
            if (const auto m = ParseMoneyEntry(v.toString().trimmed()))
                v = QVariant::fromValue(*m);
        // An editor left without a change writes nothing (the record stays
        // unmodified).
        if (field.def().convert(v) == field.value())
            return;
        field.setValue(v);
    });
}

void TDataSetModel::reset() {
    beginResetModel();
    DataSet* ds = GetDataSet();
    // Ten records in insert state give 11 rows; without an open data set the count is 0.
    rows_ = ds ? ds->RecordCount() + (ds->State() == DataSetState::Insert ? 1 : 0) : 0;
    endResetModel();
}

void TDataSetModel::onDataChanged() {
    reset();
    // Anything may have changed, so the rows are read again and views learn where the cursor is.
    emit CurrentRowChanged(CurrentRow());
}

void TDataSetModel::onStateChanged() {
    DataSet* ds = GetDataSet();
    const int rows = ds ? ds->RecordCount() + (ds->State() == DataSetState::Insert ? 1 : 0) : 0;
    // A state change that alters the row count, such as an insert starting or ending, needs a full
    // reset. Otherwise only the current row is repainted, because its editability and colours
    // follow the state.
    if (rows != rows_) {
        onDataChanged();
        return;
    }
    const int row = CurrentRow();
    if (row >= 0 && !columns_.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void TDataSetModel::onRecordChanged(const Field&) {
    const int row = CurrentRow();
    // Fields write only the cursor's record, so only its row is repainted; a row outside the
    // cached count is skipped.
    if (row >= 0 && row < rows_ && !columns_.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void TDataSetModel::onScroll() {
    // Scrolling moves the cursor without changing data, so the signal alone is enough.
    emit CurrentRowChanged(CurrentRow());
}

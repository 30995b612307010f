/*
 * Builds a filter dialog with one grid row per TFilterRow of a TWhereDef: a check box that uses
 * the row, a condition combo, and two value controls whose kind follows the field type. ShowFilter
 * copies a definition into the controls. StoreFilter validates every used value before writing any
 * of them, so a failing entry leaves the definition unchanged and focuses the offending control.
 * Save, Load and Delete work by file name in the definition's filter folder. A user change to a
 * loaded filter clears its name, but changes made while showing_ is set do not.
 */
#include "framework/windows/FilterDialog.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/dmApp.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "util/DateRoutines.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// This is the minimum grid row height in pixels; kMaxHeight caps the dialog's height, and the
// scroll area takes the rest.
constexpr int kRowHeight = 30;
constexpr int kMaxHeight = 385;

const QString kLookupNotFound = QStringLiteral("Query definition lookup record not found!");

// Requires a letter or underscore, then letters, digits, underscores or dollar signs, which limits
// the lookup's table and column names to bare identifiers before they go into SQL text.
bool isIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(s).hasMatch();
}

// The rows a lookup field's pick list offers, from its QueryDefLookup row.
TLookupRowsFunction lookupRowsOf(const QString& queryType, const QString& fieldName) {
    const auto defs = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral(
            "select LookupTable, LookupField, DisplayField, OrderStr, WhereStr "
            "from QueryDefLookup where QueryType = :QueryType and FieldName = :FieldName"),
        {{QStringLiteral("QueryType"), queryType}, {QStringLiteral("FieldName"), fieldName}});
    // Without a definition row an Exception is thrown, and buildRow does not catch it.
    if (defs.isEmpty())
        throw Exception(kLookupNotFound);
    // Only the first matching definition row is used.
    const db::Row& d = defs.first();
    const QString table = d.value(u"LookupTable").toString().trimmed();
    const QString key = d.value(u"LookupField").toString().trimmed();
    const QString display = d.value(u"DisplayField").toString().trimmed();
    if (!isIdentifier(table) || !isIdentifier(key) || !isIdentifier(display))
        throw Exception(kLookupNotFound);
    // The definition rows come with the data file; no user text goes in here.
    QString sql = QStringLiteral("Select %1, %2 From %3").arg(key, display, table);
    const QString where = d.value(u"WhereStr").toString().trimmed();
    // The where and order clauses are optional and are appended only when they are not blank after
    // trimming.
    if (!where.isEmpty())
        sql += QStringLiteral(" Where ") + where;
    const QString order = d.value(u"OrderStr").toString().trimmed();
    if (!order.isEmpty())
        sql += QStringLiteral(" Order By ") + order;
    return SqlLookup(sql);
}

// Any type other than string, Boolean, date or lookup counts as a number, unknown codes included.
bool isNumberType(int type) {
    switch (type) {
    case TWhereDef::ftString:
    case TWhereDef::ftBoolean:
    case TWhereDef::ftDate:
    case TWhereDef::ftLookup:
        return false;
    default:
        return true;
    }
}

} // namespace

// ---- TRowControls ----

QWidget* TdlgFilter::TRowControls::Value1() const {
    // buildRow fills exactly one pair of value controls per row. For Boolean rows the True button
    // stands in as value 1 and False as value 2.
    if (edValue1)
        return edValue1;
    if (deValue1)
        return deValue1;
    if (lcValue1)
        return lcValue1;
    return rbTrue;
}

QWidget* TdlgFilter::TRowControls::Value2() const {
    if (edValue2)
        return edValue2;
    if (deValue2)
        return deValue2;
    if (lcValue2)
        return lcValue2;
    return rbFalse;
}

int TdlgFilter::TRowControls::Condition() const {
    // A combo with no selection counts as cEqual; otherwise the condition code is taken from the
    // item data.
    return cbCondition->currentIndex() < 0 ? TWhereDef::cEqual : cbCondition->currentData().toInt();
}

void TdlgFilter::TRowControls::SetCondition(int condition) const {
    const int i = cbCondition->findData(condition);
    // An unknown condition selects the first offered condition.
    cbCondition->setCurrentIndex(i < 0 ? 0 : i);
}

// ---- the dialog ----

TdlgFilter::TdlgFilter(TWhereDef& whereDef, QWidget* parent)
    : QDialog(parent), whereDef_(whereDef) {
    // The dialog lays out, top to bottom, the filter name, a scrolling grid of rows under a bold
    // title row, and then the buttons.
    setWindowTitle(QStringLiteral("Filter"));
    setMaximumHeight(kMaxHeight);
    auto* layout = new QVBoxLayout(this);

    auto* header = new QHBoxLayout;
    auto* lbName = new QLabel(QStringLiteral("Filter &Name:"), this);
    edFilterName = new QLineEdit(this);
    edFilterName->setObjectName(QStringLiteral("edFilterName"));
    lbName->setBuddy(edFilterName);
    header->addWidget(lbName);
    header->addWidget(edFilterName, 1);
    layout->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::StyledPanel);
    auto* rowsWidget = new QWidget(scroll);
    auto* grid = new QGridLayout(rowsWidget);
    grid->setVerticalSpacing(0);
    grid->setHorizontalSpacing(8);
    const QStringList titles{QStringLiteral("Field"), QStringLiteral("On"),
                             QStringLiteral("Condition"), QStringLiteral("Value 1"),
                             QStringLiteral("Value 2")};
    for (int c = 0; c < titles.size(); ++c) {
        auto* title = new QLabel(titles.at(c), rowsWidget);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        grid->addWidget(title, 0, c);
    }
    grid->setRowMinimumHeight(0, kRowHeight);
    rows_.reserve(whereDef.Rows().size());
    // Grid row 0 holds the titles, so filter rows start at 1.
    int gridRow = 1;
    for (const TFilterRow& row : whereDef.Rows())
        buildRow(row, grid, gridRow++);
    // A stretch row after the last filter row keeps the rows packed at the top, and the two value
    // columns take the extra width.
    grid->setRowStretch(gridRow, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(4, 1);
    scroll->setWidget(rowsWidget);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    bbSave = new QPushButton(QStringLiteral("&Save"), this);
    bbLoad = new QPushButton(QStringLiteral("&Load"), this);
    bbClear = new QPushButton(QStringLiteral("&Clear"), this);
    bbDelete = new QPushButton(QStringLiteral("&Delete"), this);
    bbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    bbOk = new QPushButton(QStringLiteral("OK"), this);
    bbOk->setDefault(true);
    for (QPushButton* b : {bbSave, bbLoad, bbClear, bbDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(bbCancel);
    buttons->addWidget(bbOk);
    // Only OK takes Enter; autoDefault is off on the others, so focusing them does not make them
    // default.
    for (QPushButton* b : {bbSave, bbLoad, bbClear, bbDelete, bbCancel})
        b->setAutoDefault(false);
    layout->addLayout(buttons);

    connect(bbSave, &QPushButton::clicked, this, &TdlgFilter::SaveClick);
    connect(bbLoad, &QPushButton::clicked, this, &TdlgFilter::LoadClick);
    connect(bbClear, &QPushButton::clicked, this, &TdlgFilter::ClearClick);
    connect(bbDelete, &QPushButton::clicked, this, &TdlgFilter::DeleteClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // OK goes through the overridden accept, which validates before closing.
    connect(bbOk, &QPushButton::clicked, this, &TdlgFilter::accept);

    // The controls get their values before the size is computed.
    ShowFilter(whereDef);
    // The dialog fits the rows plus 120 pixels for the name and buttons, at least 640 wide and at
    // most kMaxHeight tall.
    const int wanted = rowsWidget->sizeHint().height() + 120;
    resize(std::max(640, sizeHint().width()), std::min(kMaxHeight, wanted));
}

void TdlgFilter::buildRow(const TFilterRow& def, QGridLayout* grid, int gridRow) {
    QWidget* parent = grid->parentWidget();
    TRowControls row;
    row.FieldName = def.FieldName;
    row.DisplayName = def.DisplayName;
    row.FieldType = def.FieldType;
    // The suffix gives each control a per-field object name such as "cbOn_Amount".
    const QString suffix = u'_' + def.FieldName;

    row.lbField = new QLabel(def.DisplayName, parent);
    row.cbOn = new QCheckBox(parent);
    row.cbOn->setObjectName(QStringLiteral("cbOn") + suffix);
    row.cbOn->setAccessibleName(def.DisplayName);
    row.lbField->setBuddy(row.cbOn);
    row.cbCondition = new QComboBox(parent);
    row.cbCondition->setObjectName(QStringLiteral("cbCondition") + suffix);
    // Only the conditions offered for the field type appear, each carrying its code as item data.
    for (int c : TWhereDef::ConditionsFor(def.FieldType))
        row.cbCondition->addItem(TWhereDef::ConditionText(c), c);

    switch (def.FieldType) {
    case TWhereDef::ftBoolean: {
        row.rbTrue = new QRadioButton(QStringLiteral("True"), parent);
        row.rbFalse = new QRadioButton(QStringLiteral("False"), parent);
        auto* group = new QButtonGroup(parent);
        group->addButton(row.rbTrue);
        group->addButton(row.rbFalse);
        // True starts checked. Only True's toggled signal is connected, and it fires on either
        // choice because the grouped buttons are exclusive.
        row.rbTrue->setChecked(true);
        connect(row.rbTrue, &QRadioButton::toggled, this, &TdlgFilter::edited);
        break;
    }
    case TWhereDef::ftDate:
        row.deValue1 = new TDateEdit(parent);
        row.deValue2 = new TDateEdit(parent);
        for (TDateEdit* d : {row.deValue1, row.deValue2})
            connect(d, &QDateEdit::dateChanged, this, &TdlgFilter::edited);
        break;
    case TWhereDef::ftLookup: {
        // The pick list is resolved while the row is built, so a missing lookup definition throws
        // out of the constructor.
        const TLookupRowsFunction rows = lookupRowsOf(whereDef_.QueryType(), def.FieldName);
        row.lcValue1 = new TLookupComboBox(parent);
        row.lcValue2 = new TLookupComboBox(parent);
        for (TLookupComboBox* l : {row.lcValue1, row.lcValue2}) {
            l->SetRowsFunction(rows);
            // The combos start with no selection.
            l->setCurrentIndex(-1);
            connect(l, &QComboBox::activated, this, &TdlgFilter::edited);
        }
        break;
    }
    default:
        row.edValue1 = new QLineEdit(parent);
        row.edValue2 = new QLineEdit(parent);
        for (QLineEdit* e : {row.edValue1, row.edValue2})
            connect(e, &QLineEdit::textEdited, this, &TdlgFilter::edited);
        break;
    }
    // Value1 and Value2 return whichever controls were built, so naming applies to every field
    // type.
    row.Value1()->setObjectName(QStringLiteral("Value1") + suffix);
    row.Value2()->setObjectName(QStringLiteral("Value2") + suffix);
    row.Value1()->setAccessibleName(def.DisplayName + QStringLiteral(" value 1"));
    row.Value2()->setAccessibleName(def.DisplayName + QStringLiteral(" value 2"));

    grid->addWidget(row.lbField, gridRow, 0);
    grid->addWidget(row.cbOn, gridRow, 1, Qt::AlignCenter);
    grid->addWidget(row.cbCondition, gridRow, 2);
    grid->addWidget(row.Value1(), gridRow, 3);
    grid->addWidget(row.Value2(), gridRow, 4);
    grid->setRowMinimumHeight(gridRow, kRowHeight);

    // The lambda captures an index rather than a reference, because rows_ may reallocate as rows
    // are pushed.
    const int index = int(rows_.size());
    connect(row.cbOn, &QCheckBox::toggled, this, &TdlgFilter::edited);
    // Changing the condition shows or hides the value controls at once.
    connect(row.cbCondition, &QComboBox::currentIndexChanged, this, [this, index] {
        updateRow(rows_.at(index));
        edited();
    });
    rows_.push_back(row);
    updateRow(rows_.back());
}

const TdlgFilter::TRowControls* TdlgFilter::RowOf(const QString& fieldName) const {
    // Field names are compared without case; null is returned when no row has the name.
    for (const TRowControls& row : rows_)
        if (row.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// Value 1 is hidden for conditions from cToday on, which take no value. Value 2 shows only for
// cBetween, or always on Boolean rows, where it is the False button: cBetween shows both values,
// cEqual only value 1.
void TdlgFilter::updateRow(const TRowControls& row) {
    const int c = row.Condition();
    const bool boolean = row.FieldType == TWhereDef::ftBoolean;
    row.Value1()->setVisible(c < TWhereDef::cToday);
    row.Value2()->setVisible(boolean || c == TWhereDef::cBetween);
}

void TdlgFilter::edited() {
    // Changes made by ShowFilter or ClearClick are ignored. A user change clears the name only
    // while it still shows the loaded filter's name, so the edited filter is not mistaken for the
    // saved one.
    if (showing_)
        return;
    if (!loadedName_.isEmpty() && edFilterName->text() == loadedName_)
        edFilterName->clear();
}

void TdlgFilter::ShowFilter(const TWhereDef& def) {
    showing_ = true;
    for (const TRowControls& row : rows_) {
        const int i = def.IndexOf(row.FieldName);
        // Rows that the definition lacks keep their current controls.
        if (i < 0)
            continue;
        const TFilterRow& r = def.Rows().at(size_t(i));
        // "T" marks the row as used.
        row.cbOn->setChecked(r.Used == QLatin1String("T"));
        row.SetCondition(r.Condition);
        switch (row.FieldType) {
        case TWhereDef::ftBoolean:
            (r.Value1.trimmed().toUpper() == QLatin1String("F") ? row.rbFalse : row.rbTrue)
                ->setChecked(true);
            break;
        case TWhereDef::ftDate:
            for (auto [edit, text] :
                 {std::pair{row.deValue1, r.Value1}, {row.deValue2, r.Value2}}) {
                bool ok = false;
                // Dates are stored as day numbers; text that does not parse, or gives an invalid
                // date, shows today.
                const QDate d = FromDayNumber(text.toDouble(&ok));
                edit->setDate(ok && d.isValid() ? d : QDate::currentDate());
            }
            break;
        case TWhereDef::ftLookup:
            // An empty stored key selects nothing, through a null key.
            row.lcValue1->SelectKey(r.Value1.isEmpty() ? QVariant() : QVariant(r.Value1));
            row.lcValue2->SelectKey(r.Value2.isEmpty() ? QVariant() : QVariant(r.Value2));
            break;
        default:
            row.edValue1->setText(r.Value1);
            row.edValue2->setText(r.Value2);
            break;
        }
        updateRow(row);
    }
    edFilterName->setText(def.FilterName());
    // loadedName_ remembers the shown name, so edited() can tell whether the user has changed the
    // filter.
    loadedName_ = def.FilterName();
    showing_ = false;
}

QString TdlgFilter::valueText(const TRowControls& row, int which) const {
    // Boolean rows give "T" or "F" for value 1 and empty for value 2. Dates give a day number, or
    // empty when the date edit is null. Lookups give the key, or empty without a selection, and
    // other types give the line edit's text.
    switch (row.FieldType) {
    case TWhereDef::ftBoolean:
        if (which == 2)
            return {};
        return row.rbFalse->isChecked() ? QStringLiteral("F") : QStringLiteral("T");
    case TWhereDef::ftDate: {
        const TDateEdit* d = which == 1 ? row.deValue1 : row.deValue2;
        return d->IsNull() ? QString() : QString::number(qint64(ToDayNumber(d->date())));
    }
    case TWhereDef::ftLookup: {
        const QVariant key = (which == 1 ? row.lcValue1 : row.lcValue2)->CurrentKey();
        return key.isNull() ? QString() : key.toString();
    }
    default:
        return (which == 1 ? row.edValue1 : row.edValue2)->text();
    }
}

void TdlgFilter::StoreFilter(TWhereDef& def) {
    // Every used value must convert before anything is written.
    for (const TRowControls& row : rows_) {
        if (!row.cbOn->isChecked())
            continue;
        const int c = row.Condition();
        // Conditions from cToday on carry no value to check.
        if (c >= TWhereDef::cToday)
            continue;
        // cBetween checks both values; every other condition checks value 1 only.
        const QList<int> values = c == TWhereDef::cBetween ? QList<int>{1, 2} : QList<int>{1};
        for (int which : values) {
            try {
                const QString text = valueText(row, which);
                // A blank number is refused here with a message naming the field; ConvertValue
                // then checks the text against the type, and cLike is passed on.
                if (text.trimmed().isEmpty() && isNumberType(row.FieldType))
                    throw Exception(
                        QStringLiteral("'' is not a valid number for %1").arg(row.DisplayName));
                TWhereDef::ConvertValue(row.FieldType, row.DisplayName, text,
                                        c == TWhereDef::cLike);
            } catch (...) {
                // On any failure the control is focused and the exception rethrown, so accept's
                // Guarded sees the failure and the dialog stays open.
                QWidget* control = which == 1 ? row.Value1() : row.Value2();
                control->setFocus(Qt::OtherFocusReason);
                throw;
            }
        }
    }
    // Only after every value has passed is def reset; rows left unchecked stay in their reset
    // state.
    def.Reset();
    def.SetFilterName(edFilterName->text().trimmed());
    for (const TRowControls& row : rows_) {
        const int i = def.IndexOf(row.FieldName);
        if (i < 0 || !row.cbOn->isChecked())
            continue;
        const int c = row.Condition();
        // The values written match those validated: none from cToday on, and a second value only
        // for cBetween.
        def.SetRow(i, true, c, c < TWhereDef::cToday ? valueText(row, 1) : QString(),
                   c == TWhereDef::cBetween ? valueText(row, 2) : QString());
    }
}

void TdlgFilter::accept() {
    // Typed dates are checked first, then the filter is stored; the dialog closes only when
    // Guarded reports success.
    if (Guarded([this] {
            TDateEdit::CheckTypedDates(this);
            StoreFilter(whereDef_);
        }))
        QDialog::accept();
}

QString TdlgFilter::ChooseFile(const QString& title, bool forSaving) {
    const QString dir = whereDef_.FilterDir();
    // The filter folder is created if missing, so the file dialog can open there; the current name
    // with the extension is proposed.
    QDir().mkpath(dir);
    const QString ext = whereDef_.FilterExt();
    const QString filter = QStringLiteral("Filter (*.%1)").arg(ext);
    const QString name = edFilterName->text().trimmed();
    const QString proposal = name.isEmpty() ? dir : QDir(dir).filePath(name + u'.' + ext);
    const QString path = forSaving ? QFileDialog::getSaveFileName(this, title, proposal, filter)
                                   : QFileDialog::getOpenFileName(this, title, proposal, filter);
    // Saved filters live in the filters folder: only the name counts.
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

void TdlgFilter::SaveClick() {
    const QString name = ChooseFile(QStringLiteral("Save As"), true);
    if (name.isEmpty())
        return;
    // The filter is stored into a fresh definition filled for the same query type, folder and
    // extension, so saving leaves whereDef_ unchanged.
    Guarded([&] {
        TWhereDef saved;
        saved.Fill(whereDef_.QueryType(), whereDef_.FilterDir(), whereDef_.FilterExt());
        StoreFilter(saved);
        saved.SaveToFile(name);
        // The saved name is shown and becomes the loaded name, so a later edit clears it again.
        edFilterName->setText(saved.FilterName());
        loadedName_ = saved.FilterName();
    });
}

void TdlgFilter::LoadClick() {
    const QString name = ChooseFile(QStringLiteral("Open File"), false);
    if (name.isEmpty())
        return;
    // The file is loaded into a separate definition and only shown; whereDef_ changes only when OK
    // stores the controls.
    Guarded([&] {
        TWhereDef loaded;
        loaded.Fill(whereDef_.QueryType(), whereDef_.FilterDir(), whereDef_.FilterExt());
        loaded.LoadFromFile(name);
        ShowFilter(loaded);
    });
}

void TdlgFilter::ClearClick() {
    // Resets every row to unused, cEqual, True, today, no lookup selection and empty text, with
    // showing_ set so that edited() stays quiet; the name is forgotten as well.
    showing_ = true;
    for (const TRowControls& row : rows_) {
        row.cbOn->setChecked(false);
        row.SetCondition(TWhereDef::cEqual);
        if (row.rbTrue)
            row.rbTrue->setChecked(true);
        for (TDateEdit* d : {row.deValue1, row.deValue2})
            if (d)
                d->setDate(QDate::currentDate());
        for (TLookupComboBox* l : {row.lcValue1, row.lcValue2})
            if (l)
                l->setCurrentIndex(-1);
        for (QLineEdit* e : {row.edValue1, row.edValue2})
            if (e)
                e->clear();
        updateRow(row);
    }
    edFilterName->clear();
    loadedName_.clear();
    showing_ = false;
}

void TdlgFilter::DeleteClick() {
    const QString name = ChooseFile(QStringLiteral("Delete File"), false);
    if (name.isEmpty())
        return;
    // The file is deleted by name through the dialog's definition, and a message confirms it.
    Guarded([&] {
        whereDef_.DeleteSavedFilter(name);
        userPrompt().inform(QStringLiteral("File deleted!"));
    });
}

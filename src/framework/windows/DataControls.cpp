/*
 * Ties Qt widgets to fields of a data source and supplies the data-aware controls they need.
 * TFieldLink carries the shared steps: Refresh shows the field's value and whether it can be
 * edited; BeginInput, on the user's first change, puts the data set into edit mode and marks input
 * as pending; Commit reads the control's InputValue and writes it to the field when it differs,
 * then shows the field again. Each link class, made by a Bind function, connects its widget's
 * signals to these steps and supplies ShowValue, SetEditable and InputValue. Alongside sit a
 * number validator, value formatting, a lookup combo box filled from a rows function, a date edit
 * that keeps unreadable text for correction, and a radio group.
 */
#include "framework/windows/DataControls.h"

#include "core/Exceptions.h"
#include "framework/windows/WindowRoutines.h"
#include "util/DateRoutines.h"
#include "util/Money.h"
#include "util/Rounding.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>

// ---- helpers ----

bool SameKey(const QVariant& a, const QVariant& b) {
    // Null and invalid count as the same empty key. Two keys compare as integers when both
    // convert, so 5 and "5" match; otherwise their strings are compared.
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return aNull == bNull;
    bool aNumber = false, bNumber = false;
    const qlonglong x = a.toLongLong(&aNumber);
    const qlonglong y = b.toLongLong(&bNumber);
    if (aNumber && bNumber)
        return x == y;
    return a.toString() == b.toString();
}

namespace {

// The locale's numeric date format, used both to show dates and to read them back.
QString dateFormat() {
    return NumericDateFormat(QLocale());
}

// Keys that type into a control (not the ones that move between controls).
bool isInputKey(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        return !e->text().isEmpty() && e->text().at(0).isPrint();
    }
}

// ParseMoneyEntry gives no value for unreadable text; the thrown message names the field by its
// label and quotes an excerpt of the text.
QVariant moneyFromText(const Field& field, const QString& text) {
    const auto m = ParseMoneyEntry(text);
    if (!m)
        throw Exception(QStringLiteral("'%1' is not a valid value for field '%2'")
                            .arg(ValueExcerpt(text), field.label()));
    return QVariant::fromValue(*m);
}

} // namespace

// ---- TNumberValidator ----

TNumberValidator::TNumberValidator(FieldType type, QObject* parent)
    : QValidator(parent), type_(type) {}

// Only Acceptable or Invalid is returned, never Intermediate. Examples: "1,234.5" passes for a
// Currency field, "1.5" is refused for an Integer field (the key that types the point is
// rejected), and "-" or an empty text passes.
QValidator::State TNumberValidator::validate(QString& input, int&) const {
    // What can still become a number: a sign, digits with thousands
    // separators and, for amounts and quantities, one decimal point.
    static const QRegularExpression decimal(QStringLiteral("^\\s*[-+]?[0-9,]*(\\.[0-9]*)?\\s*$"));
    static const QRegularExpression whole(QStringLiteral("^\\s*[-+]?[0-9,]*\\s*$"));
    const bool integer = type_ == FieldType::SmallInt || type_ == FieldType::Integer;
    // The rest is for the field to judge when the text is written ("-"
    // alone is refused with its message): an editor never holds on to
    // input that it calls unfinished without a word.
    return (integer ? whole : decimal).match(input).hasMatch() ? Acceptable : Invalid;
}

// A field with an OnGetText handler shows text of its own, which need not be a number, so it gets
// no validator. An existing validator of the same type is kept, so repeated refreshes do not pile
// up new ones; a new one is owned by the edit.
void ApplyNumberValidator(QLineEdit* edit, const Field& field) {
    const bool number = isNumberType(field.def().type) && !field.events().OnGetText;
    auto* validator = qobject_cast<const TNumberValidator*>(edit->validator());
    if (number && (!validator || validator->Type() != field.def().type))
        edit->setValidator(new TNumberValidator(field.def().type, edit));
    else if (!number && validator)
        edit->setValidator(nullptr);
}

// Null gives an empty text. A Currency value holding Money shows two decimals; a DateTime whose
// time is exactly midnight shows the date alone, any other time adds hours and minutes; every
// other type uses the definition's own format.
QString FormatFieldValue(const FieldDef& def, const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return {};
    switch (def.type) {
    case FieldType::Currency:
        if (v.canConvert<Money>())
            return v.value<Money>().format(2); // with thousands separators
        return v.toString();
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(dateFormat())
                                        : dt.toString(dateFormat() + QStringLiteral(" hh:mm"));
    }
    default:
        return def.format(v);
    }
}

// A field with an OnGetText handler edits its display text; any other field edits its formatted
// value.
QString FieldEditText(const Field& field) {
    if (field.events().OnGetText)
        return field.displayText();
    return FormatFieldValue(field.def(), field.value());
}

bool isNumberType(FieldType type) {
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Float:
    case FieldType::Currency:
        return true;
    default:
        return false;
    }
}

// The base colour comes from the application palette for this control, so switching back always
// restores the normal base. Only a control that was made ClickFocus here goes back to StrongFocus;
// one with no focus keeps none.
void SetReadOnlyLook(QWidget* control, bool readOnly) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setReadOnly(readOnly);
    // Shown on the window's colour, like a label, and not reached with Tab.
    QPalette p = control->palette();
    p.setColor(QPalette::Base,
               QApplication::palette(control).color(readOnly ? QPalette::Window : QPalette::Base));
    control->setPalette(p);
    if (readOnly && control->focusPolicy() != Qt::NoFocus)
        control->setFocusPolicy(Qt::ClickFocus);
    else if (!readOnly && control->focusPolicy() == Qt::ClickFocus)
        control->setFocusPolicy(Qt::StrongFocus);
}

// ---- TLookupComboBox ----

TLookupComboBox::TLookupComboBox(QWidget* parent) : QComboBox(parent) {
    // Not editable: typed keys pick an entry by its text instead of becoming free text.
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
}

// After a typed key, within the keyboard input interval, a space continues the search instead of
// opening the list. The list's current row is set to the box's first so the search runs from
// there, and activated is emitted only when the row changed, which is what makes a bound
// LookupLink write the field.
void TLookupComboBox::keyPressEvent(QKeyEvent* event) {
    const bool searching =
        typed_.isValid() && typed_.elapsed() < QApplication::keyboardInputInterval();
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && searching) {
        // As the closed box searches: in the list, from the current entry.
        QAbstractItemView* list = view();
        list->setCurrentIndex(model()->index(currentIndex(), modelColumn(), rootModelIndex()));
        const int before = list->currentIndex().row();
        list->keyboardSearch(QStringLiteral(" "));
        typed_.restart();
        const int row = list->currentIndex().row();
        if (row >= 0 && row != before) {
            setCurrentIndex(row);
            emit activated(row);
        }
        return;
    }
    const QString text = event->text();
    // The search clock restarts at every printable key without Ctrl or Alt; other keys leave it
    // running.
    if (!text.isEmpty() && text.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        typed_.restart();
    QComboBox::keyPressEvent(event);
}

void TLookupComboBox::SetRowsFunction(TLookupRowsFunction rows) {
    rowsFunction_ = std::move(rows);
    // The rows are read at once, not when the list is first opened.
    ReloadRows();
}

void TLookupComboBox::SetDropDownFilter(TLookupFilter filter) {
    filter_ = std::move(filter);
    fill();
}

void TLookupComboBox::SetAllowEmpty(bool on) {
    if (allowEmpty_ == on)
        return;
    allowEmpty_ = on;
    fill();
}

void TLookupComboBox::SetListColumns(const QStringList& fields) {
    listColumns_ = fields;
    // The view becomes a table only the first time columns are given. Column 0 shows the row's
    // Text; the fields named from index 1 on fill the further columns, so the first name is not
    // read here.
    if (!fields.isEmpty() && !qobject_cast<QTableView*>(view())) {
        auto* table = new QTableView(this);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setShowGrid(false);
        table->setWordWrap(false);
        setView(table);
    }
    fill();
}

void TLookupComboBox::ReloadRows() {
    rows_ = rowsFunction_ ? rowsFunction_() : TLookupRows();
    fill();
}

// Rebuilds every entry and reselects the key that was current; with the box's signals blocked,
// this never looks like a user choice. A key that is no longer among the rows leaves no entry
// selected.
void TLookupComboBox::fill() {
    const QVariant key = CurrentKey();
    const QSignalBlocker block(this);
    clear();
    if (allowEmpty_)
        addItem(QString(), QVariant());
    // The further columns and the disabling of refused rows need the standard item model; with
    // another model only the texts and keys are added.
    auto* items = qobject_cast<QStandardItemModel*>(model());
    for (const TLookupRow& row : rows_) {
        addItem(row.Text, row.Key);
        const int at = count() - 1;
        for (int c = 1; items && c < listColumns_.size(); ++c)
            items->setItem(at, c, new QStandardItem(row.Data.value(listColumns_.at(c)).toString()));
        // Refused rows cannot be chosen with the keyboard either.
        if (filter_ && items && !filter_(row))
            for (int c = 0; c < items->columnCount(); ++c)
                if (QStandardItem* item = items->item(at, c))
                    item->setEnabled(false);
    }
    setCurrentIndex(indexOfKey(key));
}

// A null key means the blank entry when one is offered, otherwise no entry. The blank entry's null
// data is skipped, so it never matches a real key.
int TLookupComboBox::indexOfKey(const QVariant& key) const {
    if (key.isNull() || !key.isValid())
        return allowEmpty_ ? 0 : -1;
    for (int i = 0; i < count(); ++i)
        if (!itemData(i).isNull() && SameKey(itemData(i), key))
            return i;
    return -1;
}

// An unknown non-null key makes the rows be read once more; if it is still unknown the box shows
// no entry (-1). Signals stay blocked, so showing a field's value is not taken as a choice.
void TLookupComboBox::SelectKey(const QVariant& key) {
    int i = indexOfKey(key);
    if (i < 0 && !key.isNull() && rowsFunction_) {
        // A row added since the list was read.
        rows_ = rowsFunction_();
        fill();
        i = indexOfKey(key);
    }
    const QSignalBlocker block(this);
    setCurrentIndex(i);
}

QVariant TLookupComboBox::CurrentKey() const {
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

// Rows are hidden only while the list is open, shifted by one past the blank entry; the offset
// holds because fill adds rows in the order of rows_.
void TLookupComboBox::hideRefusedRows(bool hide) {
    auto* list = qobject_cast<QListView*>(view());
    auto* table = qobject_cast<QTableView*>(view());
    const int first = allowEmpty_ ? 1 : 0;
    for (int i = 0; i < rows_.size(); ++i) {
        const bool hidden = hide && filter_ && !filter_(rows_.at(i));
        if (list)
            list->setRowHidden(first + i, hidden);
        else if (table)
            table->setRowHidden(first + i, hidden);
    }
}

// The rows are read afresh each time the list opens; if reading fails, Guarded returns false and
// the list stays closed. The table is widened to the sum of its column widths plus 24 pixels.
void TLookupComboBox::showPopup() {
    if (!Guarded([this] { ReloadRows(); }))
        return;
    hideRefusedRows(true);
    if (auto* table = qobject_cast<QTableView*>(view())) {
        table->resizeColumnsToContents();
        int width = 0;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            width += table->columnWidth(c);
        table->setMinimumWidth(width + 24);
    }
    QComboBox::showPopup();
}

void TLookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Unhides the refused rows again once the list is closed.
    hideRefusedRows(false);
}


// ---- TDateEdit ----

TDateEdit::TDateEdit(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat(dateFormat());
    // The first day of the day count stands for "no date".
    setMinimumDate(QDate(1899, 12, 30));
    // The spin box shows this blank text when its value equals the minimum, so the "no date" day
    // appears empty.
    setSpecialValueText(QStringLiteral(" "));
    setDate(QDate::currentDate());
    // Typed text is read when the field is left: read at every key it would
    // be reformatted under the user's fingers.
    setKeyboardTracking(false);
    // The filter watches the calendar's Show event, handled in eventFilter.
    if (QCalendarWidget* calendar = calendarWidget())
        calendar->installEventFilter(this);
}

// Blank text gives an invalid date, which the callers read as no date. ParseTypedDate is tried
// first; when it throws DateConvertError the locale's own format is tried; if both fail the result
// is an invalid date.
QDate TDateEdit::ParseText(const QString& text) {
    const QString t = text.simplified();
    if (t.isEmpty())
        return {};
    try {
        return ParseTypedDate(t, QLocale());
    } catch (const DateConvertError&) {
    }
    // The field's own format (the locale's, with a four-digit year).
    return QLocale().toDate(t, dateFormat());
}

bool TDateEdit::HasInvalidText() const {
    const QString typed = text();
    // Blank text is no error: it stands for no date.
    return !typed.trimmed().isEmpty() && !ParseText(typed).isValid();
}

QString TDateEdit::InvalidTextMessage() const {
    return QStringLiteral("'%1' is not a valid date").arg(text().trimmed());
}

// Throws the message of the first visible date edit inside within whose text cannot be read;
// hidden edits are not checked.
void TDateEdit::CheckTypedDates(const QWidget* within) {
    for (const TDateEdit* edit : within->findChildren<TDateEdit*>())
        if (edit->isVisibleTo(within) && edit->HasInvalidText())
            throw Exception(edit->InvalidTextMessage());
}

// interpret is a base handler that reads the text and would write back the last good date. When
// the text is unreadable, the typed text and cursor position are put back afterwards with the line
// edit's signals blocked. Returns whether the text was unreadable.
bool TDateEdit::keepInvalidText(const std::function<void()>& interpret) {
    if (!HasInvalidText()) {
        interpret();
        return false;
    }
    // The spin box would put the last date back: the typed text stays for
    // correction instead, and the date with it.
    const QString typed = lineEdit()->text();
    const int cursor = lineEdit()->cursorPosition();
    interpret();
    if (lineEdit()->text() != typed) {
        const QSignalBlocker block(lineEdit());
        lineEdit()->setText(typed);
        lineEdit()->setCursorPosition(cursor);
    }
    return true;
}

void TDateEdit::focusOutEvent(QFocusEvent* event) {
    const bool invalid = keepInvalidText([&] { QDateEdit::focusOutEvent(event); });
    // Leaving the window for another one or for a menu says nothing yet.
    const Qt::FocusReason reason = event->reason();
    // Focus that moves to another window or to a popup does not raise the message; any other leave
    // does.
    if (invalid && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        ShowException(Exception(InvalidTextMessage()));
}

bool TDateEdit::focusNextPrevChild(bool next) {
    // Tab leaves the field: it never walks through the date's parts.
    return QWidget::focusNextPrevChild(next);
}

// Nothing is Invalid, so no key is ever refused; unreadable text is only Intermediate, and the
// base class would undo it on leaving, hence keepInvalidText.
QValidator::State TDateEdit::validate(QString& input, int&) const {
    // Anything may be typed on the way to a date; it is read on leaving.
    if (input.trimmed().isEmpty() || ParseText(input).isValid())
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

// Leaves the text as typed instead of letting the base class rewrite it.
void TDateEdit::fixup(QString&) const {}

QDateTime TDateEdit::dateTimeFromText(const QString& text) const {
    const QDate d = ParseText(text);
    // Blank or unreadable text becomes the minimum date, the "no date" value.
    return (d.isValid() ? d : minimumDate()).startOfDay();
}

void TDateEdit::keyPressEvent(QKeyEvent* event) {
    // Typing goes straight into the text: the date parts' own handling would
    // take blanks and separators for moves between the parts.
    const bool typing = (!event->text().isEmpty() && event->text().at(0).isPrint() &&
                         !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) ||
                        event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (typing) {
        // The date edit would read the text whenever the cursor passes from
        // one part to the next, putting back a date of its own under the
        // user's fingers: the text stays as typed until it is read.
        const QString before = lineEdit()->text();
        {
            const QSignalBlocker quiet(lineEdit());
            QAbstractSpinBox::keyPressEvent(event);
        }
        // The change itself is news: the field has text to read.
        if (lineEdit()->text() != before)
            emit lineEdit()->textChanged(lineEdit()->text());
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with readable text goes on to QDateEdit as usual.
    if (enter && HasInvalidText()) {
        // Refused where it was typed; the window does not move on.
        ShowException(Exception(InvalidTextMessage()));
        // Accepted, so the key goes no further toward the window.
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

bool TDateEdit::eventFilter(QObject* watched, QEvent* event) {
    // A field without a date opens its calendar at today, not at its "no
    // date" day of 1899.
    if (event->type() == QEvent::Show && watched == calendarWidget() && IsNull()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
    return QDateEdit::eventFilter(watched, event);
}

QVariant TDateEdit::Value() const {
    // No date is a null QVariant, not the minimum date.
    return IsNull() ? QVariant() : QVariant(date());
}

void TDateEdit::SetValue(const QVariant& value) {
    if (value.isNull() || !value.isValid()) {
        SetNull();
        return;
    }
    // Takes a QDate as it is, or the date part of anything that converts to a date-time; a value
    // that gives no valid date clears the field.
    const QDate d = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
    if (d.isValid())
        setDate(d);
    else
        SetNull();
}

// ---- TFieldLink ----

int TFieldLink::inputDepth_ = 0;

// The link is a child QObject of its control and is deleted with it.
TFieldLink::TFieldLink(QWidget* control, TDataSource* source, QString fieldName)
    : QObject(control), control_(control), source_(source), fieldName_(std::move(fieldName)) {
    if (source_)
        source_->AddClient(this);
}

TFieldLink::~TFieldLink() {
    if (source_)
        source_->RemoveClient(this);
}

// No field while the source is missing or inactive; otherwise whatever FindField finds for the
// name.
std::optional<Field> TFieldLink::GetField() const {
    if (!source_ || !source_->Active())
        return std::nullopt;
    return source_->GetDataSet()->FindField(fieldName_);
}

void TFieldLink::Refresh() {
    // Skipped while BeginInput's own Edit call is running, so the notifications it triggers cannot
    // overwrite what the user is typing.
    if (inputting_)
        return;
    // Showing the field's value throws away input not yet written.
    pending_ = false;
    // Changes the controls make while the value is being shown are not input: BeginInput and
    // WriteNow return at once while this is set.
    refreshing_ = true;
    try {
        const auto field = GetField();
        if (!field && source_ && source_->Active())
            qWarning("No field %s to bind a control to", qPrintable(fieldName_));
        // Editable only for a field that exists, is not read-only, is a plain data field, and
        // passes editableWhen_ when one is set.
        SetEditable(field && !field->isReadOnly() && field->def().kind == FieldKind::Data &&
                    (!editableWhen_ || editableWhen_()));
        ShowValue(field ? &*field : nullptr);
    } catch (...) {
        // The flag is cleared on a throw as well, or every later input would be ignored.
        refreshing_ = false;
        throw;
    }
    refreshing_ = false;
}

// Nothing happens while a value is being shown or input is already pending, so only the first
// change of an input reaches Edit.
void TFieldLink::BeginInput() {
    if (refreshing_ || pending_)
        return;
    if (!source_ || !source_->Active())
        return;
    if (!source_->GetDataSet()->Editing()) {
        inputting_ = true;
        // inputDepth_ is one count shared by every link, raised only for the span of the Edit
        // call.
        ++inputDepth_;
        try {
            source_->Edit();
        } catch (const std::exception& e) {
            inputting_ = false;
            --inputDepth_;
            // A refused Edit is reported and the field's value shown again; no input becomes
            // pending.
            ShowException(e);
            Refresh();
            return;
        }
        inputting_ = false;
        --inputDepth_;
    }
    pending_ = true;
}

void TFieldLink::Commit() {
    if (committing_)
        return;
    // A call made while Commit is running returns at once; the guard object clears the flag on
    // every way out, a throw included.
    committing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{committing_};
    // Lets a stepped control read its typed text first. A change signal this raises reaches
    // WriteNow and then Commit, which returns at once because of the flag above.
    FlushInput();
    if (!pending_)
        return;
    const auto field = GetField();
    // A field that is gone, or a data set no longer in edit mode, takes no input: showing the
    // field again discards it.
    if (!field || !field->dataSet().Editing()) {
        Refresh();
        return;
    }
    // InputValue may throw; then Refresh is skipped and both the input and its pending mark stay.
    const QVariant value = InputValue(*field);
    // Writes only a real change: typing "5" into a field that already holds 5 leaves the field
    // untouched.
    if (field->def().convert(value) != field->value())
        field->setValue(value);
    Refresh();
}

// For controls whose change is complete at once (a click, a pick, a step). On failure the input is
// dropped and the field's value shown again, unlike CommitShowingErrors.
void TFieldLink::WriteNow() {
    if (refreshing_)
        return;
    BeginInput();
    if (!pending_)
        return;
    try {
        Commit();
    } catch (const std::exception& e) {
        pending_ = false;
        ShowException(e);
        Refresh();
    }
}

// On failure pending_ stays set, so the next leave tries again with what the control still holds.
void TFieldLink::CommitShowingErrors() {
    if (!pending_ || committing_)
        return;
    try {
        Commit();
    } catch (const std::exception& e) {
        // The input stays in the control; the field keeps its value.
        ShowException(e);
    }
}

void TFieldLink::onStateChanged() {
    // While input is pending and the data set is still in edit mode, a state change does not
    // refresh, as that would replace the typed text; once the record is posted or cancelled, the
    // field is shown again.
    if (!pending_ || !source_ || !source_->Active() || !source_->GetDataSet()->Editing())
        Refresh();
}

// Refreshes when its own field changed or when it shows a lookup or calculated field, whatever
// changed.
void TFieldLink::onRecordChanged(const Field& field) {
    const auto mine = GetField();
    if (!mine)
        return;
    // Lookup and calculated fields follow the fields they are made from.
    if (mine->index() == field.index() || mine->def().kind != FieldKind::Data)
        Refresh();
}

// ---- concrete links ----

namespace {

class EditLink : public TFieldLink {
public:
    EditLink(QLineEdit* edit, TDataSource* source, const QString& name)
        : TFieldLink(edit, source, name), edit_(edit) {
        // textEdited fires only for the user's typing, never for setText, so showing a value does
        // not begin input.
        connect(edit, &QLineEdit::textEdited, this, [this] { BeginInput(); });
        connect(edit, &QLineEdit::editingFinished, this, [this] { CommitShowingErrors(); });
        Refresh();
    }

protected:
    void ShowValue(const Field* field) override {
        // A size of 0 or less sets no maximum length; number fields are right-aligned.
        if (field && field->def().size > 0)
            edit_->setMaxLength(field->def().size);
        if (field && isNumberType(field->def().type))
            edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (field)
            ApplyNumberValidator(edit_, *field);
        edit_->setText(field ? FieldEditText(*field) : QString());
    }
    void SetEditable(bool editable) override { SetReadOnlyLook(edit_, !editable); }
    QVariant InputValue(const Field& field) const override {
        // An empty edit is no value; blanks alone are no number or date either.
        const QString text = edit_->text();
        // Blanks alone stay text for a String field: "  " is stored as typed, but is no value for
        // any other type.
        if (text.isEmpty() || (text.trimmed().isEmpty() && field.def().type != FieldType::String))
            return {};
        switch (field.def().type) {
        case FieldType::Currency:
            return moneyFromText(field, text);
        case FieldType::DateTime:
            try {
                // A date is stored at the start of its day; a conversion error becomes an
                // Exception carrying its message.
                return ParseTypedDate(text, QLocale()).startOfDay();
            } catch (const DateConvertError& e) {
                throw Exception(QString::fromLocal8Bit(e.what()));
            }
        default:
            // Other types go in as text; Commit's convert and the field's setValue turn it into
            // the field's type.
            return text;
        }
    }

private:
    QLineEdit* edit_;
};

class MemoLink : public TFieldLink {
public:
    MemoLink(QPlainTextEdit* memo, TDataSource* source, const QString& name)
        : TFieldLink(memo, source, name), memo_(memo) {
        // textChanged also fires for setPlainText, which is ignored only because Refresh has
        // refreshing_ set while it runs.
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { BeginInput(); });
        memo->installEventFilter(this);
        Refresh();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == memo_ && event->type() == QEvent::FocusOut)
            CommitShowingErrors();
        // Only watches: the memo still receives every event.
        return false;
    }

protected:
    void ShowValue(const Field* field) override {
        memo_->setPlainText(field ? field->asString() : QString());
    }
    void SetEditable(bool editable) override {
        memo_->setReadOnly(!editable);
        SetReadOnlyLook(memo_, !editable);
    }
    QVariant InputValue(const Field&) const override {
        const QString text = memo_->toPlainText();
        // An empty memo writes no value, never an empty string.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }

private:
    QPlainTextEdit* memo_;
};

class CheckBoxLink : public TFieldLink {
public:
    CheckBoxLink(QCheckBox* box, TDataSource* source, const QString& name)
        : TFieldLink(box, source, name), box_(box) {
        connect(box, &QCheckBox::clicked, this, [this] { WriteNow(); });
        Refresh();
    }

protected:
    void ShowValue(const Field* field) override {
        // Booleans are the strings "T" and "F"; a null field shows unchecked.
        box_->setChecked(field && field->asString() == QLatin1String("T"));
    }
    void SetEditable(bool editable) override { box_->setEnabled(editable); }
    QVariant InputValue(const Field&) const override {
        return box_->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
    }

private:
    QCheckBox* box_;
};

class ComboLink : public TFieldLink {
public:
    ComboLink(QComboBox* box, TDataSource* source, const QString& name)
        : TFieldLink(box, source, name), box_(box) {
        // No Refresh here: BindComboBox fills the items first and refreshes after, since ShowValue
        // needs the items to find the value.
        connect(box, &QComboBox::activated, this, [this] { WriteNow(); });
    }

protected:
    void ShowValue(const Field* field) override {
        // No match, or a null field, leaves no item selected (-1).
        int at = -1;
        if (field && !field->isNull())
            for (int i = 0; i < box_->count() && at < 0; ++i)
                if (SameKey(box_->itemData(i), field->value()))
                    at = i;
        box_->setCurrentIndex(at);
    }
    void SetEditable(bool editable) override { box_->setEnabled(editable); }
    QVariant InputValue(const Field&) const override {
        return box_->currentIndex() < 0 ? QVariant() : box_->currentData();
    }

private:
    QComboBox* box_;
};

class RadioLink : public TFieldLink {
public:
    RadioLink(TRadioGroup* group, TDataSource* source, const QString& name)
        : TFieldLink(group, source, name), group_(group) {
        connect(group, &TRadioGroup::Chosen, this, [this] { WriteNow(); });
        Refresh();
    }

protected:
    void ShowValue(const Field* field) override {
        // A null field, or a value no button carries, unchecks every button.
        group_->SetCheckedIndex(field && !field->isNull() ? group_->IndexOf(field->value()) : -1);
    }
    void SetEditable(bool editable) override { group_->setEnabled(editable); }
    QVariant InputValue(const Field&) const override {
        const int at = group_->CheckedIndex();
        return at < 0 ? QVariant() : group_->ValueAt(at);
    }

private:
    TRadioGroup* group_;
};

class LookupLink : public TFieldLink {
public:
    LookupLink(TLookupComboBox* box, TDataSource* source, const QString& name)
        : TFieldLink(box, source, name), box_(box) {
        connect(box, &QComboBox::activated, this, [this] { WriteNow(); });
        Refresh();
    }

protected:
    void ShowValue(const Field* field) override {
        // A blank entry is offered only for a field that is not required, and it is set up before
        // SelectKey so a null key can land on it.
        if (field)
            box_->SetAllowEmpty(!field->def().required);
        box_->SelectKey(field ? field->value() : QVariant());
    }
    void SetEditable(bool editable) override { box_->setEnabled(editable); }
    QVariant InputValue(const Field&) const override { return box_->CurrentKey(); }

private:
    TLookupComboBox* box_;
};

// Spin boxes and pickers take typed text when they are left (or Enter is
// pressed) and arrow steps or calendar picks at once.
class SteppedLink : public TFieldLink {
public:
    SteppedLink(QAbstractSpinBox* box, TDataSource* source, const QString& name)
        : TFieldLink(box, source, name), box_(box) {
        // With keyboard tracking off, valueChanged fires only when the typed text is read (on
        // leaving or Enter), not at each key, while arrow steps still fire at once.
        box->setKeyboardTracking(false);
        box->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returns false, so the box still gets the key; the key only makes the input pending, and
        // the write happens when valueChanged reaches WriteNow.
        if (watched == box_ && event->type() == QEvent::KeyPress &&
            isInputKey(static_cast<QKeyEvent*>(event)))
            BeginInput();
        return false;
    }

protected:
    void SetEditable(bool editable) override { box_->setReadOnly(!editable); }
    // Reads typed text before Commit, so a record saved while the box still has focus gets what
    // was typed.
    void FlushInput() override { box_->interpretText(); }

private:
    QAbstractSpinBox* box_;
};

class SpinLink : public SteppedLink {
public:
    SpinLink(QSpinBox* box, TDataSource* source, const QString& name)
        : SteppedLink(box, source, name), box_(box) {
        connect(box, &QSpinBox::valueChanged, this, [this] { WriteNow(); });
        Refresh();
    }

protected:
    void ShowValue(const Field* field) override {
        // A null field shows 0.
        box_->setValue(field && !field->isNull() ? field->asInteger() : 0);
    }
    QVariant InputValue(const Field&) const override { return box_->value(); }

private:
    QSpinBox* box_;
};

class DoubleSpinLink : public SteppedLink {
public:
    DoubleSpinLink(QDoubleSpinBox* box, TDataSource* source, const QString& name)
        : SteppedLink(box, source, name), box_(box) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { WriteNow(); });
        Refresh();
    }

protected:
    void ShowValue(const Field* field) override {
        // A null field shows 0.0.
        box_->setValue(field && !field->isNull() ? field->asFloat() : 0.0);
    }
    QVariant InputValue(const Field&) const override { return box_->value(); }

private:
    QDoubleSpinBox* box_;
};

class DateLink : public SteppedLink {
public:
    DateLink(TDateEdit* edit, TDataSource* source, const QString& name)
        : SteppedLink(edit, source, name), edit_(edit) {
        connect(edit, &QDateEdit::dateChanged, this, [this] { WriteNow(); });
        Refresh();
    }

protected:
    void ShowValue(const Field* field) override {
        edit_->SetValue(field ? field->value() : QVariant());
    }
    void FlushInput() override {
        // Unreadable text is not read, so the spin box cannot replace it with the last date;
        // InputValue then throws its message instead.
        if (!edit_->HasInvalidText())
            SteppedLink::FlushInput();
    }
    QVariant InputValue(const Field&) const override {
        // Text that is no date is not saved as the date the field held.
        if (edit_->HasInvalidText())
            throw Exception(edit_->InvalidTextMessage());
        const QVariant d = edit_->Value();
        // A date is stored as the start of its day.
        return d.isNull() ? QVariant() : QVariant(d.toDate().startOfDay());
    }

private:
    TDateEdit* edit_;
};

} // namespace

// Each Bind function returns a link owned by its control.
TFieldLink* BindEdit(QLineEdit* edit, TDataSource* source, const QString& fieldName) {
    return new EditLink(edit, source, fieldName);
}

TFieldLink* BindMemo(QPlainTextEdit* memo, TDataSource* source, const QString& fieldName) {
    return new MemoLink(memo, source, fieldName);
}

TFieldLink* BindCheckBox(QCheckBox* box, TDataSource* source, const QString& fieldName) {
    return new CheckBoxLink(box, source, fieldName);
}

TFieldLink* BindComboBox(QComboBox* box, TDataSource* source, const QString& fieldName,
                         const QList<std::pair<QString, QVariant>>& items) {
    // The items replace any the box held; their values are matched against the field with SameKey.
    box->clear();
    for (const auto& [text, value] : items)
        box->addItem(text, value);
    auto* link = new ComboLink(box, source, fieldName);
    link->Refresh();
    return link;
}

TFieldLink* BindLookupComboBox(TLookupComboBox* box, TDataSource* source,
                               const QString& keyFieldName) {
    return new LookupLink(box, source, keyFieldName);
}

TFieldLink* BindRadioGroup(TRadioGroup* group, TDataSource* source, const QString& fieldName) {
    return new RadioLink(group, source, fieldName);
}

TFieldLink* BindSpinBox(QSpinBox* box, TDataSource* source, const QString& fieldName) {
    return new SpinLink(box, source, fieldName);
}

TFieldLink* BindDoubleSpinBox(QDoubleSpinBox* box, TDataSource* source, const QString& fieldName) {
    return new DoubleSpinLink(box, source, fieldName);
}

TFieldLink* BindDateEdit(TDateEdit* edit, TDataSource* source, const QString& fieldName) {
    return new DateLink(edit, source, fieldName);
}

// ---- TRadioGroup ----

TRadioGroup::TRadioGroup(const QString& title, const QList<std::pair<QString, QVariant>>& items,
                         QWidget* parent)
    : QGroupBox(title, parent) {
    // The buttons stand in one row, in the order of the items.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    for (const auto& [text, value] : items) {
        auto* button = new QRadioButton(text, this);
        layout->addWidget(button);
        buttons_ << button;
        values_ << value;
        // A button checked by the user (a click, the arrow keys); showing
        // the field's value blocks these signals.
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                emit Chosen();
        });
    }
    layout->addStretch(1);
    // The group passes its focus to its first button until a button is checked.
    if (!buttons_.isEmpty())
        setFocusProxy(buttons_.first());
}

int TRadioGroup::CheckedIndex() const {
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            return i;
    return -1;
}

void TRadioGroup::SetCheckedIndex(int index) {
    // Signals of the group and of each button are blocked, so showing a value never emits Chosen.
    const QSignalBlocker block(this);
    // Exclusive buttons cannot all be unchecked one by one.
    for (QRadioButton* b : buttons_)
        b->setAutoExclusive(false);
    for (int i = 0; i < buttons_.size(); ++i) {
        const QSignalBlocker blockButton(buttons_[i]);
        buttons_[i]->setChecked(i == index);
    }
    for (QRadioButton* b : buttons_)
        b->setAutoExclusive(true);
    // The group takes the focus on its checked button.
    if (QRadioButton* checked = buttons_.value(index, buttons_.value(0)))
        setFocusProxy(checked);
}

// The first value that matches by SameKey wins; -1 when none does.
int TRadioGroup::IndexOf(const QVariant& value) const {
    for (int i = 0; i < values_.size(); ++i)
        if (SameKey(values_[i], value))
            return i;
    return -1;
}

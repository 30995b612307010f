#pragma once

#include "framework/windows/DataSource.h"
#include "framework/windows/LookupRows.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QDateEdit>
#include <QGroupBox>
#include <QPointer>
#include <QValidator>

#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

// ---- controls ----

// A pick list over (key, text) rows supplied by a function. The rows are read
// again each time the list opens; while it is open only the rows the
// drop-down filter accepts are offered (the others cannot be chosen, but
// still show as the value of a record that holds them).
class TLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TLookupComboBox(QWidget* parent = nullptr);

    void SetRowsFunction(TLookupRowsFunction rows); // reads the rows now
    void SetDropDownFilter(TLookupFilter filter);
    // A blank first entry stands for "no key".
    void SetAllowEmpty(bool on);
    // The open list shows these columns of each row's data side by side
    // (the box itself shows the row's text).
    void SetListColumns(const QStringList& fields);
    void ReloadRows();
    // Shows the entry of the key; a null or unknown key shows nothing.
    void SelectKey(const QVariant& key);
    QVariant CurrentKey() const;
    const TLookupRows& Rows() const { return rows_; }

    void showPopup() override;
    void hidePopup() override;

protected:
    // A space typed within a search is part of the name looked for ("Sales
    // Tax"); otherwise Space opens the list.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    int indexOfKey(const QVariant& key) const;
    void hideRefusedRows(bool hide);

    TLookupRowsFunction rowsFunction_;
    TLookupFilter filter_;
    TLookupRows rows_;
    QStringList listColumns_;
    bool allowEmpty_ = false;
    QElapsedTimer typed_; // since the last letter of a search
};

// A group of radio buttons in a titled frame, one button per value; the
// arrow keys move between them as in any radio group.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& title, const QList<std::pair<QString, QVariant>>& items,
                QWidget* parent = nullptr);

    // -1: none is checked.
    int CheckedIndex() const;
    void SetCheckedIndex(int index);
    QVariant ValueAt(int index) const { return values_.value(index); }
    int IndexOf(const QVariant& value) const;
    QRadioButton* Button(int index) const { return buttons_.value(index); }

signals:
    // The user checked a button.
    void Chosen();

private:
    QList<QRadioButton*> buttons_;
    QVariantList values_;
};

// A date field that may also hold no date (shown blank). It shows the
// locale's short format in numbers (NumericDateFormat). A date is typed as
// text, in that format, in the locale's own or as yyyy-MM-dd, or short
// ("14": that day of this month, "14/12": of this year), also into an empty
// field, and read when the field is left or Enter is pressed. Text that is
// no date is refused with a message naming it and stays in the field for
// correction (the field keeps its last date meanwhile). Tab always leaves
// the field; the arrow keys step the part under the cursor; the calendar
// opens at the field's date, or at today when it has none.
class TDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);

    bool IsNull() const { return date() == minimumDate(); }
    void SetNull() { setDate(minimumDate()); }
    // A QDate, or null.
    QVariant Value() const;
    void SetValue(const QVariant& value); // a date, a date-time or null
    // The date a text stands for: invalid when it is none (blank is none).
    static QDate ParseText(const QString& text);
    // The field holds typed text that is no date.
    bool HasInvalidText() const;
    QString InvalidTextMessage() const;
    // Throws the message of the first date field inside `within` that holds
    // text that is no date: a command reading dates does not run on the
    // last date such a field held while it shows something else.
    static void CheckTypedDates(const QWidget* within);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QDateTime dateTimeFromText(const QString& text) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs the spin box's reading of the text; typed text that is no date
    // is put back afterwards. Returns whether it was such text.
    bool keepInvalidText(const std::function<void()>& interpret);
};

// Refuses, as they are typed, characters that cannot be part of a number of
// the type: letters in an amount, a decimal point in a count.
class TNumberValidator : public QValidator {
    Q_OBJECT
public:
    explicit TNumberValidator(FieldType type, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    FieldType Type() const { return type_; }

private:
    FieldType type_;
};
// Gives an edit of a number field (amounts, counts, quantities) the number
// validator; other fields, and those that format their own text, type freely.
void ApplyNumberValidator(QLineEdit* edit, const Field& field);

// True when two keys are the same value (numbers compared as numbers).
bool SameKey(const QVariant& a, const QVariant& b);

// The text shown for a value of a field: money with two decimals, dates in
// the user's short format, the rest as the field formats it.
QString FormatFieldValue(const FieldDef& def, const QVariant& value);
// The text a control shows for a field (its OnGetText when it has one).
QString FieldEditText(const Field& field);
// Amounts, counts and quantities: shown right-aligned.
bool isNumberType(FieldType type);
// A line edit or memo that cannot be changed looks so: the window's colour
// behind its text, and Tab passes it by (a click still selects its text).
void SetReadOnlyLook(QWidget* control, bool readOnly);

// ---- links ----

// The link between one control and one field of a data source's cursor.
// The control shows the field of the current record; what the user types
// puts the cursor into edit state and is written into the field when the
// control is left (or at once for choices: combos, check boxes, pickers),
// and in any case before a post (DataSet::UpdateRecord). A value the field
// refuses is shown to the user when it is written on leaving the control,
// and propagates to the caller when written for a post, so a failing save
// keeps the input.
//
// A link belongs to its control (a child QObject) and may be created before
// the source has a data set: the field is found by name whenever it is needed.
class TFieldLink : public QObject, public DataSetObserver {
    Q_OBJECT
public:
    TFieldLink(QWidget* control, TDataSource* source, QString fieldName);
    ~TFieldLink() override;

    QWidget* Control() const { return control_; }
    TDataSource* Source() const { return source_; }
    const QString& FieldName() const { return fieldName_; }
    // The bound field, when the source has an open data set holding it.
    std::optional<Field> GetField() const;
    // The control holds input not yet written into the field.
    bool Pending() const { return pending_; }

    // Shows the field's value again (pending input is dropped).
    void Refresh();
    // A further condition for typing into the control (besides the field's
    // own read-only state), asked at every refresh: a window's rule of which
    // fields belong to the record's kind. Refresh after the condition changed.
    void SetEditableWhen(std::function<bool()> test) { editableWhen_ = std::move(test); }
    // Writes pending input into the field; throws what the field refuses.
    void Commit();

    // A link is putting its data set into edit state because the user began
    // typing: windows should not move the focus meanwhile.
    static bool InputStarting() { return inputDepth_ > 0; }

protected:
    virtual void ShowValue(const Field* field) = 0; // nullptr: nothing to show
    virtual void SetEditable(bool editable) = 0;
    // What the control holds, as a value for the field (may throw).
    virtual QVariant InputValue(const Field& field) const = 0;
    // Makes the control finish reading typed text (spin boxes, pickers).
    virtual void FlushInput() {}

    // The user started changing the control.
    void BeginInput();
    // The user chose a value: write it now; a refusal is shown and the
    // control shows the field again.
    void WriteNow();
    // Written when the user leaves the control; a refusal is shown.
    void CommitShowingErrors();
    bool Refreshing() const { return refreshing_; }

    // DataSetObserver
    void onDataChanged() override { Refresh(); }
    void onStateChanged() override;
    void onRecordChanged(const Field& field) override;
    void onScroll() override { Refresh(); }
    void onUpdateRecord() override { Commit(); }

private:
    QWidget* control_;
    QPointer<TDataSource> source_;
    QString fieldName_;
    std::function<bool()> editableWhen_;
    bool pending_ = false;
    bool refreshing_ = false;
    bool inputting_ = false;
    bool committing_ = false;
    static int inputDepth_;
};

// Binds a control to a field of the source; the link belongs to the control.
// An edit: typed text, written on leaving it (Enter, Tab, focus elsewhere).
TFieldLink* BindEdit(QLineEdit* edit, TDataSource* source, const QString& fieldName);
// A memo: several lines of text, written on leaving it.
TFieldLink* BindMemo(QPlainTextEdit* memo, TDataSource* source, const QString& fieldName);
// A check box storing "T" when ticked and "F" when not.
TFieldLink* BindCheckBox(QCheckBox* box, TDataSource* source, const QString& fieldName);
// A combo box with a value map: each entry's text stands for its value.
TFieldLink* BindComboBox(QComboBox* box, TDataSource* source, const QString& fieldName,
                         const QList<std::pair<QString, QVariant>>& items);
// A pick list writing the key of the chosen row into a key field.
TFieldLink* BindLookupComboBox(TLookupComboBox* box, TDataSource* source,
                               const QString& keyFieldName);
// A radio group: each button stands for its value.
TFieldLink* BindRadioGroup(TRadioGroup* group, TDataSource* source, const QString& fieldName);
TFieldLink* BindSpinBox(QSpinBox* box, TDataSource* source, const QString& fieldName);
TFieldLink* BindDoubleSpinBox(QDoubleSpinBox* box, TDataSource* source, const QString& fieldName);
TFieldLink* BindDateEdit(TDateEdit* edit, TDataSource* source, const QString& fieldName);

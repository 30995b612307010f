#pragma once

#include "framework/BusinessObject.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/LookupRows.h"
#include "framework/windows/WindowRoutines.h"

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TboInvoice;
class TDataSetModel;
class TFieldLink;
class TDataSource;
class TLookupComboBox;
class TPrintCommands;

// One control of an invoice window's header or bottom panel, declared with
// chained setters:
//   TInvoiceField("Customer Account / Name", "CustAcctId", TInvoiceField::Lookup)
//       .setLookup("select Id, Name, IsActive from CustAcct order by Name", isActive)
//       .setSecondEdit("Customer")
struct TInvoiceField {
    enum Kind {
        Edit,
        Memo,     // a few lines of text (addresses)
        Date,     // shown in the short date format
        Lookup,   // a drop-down writing a key
        Amount,   // a right-aligned figure
        CheckBox, // a flag "T" / "F"
        Choice,   // a drop-down of fixed values (setChoices)
    };

    TInvoiceField(QString caption, QString field, Kind kind = Edit)
        : Caption(std::move(caption)), FieldName(std::move(field)), ControlKind(kind) {}

    // The rows of a drop-down (SELECT: key, shown text, then the columns the
    // filter reads), the rows it offers while open, and the columns its open
    // list shows side by side.
    TInvoiceField& setLookup(QString sql, TLookupFilter filter = {}, QStringList listColumns = {}) {
        Sql = std::move(sql);
        Filter = std::move(filter);
        ListColumns = std::move(listColumns);
        return *this;
    }
    // An edit of another field beside the control (the party's printed name).
    TInvoiceField& setSecondEdit(QString field) {
        SecondField = std::move(field);
        return *this;
    }
    // A button beside the control.
    TInvoiceField& setButton(QString caption, std::function<void()> action) {
        ButtonCaption = std::move(caption);
        ButtonAction = std::move(action);
        return *this;
    }
    // The entries of a Choice: each text stands for its value.
    TInvoiceField& setChoices(QList<std::pair<QString, QVariant>> choices) {
        Choices = std::move(choices);
        return *this;
    }
    // Typed into only while the test holds (besides the field's own
    // read-only state); asked again whenever the record's Kind changes.
    TInvoiceField& setEditableWhen(std::function<bool()> test) {
        EditableWhen = std::move(test);
        return *this;
    }
    // Placed in the header's right-hand column.
    TInvoiceField& setRight(bool on = true) {
        Right = on;
        return *this;
    }

    QString Caption;
    QString FieldName;
    Kind ControlKind;
    QString Sql;
    TLookupFilter Filter;
    QStringList ListColumns;
    QString SecondField;
    QString ButtonCaption;
    std::function<void()> ButtonAction;
    QList<std::pair<QString, QVariant>> Choices;
    std::function<bool()> EditableWhen;
    bool Right = false;
};

// Fields the document windows share.
namespace DocumentField {
// A row of a drop-down whose IsActive is "T".
bool IsActive(const TLookupRow& row);
// A party's drop-down (active parties offered) with its printed name beside.
TInvoiceField Party(const QString& caption, const QString& table, const QString& keyField,
                    const QString& nameField);
// A field of the header's right-hand column.
TInvoiceField Right(const QString& caption, const QString& field,
                    TInvoiceField::Kind kind = TInvoiceField::Edit);
// The sales rep: active employees by initials and name.
TInvoiceField SalesRep();
TInvoiceField PaymentMethod(const QString& caption = QStringLiteral("Payment Method"));
// A ledger account that is no group, of the kinds the test accepts.
TInvoiceField LedgerAccount(const QString& caption, const QString& field,
                            std::function<bool(int kind)> kinds);
} // namespace DocumentField

// Makes the bound controls of declared fields over a header's data source
// and finds them again by field name.
class TFieldControls {
public:
    explicit TFieldControls(TDataSource* source) : source_(source) {}

    QWidget* Make(const TInvoiceField& field, QWidget* parent);
    // The control of a field (the first one made for it).
    QWidget* ControlOf(const QString& field) const;
    // Asks the EditableWhen tests again.
    void RefreshConditional();

private:
    TDataSource* source_;
    QList<std::pair<QString, QWidget*>> controls_;
    QList<TFieldLink*> conditional_; // links with an EditableWhen
};

// What tells one invoice window from another beyond its fields.
struct TInvoiceWindowKind {
    QString Caption;            // "Sales Invoice"
    QString ReportName;         // the print form's name in the report repository
    int ReportKind = 0;         // the kind of its default report form
    QString TaxableTotalAction; // the grid pop-up entry of a tax line's taxable base
    QString CostOfGoodsAction;  // the entry of a stock line's cost; empty: none
    // The document's IsClosed ("Closed?" and the void mark) and TaxAfterDisc
    // ("Tax After Disc."): documents paid on the spot have neither.
    bool Closable = true;
    bool TaxAfterDiscount = true;
};

// The base of every document window with priced item lines: a header built
// from the fields the concrete window declares, the lines in an editable
// grid (item, description, quantity, unit price, amount, tax flag), the tax
// and total panel with "Closed?" (where the document closes), "&Print" and
// "O&thers ...", and the grid's
// pop-up for a line's taxable base and cost. The arithmetic and every rule
// are the business object's; the window binds and asks.
class TfrmInvoice : public TfrmBO {
    Q_OBJECT
public:
    TfrmInvoice(const TInvoiceWindowKind& kind, QWidget* parent = nullptr);

    void UpdateDisplay() override;
    void FieldChanged(const Field& field) override;
    QSize sizeHint() const override { return {980, 640}; }

    TboInvoice* Invoice() const;
    // The control of a declared field (the first one for a field).
    QWidget* ControlOf(const QString& field) const;

    void PrintClick();
    void PrintPreviewClick();
    void SelectReportFormClick();
    void CustomFieldsClick();
    void EditTaxableTotalClick();
    void EditCostOfGoodsClick();
    // Enables the grid pop-up's entries for the current line.
    void UpdateLineCommands();

    // Grid columns.
    enum Column { colItem, colDescription, colQty, colUnitPrice, colAmount, colTax };

    TDataSource* dsLine = nullptr;
    TDBNavigator* navLine = nullptr;
    TDBGrid* grdLine = nullptr;
    TDataSetModel* grdLineModel = nullptr;
    TLookupComboBox* cbTaxId = nullptr;
    QLineEdit* edTaxRate = nullptr;
    QLineEdit* edTax = nullptr;
    QCheckBox* cbTaxAfterDisc = nullptr; // null without TaxAfterDiscount
    QLineEdit* edTotal = nullptr;
    QCheckBox* cbIsClosed = nullptr; // null, as lbVoid, for a document that is not Closable
    QLabel* lbVoid = nullptr;        // "VOID" on a voided invoice (IsVoidedInvoice)
    QPushButton* bbPrint = nullptr;
    QToolButton* tbOthers = nullptr;
    QMenu* pmLine = nullptr;
    QAction* miEditTaxableTotal = nullptr;
    QAction* miEditCostOfGoods = nullptr;
    QAction* miCustomFields = nullptr;

protected:
    // Called by the concrete window's constructor.
    void SetHeader(const QList<TInvoiceField>& fields);
    // Controls of the bottom panel after "Total:" (drop-downs too).
    void AddTotals(const QList<TInvoiceField>& fields);
    enum OthersPlace {
        OthersFirst,       // before every entry so far
        OthersBeforePrint, // before "&Print Preview"
        OthersLast,        // before "Custom &Fields"
    };
    QAction* AddOthersEntry(const QString& caption, std::function<void()> action,
                            OthersPlace place);
    TPrintCommands& PrintCommands() const { return *print_; }
    // The document shown; "Record not found!" when there is none.
    TBusinessObject& Document() const;
    // Runs a dialog over the header of the document shown (a dialog class
    // built from the header's DataSet and a parent); a failure is shown.
    template <class Dialog> void ExecHeaderDialog() {
        Guarded([this] {
            Dialog dialog(Document().Table, this);
            dialog.exec();
        });
    }

private:
    void addClosedControls();
    QWidget* makeControl(const TInvoiceField& field, QWidget* parent) {
        return fields_.Make(field, parent);
    }

    TPrintCommands* print_ = nullptr;
    QGridLayout* header_ = nullptr;
    QHBoxLayout* totals_ = nullptr;
    int headerRows_[2] = {0, 0};
    QAction* printPreview_ = nullptr;
    TFieldControls fields_;
};

#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/BOWindow.h"
#include "invoicing/windows/InvoiceWindow.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class TboCashDoc;
class TPrintCommands;
class TRadioGroup;

// What tells the receipt window from the disbursement window.
struct TCashWindowKind {
    QString Caption;         // "Cash Receipt"
    QString ReportName;      // the print form's name
    int ReportKind = 0;      // the kind of its default report form
    QString RefCaption;      // "Receipt No"
    QString PartyCaption;    // "From"
    QString NameCaption;     // "Recv'd From:"
    QString NameField;       // ReceivedFrom, PayTo
    QString CashField;       // ReceiptAcctId, DisburseAcctId
    QString AddressDialog;   // "Attention To / Address"
    QString CashCaption;     // "Deposit To:"
    QString ApplyCaption;    // "   Outstanding Invoices and Credit Memos:"
    QString OpenTitle;       // "Open Invoices and Credit Memos"
    QString OpenMemosTab;    // "Open Credit Memos"
};

// Money received or paid out. The document's kind (the party radio group)
// decides what shows: the customer or the vendor drop-down with its
// balance, the settled documents with discount and payment (the party's own
// settlement kind), or the distribution to ledger accounts (kind "Others").
// The settled documents come from the open-documents dialog ("&Add"); Space
// or Enter there applies what a document is due.
class TfrmCashDoc : public TfrmBO {
    Q_OBJECT
public:
    TfrmCashDoc(const TCashWindowKind& kind, QWidget* parent = nullptr);

    void UpdateDisplay() override;
    void FieldChanged(const Field& field) override;
    QSize sizeHint() const override { return {980, 660}; }

    TboCashDoc* CashDoc() const;
    QWidget* ControlOf(const QString& field) const { return fields_.ControlOf(field); }

    void AddClick();
    void SetAllClick();
    void SourceDocumentClick();
    void AttnAddressClick();
    void CustomFieldsClick();
    void PrintClick();

    // Application grid columns.
    enum Column {
        colDate, colType, colRef, colTotal, colDueDate, colAmountDue, colDiscountDate,
        colDiscountPerc, colDiscount, colD, colPayment, colP
    };

    TRadioGroup* rgKind = nullptr;
    QWidget* pnlParty = nullptr;
    QLabel* lbBalance = nullptr;
    QWidget* pnlApplication = nullptr;
    TDataSource* dsLine = nullptr;
    TDataSetModel* grdLineModel = nullptr;
    TDBGrid* grdLine = nullptr;
    QPushButton* bbAdd = nullptr;
    QWidget* pnlDistribution = nullptr;
    TDataSource* dsLine2 = nullptr;
    TDataSetModel* grdLine2Model = nullptr;
    TDBGrid* grdLine2 = nullptr;
    QPushButton* bbSetAll = nullptr;
    QPushButton* bbPrint = nullptr;
    QAction* miSourceDocument = nullptr;

protected:
    void UpdateCommands() override;

private:
    void showKind();
    TboCashDoc& document() const;

    TCashWindowKind kind_;
    TFieldControls fields_;
    TPrintCommands* print_ = nullptr;
};

class TfrmCashReceipt : public TfrmCashDoc {
    Q_OBJECT
public:
    explicit TfrmCashReceipt(QWidget* parent = nullptr);
};

class TfrmCashDisburse : public TfrmCashDoc {
    Q_OBJECT
public:
    explicit TfrmCashDisburse(QWidget* parent = nullptr);
};

// The party's open invoices and memos not yet on the document, on two tabs.
// "&Add" (or a double click) adds the selected ones with nothing applied
// yet; Space or Enter on one applies what it is due at once, and it leaves
// the list.
class TdlgOpenDocuments : public QDialog {
    Q_OBJECT
public:
    TdlgOpenDocuments(TboCashDoc& document, const QString& title, const QString& memosTab,
                      QWidget* parent = nullptr);
    ~TdlgOpenDocuments() override;

    // Adds the selected rows of both tabs, invoices first.
    void AddSelected();
    void SelectAll();
    // Applies the current row of the active tab in full.
    void ApplyCurrent();

    QTabWidget* tabs = nullptr;
    QTableView* grdInvoices = nullptr;
    QTableView* grdMemos = nullptr;
    QPushButton* bbAdd = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbSelectAll = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* makeGrid(TDataSource* source);
    void reopen();
    QList<int> selectedIds(QTableView* grid, TDataSource* source) const;

    TboCashDoc& document_;
    TDataSource* invoices_ = nullptr;
    TDataSource* memos_ = nullptr;
};

class TfrmCashReceiptList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmCashReceiptList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {640, 440}; }
};

class TfrmCashDisburseList : public TfrmWithFilterBOL {
    Q_OBJECT
public:
    explicit TfrmCashDisburseList(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {640, 440}; }
};

/*
 * Sets up the cash sales and cash purchase windows on top of the shared invoice window, plus their
 * two list windows. Each constructor passes a window kind from cashKind, then fills in the header
 * fields and the totals area, where the cash account is picked from a drop-down limited by ledger
 * kind. Cash sales also gets a Void Sales entry, and its Print button is rewired to print a
 * receipt. The lists share one four-column layout from listColumns.
 */
#include "invoicing/windows/CashTradeWindow.h"

#include "core/SourceKinds.h"
#include "core/UserPrompt.h"
#include "framework/BusinessObjectList.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/WindowRoutines.h"
#include "invoicing/CashTradeBO.h"
#include "invoicing/windows/ReceiptPrinting.h"
#include "ledger/LedgerKinds.h"

#include <QAction>
#include <QPushButton>

namespace {

using DocumentField::Party;
using DocumentField::Right;

// Both cash windows share these settings: Closable and TaxAfterDiscount are off, and the edit
// caption is always "&Edit Taxable Total". Cash purchase passes an empty cost-of-goods caption.
TInvoiceWindowKind cashKind(const QString& caption, const QString& report, int reportKind,
                            const QString& costOfGoods) {
    TInvoiceWindowKind kind{caption, report, reportKind, QStringLiteral("&Edit Taxable Total"),
                            costOfGoods};
    kind.Closable = false;
    kind.TaxAfterDiscount = false;
    return kind;
}

// The party name is used as both field and caption, so listColumns("Reference", "Vendor") shows
// the Vendor field under a "Vendor" heading, 240 wide.
QList<TGridColumn> listColumns(const QString& refCaption, const QString& party) {
    return {TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
            TGridColumn(QStringLiteral("Ref"), refCaption, 100), TGridColumn(party, party, 240),
            TGridColumn(QStringLiteral("Total"), QStringLiteral("Total"), 75)};
}

} // namespace

// ---- TfrmCashSales ----

TfrmCashSales::TfrmCashSales(QWidget* parent)
    : TfrmInvoice(cashKind(QStringLiteral("Cash Sales"), QStringLiteral("CashSales"),
                           SourceKind::CashSales, QStringLiteral("Edit &Cost Of Goods")),
                  parent) {
    SetHeader({
        TInvoiceField(QStringLiteral("Sales No"), QStringLiteral("Ref")),
        TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
        Party(QStringLiteral("Customer Account / Name"), QStringLiteral("CustAcct"),
              QStringLiteral("CustAcctId"), QStringLiteral("Customer")),
        TInvoiceField(QStringLiteral("Bill To"), QStringLiteral("BillTo"), TInvoiceField::Memo),
        TInvoiceField(QStringLiteral("Ship To"), QStringLiteral("ShipTo"), TInvoiceField::Memo),
        Right(QStringLiteral("Via"), QStringLiteral("Via")),
        Right(QStringLiteral("FOB"), QStringLiteral("FOB")),
        Right(QStringLiteral("Ship Date"), QStringLiteral("ShipDate"), TInvoiceField::Date),
        DocumentField::SalesRep(),
        DocumentField::PaymentMethod().setRight(),
        Right(QStringLiteral("Payment Ref"), QStringLiteral("PaymentRef")),
    });
    // Tender and Change sit with the totals, next to the account the money is deposited to.
    AddTotals({
        TInvoiceField(QStringLiteral("Tender:"), QStringLiteral("Tender"), TInvoiceField::Amount),
        TInvoiceField(QStringLiteral("Change:"), QStringLiteral("Change"), TInvoiceField::Amount),
        // Money goes into any posting account but the control accounts.
        DocumentField::LedgerAccount(QStringLiteral("Deposit To:"), QStringLiteral("ReceiptAcctId"),
                                     [](int kind) {
                                         // Every kind but the three control accounts passes, so a
                                         // Bank account is offered and CustomerControl is not.
                                         return kind != GLKind::CustomerControl &&
                                                kind != GLKind::VendorControl &&
                                                kind != GLKind::ItemControl;
                                     }),
    });
    // OthersFirst puts Void Sales at the head of the Others entries.
    miVoidSales = AddOthersEntry(
        QStringLiteral("&Void Sales"), [this] { VoidSalesClick(); }, OthersFirst);
    // Drops every connection from the button's clicked signal to this window, including the base
    // invoice print handler, so a click runs only the receipt printing.
    disconnect(bbPrint, &QPushButton::clicked, this, nullptr);
    connect(bbPrint, &QPushButton::clicked, this, &TfrmCashSales::PrintReceiptClick);
}

// Saves first so the receipt is printed from the stored record, found by its Ref.
void TfrmCashSales::PrintReceiptClick() {
    Guarded([this] {
        SaveForCommand();
        PrintReceipt(this, PrintCommands(),
                     Document().Table.FieldByName(QStringLiteral("Ref")).asString());
    });
}

void TfrmCashSales::UpdateCommands() {
    TfrmInvoice::UpdateCommands();
    // A sale still in Insert state has never been saved, so it cannot be voided. Saving must also
    // be allowed.
    if (miVoidSales)
        miVoidSales->setEnabled(CanSave() && BusinessObject &&
                                BusinessObject->Table.State() != DataSetState::Insert);
}

// The update right is checked before the user is asked, so a user without it never sees the
// confirmation. The grid editor is committed so a line edit still in progress is part of the
// voided sale. SaveAndLocate then saves it and keeps the list on that record.
void TfrmCashSales::VoidSalesClick() {
    Guarded([this] {
        auto& sale = dynamic_cast<TboCashSales&>(Document());
        sale.CheckUpdateRight();
        if (userPrompt().ask(QStringLiteral("Please confirm again that you want to void the sale."),
                             UserPrompt::YesCancel) != UserPrompt::Yes)
            return;
        grdLine->CommitEditor();
        sale.VoidSale();
        List->SaveAndLocate();
    });
}

// ---- TfrmCashPurc ----

TfrmCashPurc::TfrmCashPurc(QWidget* parent)
    : TfrmInvoice(cashKind(QStringLiteral("Cash Purchase"), QStringLiteral("CashPurc"),
                           SourceKind::CashPurchase, {}),
                  parent) {
    SetHeader({
        TInvoiceField(QStringLiteral("Reference"), QStringLiteral("Ref")),
        TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
        Party(QStringLiteral("Vendor Account / Name"), QStringLiteral("VendAcct"),
              QStringLiteral("VendAcctId"), QStringLiteral("Vendor")),
        TInvoiceField(QStringLiteral("Remit To"), QStringLiteral("RemitTo"), TInvoiceField::Memo),
        TInvoiceField(QStringLiteral("Ship To"), QStringLiteral("ShipTo"), TInvoiceField::Memo),
        Right(QStringLiteral("Via"), QStringLiteral("Via")),
        Right(QStringLiteral("FOB"), QStringLiteral("FOB")),
        Right(QStringLiteral("Ship Date"), QStringLiteral("ShipDate"), TInvoiceField::Date),
        DocumentField::PaymentMethod().setRight(),
        Right(QStringLiteral("Payment Ref"), QStringLiteral("PaymentRef")),
        Right(QStringLiteral("Tax Registration No"), QStringLiteral("TaxRegistrationNo")),
    });
    // Paid from cash, a bank account or the owner's equity.
    AddTotals({DocumentField::LedgerAccount(
        QStringLiteral("Pay From:"), QStringLiteral("DisburseAcctId"), [](int kind) {
            // Only Asset, Bank and Equity accounts can pay for a purchase, so income, expense and
            // control accounts are left out.
            return kind == GLKind::Asset || kind == GLKind::Bank || kind == GLKind::Equity;
        })});
}

// ---- the lists ----

TfrmCashSalesList::TfrmCashSalesList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Cash Sales"));
    SetColumns(listColumns(QStringLiteral("Sales No"), QStringLiteral("Customer")));
}

TfrmCashPurcList::TfrmCashPurcList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Cash Purchases"));
    SetColumns(listColumns(QStringLiteral("Reference"), QStringLiteral("Vendor")));
}

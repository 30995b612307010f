/*
 * Defines the windows for invoices on credit. TfrmTradeInv adds payment history and due-date
 * entries to TfrmInvoice's Others menu. TfrmSalesInv and TfrmPurcInv each pass their kind, header
 * fields and extra commands, and the two list windows share one column layout. Each action calls a
 * *Click method that works on the window's Document(). Voiding a sales invoice checks the right,
 * asks the user, commits the line editor, voids the invoice and saves through List, in that order.
 */
#include "invoicing/windows/TradeInvWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "framework/BusinessObjectList.h"
#include "framework/windows/WindowRoutines.h"
#include "invoicing/TradeInvBO.h"
#include "invoicing/windows/DueDateDialog.h"
#include "invoicing/windows/InvoiceDialogs.h"
#include "ledger/LedgerKinds.h"

#include <QAction>

namespace {

using DocumentField::Party;
using DocumentField::Right;

// The Terms lookup for both headers stores Id and shows Name, sorted by name.
const QString kTermsSql = QStringLiteral("select Id, Name from Terms order by Name");

// The list columns both invoice lists share around the party's. Dates get
// the width of "10 Dec 2026" in the window's font.
QList<TGridColumn> invoiceListColumns(const QString& party) {
    // All three date columns use one width so they line up.
    const int date = 90;
    return {TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), date),
            TGridColumn(QStringLiteral("Ref"), QStringLiteral("Invoice No"), 100),
            TGridColumn(party, party, 180),
            TGridColumn(QStringLiteral("DueDate"), QStringLiteral("Due Date"), date),
            TGridColumn(QStringLiteral("DiscountDate"), QStringLiteral("Disc. Date"), date),
            TGridColumn(QStringLiteral("Total"), QStringLiteral("Total"), 75),
            TGridColumn(QStringLiteral("AmountDue"), QStringLiteral("Amt. Due"), 75),
            TGridColumn(QStringLiteral("IsClosed"), QStringLiteral("Closed"), 50)};
}

} // namespace

// ---- TfrmTradeInv ----

TfrmTradeInv::TfrmTradeInv(const TInvoiceWindowKind& kind, const QString& dueDateAction,
                           QWidget* parent)
    : TfrmInvoice(kind, parent) {
    // Payment history goes before the print entries and the due date goes last. Both actions are
    // kept in public fields.
    miPaymentHistory = AddOthersEntry(
        QStringLiteral("Payment &History"), [this] { PaymentHistoryClick(); }, OthersBeforePrint);
    // dueDateAction is the menu text: sales passes "&Due Date", while purchases pass "DueDate",
    // which has no accelerator.
    miDueDate = AddOthersEntry(
        dueDateAction, [this] { DueDateClick(); }, OthersLast);
}

void TfrmTradeInv::PaymentHistoryClick() {
    Guarded([this] {
        // A reference dynamic_cast throws std::bad_cast when the document is not a TboTradeInv, so
        // the dialog never sees any other document.
        TdlgPaymentHistory dialog(dynamic_cast<TboTradeInv&>(Document()), this);
        dialog.exec();
    });
}

void TfrmTradeInv::DueDateClick() {
    ExecHeaderDialog<TdlgDueDate>();
}

// ---- TfrmSalesInv ----

TfrmSalesInv::TfrmSalesInv(QWidget* parent)
    : TfrmTradeInv({QStringLiteral("Sales Invoice"), QStringLiteral("SalesInv"),
                    SourceKind::SalesInvoice, QStringLiteral("Edit &Taxable Total"),
                    QStringLiteral("Edit &Cost Of Goods")},
                   QStringLiteral("&Due Date"), parent) {
    // Fields are listed in display order; each TInvoiceField pairs a caption with a field name,
    // such as "Invoice No" for Ref. The customer Party field carries an "Attn." button wired to
    // AttnClick.
    SetHeader({
        TInvoiceField(QStringLiteral("Invoice No"), QStringLiteral("Ref")),
        TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
        Party(QStringLiteral("Customer Account / Name"), QStringLiteral("CustAcct"),
              QStringLiteral("CustAcctId"), QStringLiteral("Customer"))
            .setButton(QStringLiteral("Attn."), [this] { AttnClick(); }),
        TInvoiceField(QStringLiteral("Bill To"), QStringLiteral("BillTo"), TInvoiceField::Memo),
        TInvoiceField(QStringLiteral("Ship To"), QStringLiteral("ShipTo"), TInvoiceField::Memo),
        Right(QStringLiteral("Via"), QStringLiteral("Via")),
        Right(QStringLiteral("FOB"), QStringLiteral("FOB")),
        Right(QStringLiteral("Your Ref"), QStringLiteral("YourRef")),
        Right(QStringLiteral("Our Ref"), QStringLiteral("OurRef")),
        Right(QStringLiteral("Ship Date"), QStringLiteral("ShipDate"), TInvoiceField::Date),
        DocumentField::SalesRep(),
        Right(QStringLiteral("Terms"), QStringLiteral("TermsId"), TInvoiceField::Lookup)
            .setLookup(kTermsSql),
    });
    // Deposit and Balance are added to the base's totals as amount fields.
    AddTotals({TInvoiceField(QStringLiteral("Deposit:"), QStringLiteral("Deposit"),
                             TInvoiceField::Amount),
               TInvoiceField(QStringLiteral("Balance:"), QStringLiteral("Balance"),
                             TInvoiceField::Amount)});
    // Void is placed at the very start of Others.
    miVoidInvoice = AddOthersEntry(
        QStringLiteral("&Void Invoice"), [this] { VoidInvoiceClick(); }, OthersFirst);
}

void TfrmSalesInv::UpdateCommands() {
    TfrmTradeInv::UpdateCommands();
    // Enabled only when the window may save and the record is already stored. In Insert state
    // there is no saved invoice to void. The checks also cover a missing action or business
    // object.
    if (miVoidInvoice)
        miVoidInvoice->setEnabled(CanSave() && BusinessObject &&
                                  BusinessObject->Table.State() != DataSetState::Insert);
}

void TfrmSalesInv::AttnClick() {
    ExecHeaderDialog<TdlgAttnTo>();
}

void TfrmSalesInv::VoidInvoiceClick() {
    Guarded([this] {
        auto& invoice = dynamic_cast<TboSalesInv&>(Document());
        // Refused before the question, not after the invoice was zeroed.
        invoice.CheckUpdateRight();
        // Any answer but Yes, Cancel included, returns before anything is changed.
        if (userPrompt().ask(
                QStringLiteral("Please confirm again that you want to void the invoice."),
                UserPrompt::YesCancel) != UserPrompt::Yes)
            return;
        // Commits any grid cell still being edited, so that value is part of what VoidInvoice
        // zeroes and what is saved.
        grdLine->CommitEditor();
        invoice.VoidInvoice();
        // The voided invoice is stored only by this call; before it, the changes exist only in the
        // document.
        List->SaveAndLocate();
    });
}

// ---- TfrmPurcInv ----

TfrmPurcInv::TfrmPurcInv(QWidget* parent)
    : TfrmTradeInv({QStringLiteral("Purchase Invoice"),
                    QStringLiteral("PurcInv"),
                    SourceKind::PurchaseInvoice,
                    QStringLiteral("&Edit Taxable Total"),
                    {}},
                   QStringLiteral("DueDate"), parent) {
    // There is no Attn. button, sales rep, deposit, balance or void here. The vendor header has
    // RemitTo and a tax registration number, and the kind passes an empty cost-of-goods caption.
    SetHeader({
        TInvoiceField(QStringLiteral("Invoice No"), QStringLiteral("Ref")),
        TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
        Party(QStringLiteral("Vendor Account / Name"), QStringLiteral("VendAcct"),
              QStringLiteral("VendAcctId"), QStringLiteral("Vendor")),
        TInvoiceField(QStringLiteral("Remit To"), QStringLiteral("RemitTo"), TInvoiceField::Memo),
        TInvoiceField(QStringLiteral("Ship To"), QStringLiteral("ShipTo"), TInvoiceField::Memo),
        Right(QStringLiteral("Via"), QStringLiteral("Via")),
        Right(QStringLiteral("FOB"), QStringLiteral("FOB")),
        Right(QStringLiteral("Our Ref"), QStringLiteral("OurRef")),
        Right(QStringLiteral("Terms"), QStringLiteral("TermsId"), TInvoiceField::Lookup)
            .setLookup(kTermsSql),
        Right(QStringLiteral("Tax Reg No"), QStringLiteral("TaxRegistrationNo")),
        Right(QStringLiteral("Ship Date"), QStringLiteral("ShipDate"), TInvoiceField::Date),
    });
}

// ---- the lists ----

TfrmSalesInvList::TfrmSalesInvList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Sales Invoices"));
    // The party column uses "Customer" as both its field and its caption; the purchase list uses
    // "Vendor".
    SetColumns(invoiceListColumns(QStringLiteral("Customer")));
}

TfrmPurcInvList::TfrmPurcInvList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Purchase Invoices"));
    SetColumns(invoiceListColumns(QStringLiteral("Vendor")));
}

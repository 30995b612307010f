/*
 * Builds the credit and debit memo windows on top of the invoice window, and the two memo list
 * windows. The TfrmMemo constructor adds "Applied &History" to "O&thers ..." and hides the
 * tax-after-discount check box. Each concrete constructor passes its window kind and then declares
 * its header through SetHeader. TypeField writes Kind as 0 for an open credit or 1 for a cash
 * refund. RefundField makes a field typed into only while IsRefund reads that 1 from the record
 * shown.
 */
#include "invoicing/windows/MemoWindow.h"

#include "core/SourceKinds.h"
#include "framework/windows/WindowRoutines.h"
#include "invoicing/MemoBO.h"
#include "invoicing/windows/InvoiceDialogs.h"
#include "ledger/LedgerKinds.h"

#include <QAction>
#include <QCheckBox>

namespace {

using DocumentField::Party;
using DocumentField::Right;

// Refunds are paid from (into) cash and bank accounts.
bool isCashAccount(int kind) {
    // This is the test LedgerAccount gets for "Pay From" and "Deposit To". Only Asset and Bank
    // accounts are offered there.
    return kind == GLKind::Asset || kind == GLKind::Bank;
}

// The party text is both the list's field name and its column caption. Only the party and Type
// widths differ between lists: the credit memo list passes 240 and 100, the debit memo list 240
// and 88.
QList<TGridColumn> memoListColumns(const QString& party, int partyWidth, int kindWidth) {
    const int date = 90;
    return {TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), date),
            TGridColumn(QStringLiteral("Ref"), QStringLiteral("Memo No"), 100),
            TGridColumn(party, party, partyWidth),
            TGridColumn(QStringLiteral("KindName"), QStringLiteral("Type"), kindWidth),
            TGridColumn(QStringLiteral("Total"), QStringLiteral("Total"), 75),
            TGridColumn(QStringLiteral("IsClosed"), QStringLiteral("Closed"), 50)};
}

} // namespace

// ---- TfrmMemo ----

TfrmMemo::TfrmMemo(const TInvoiceWindowKind& kind, QWidget* parent) : TfrmInvoice(kind, parent) {
    // This runs after the base constructor has filled the menu, so OthersFirst puts the entry
    // ahead of every print entry.
    miAppliedHistory = AddOthersEntry(
        QStringLiteral("Applied &History"), [this] { AppliedHistoryClick(); }, OthersFirst);
    // Memos take the tax on what the lines come to.
    cbTaxAfterDisc->hide();
}

// The texts map to Kind values: the credit name is 0 and "Cash Refund" is 1. IsRefund tests for
// the 1.
TInvoiceField TfrmMemo::TypeField(const QString& creditName) const {
    return Right(QStringLiteral("Type"), QStringLiteral("Kind"), TInvoiceField::Choice)
        .setChoices({{creditName, 0}, {QStringLiteral("Cash Refund"), 1}});
}

// The field arrives by value, so the chained setters change this copy, which is returned. The test
// captures this window, so the field must not be used after the window is gone.
TInvoiceField TfrmMemo::RefundField(TInvoiceField field) const {
    return field.setRight().setEditableWhen([this] { return IsRefund(); });
}

// This is false with no business object or an empty record, so refund fields stay locked until a
// memo is shown and its Kind is 1.
bool TfrmMemo::IsRefund() const {
    return BusinessObject && !BusinessObject->IsEmpty() &&
           BusinessObject->Table.FieldByName(QStringLiteral("Kind")).asInteger() == 1;
}

// The reference dynamic_cast throws std::bad_cast when the document is no TboItemDoc. Document()
// throws when no record is shown. Both happen inside Guarded.
void TfrmMemo::AppliedHistoryClick() {
    Guarded([this] {
        TdlgAppliedHistory dialog(dynamic_cast<TboItemDoc&>(Document()), this);
        dialog.exec();
    });
}

// ---- TfrmCreditMemo ----

TfrmCreditMemo::TfrmCreditMemo(QWidget* parent)
    : TfrmMemo({QStringLiteral("Credit Memo"), QStringLiteral("CreditMemo"),
                SourceKind::CreditMemo, QStringLiteral("&Edit Taxable Total"),
                QStringLiteral("Edit &Cost Of Goods")},
               parent) {
    // The kind passes both pop-up actions and leaves Closable and TaxAfterDiscount true. Fields
    // marked Right go to the right-hand column, and the others fill the left in this order.
    // "Attn." runs TdlgAttnTo over the header.
    SetHeader({
        TInvoiceField(QStringLiteral("Memo No"), QStringLiteral("Ref")),
        TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
        Party(QStringLiteral("Customer Account / Name"), QStringLiteral("CustAcct"),
              QStringLiteral("CustAcctId"), QStringLiteral("Customer"))
            .setButton(QStringLiteral("Attn."), [this] { ExecHeaderDialog<TdlgAttnTo>(); }),
        TInvoiceField(QStringLiteral("Bill To"), QStringLiteral("BillTo"), TInvoiceField::Memo),
        DocumentField::SalesRep(),
        TypeField(QStringLiteral("Credit Account")),
        RefundField(DocumentField::PaymentMethod()),
        RefundField(TInvoiceField(QStringLiteral("Payment Ref"), QStringLiteral("PaymentRef"))),
        RefundField(DocumentField::LedgerAccount(QStringLiteral("Pay From"),
                                                 QStringLiteral("DisburseAcctId"), isCashAccount)),
        Right(QStringLiteral("Adjust Inventory?"), QStringLiteral("AdjustInventory"),
              TInvoiceField::CheckBox),
    });
}

// ---- TfrmDebitMemo ----

TfrmDebitMemo::TfrmDebitMemo(QWidget* parent)
    : TfrmMemo({QStringLiteral("Debit Memo"), QStringLiteral("DebitMemo"), SourceKind::DebitMemo,
                QStringLiteral("&Edit Taxable Total"),
                {}},
               parent) {
    // An empty CostOfGoodsAction leaves this window without the stock line's cost entry. Unlike
    // the credit memo, there is no sales rep and no "Adjust Inventory?".
    SetHeader({
        TInvoiceField(QStringLiteral("Reference"), QStringLiteral("Ref")),
        TInvoiceField(QStringLiteral("Date"), QStringLiteral("Date_"), TInvoiceField::Date),
        Party(QStringLiteral("Vendor Account / Name"), QStringLiteral("VendAcct"),
              QStringLiteral("VendAcctId"), QStringLiteral("Vendor")),
        TInvoiceField(QStringLiteral("Remit To"), QStringLiteral("RemitTo"), TInvoiceField::Memo),
        TInvoiceField(QStringLiteral("Our Ref"), QStringLiteral("OurRef")),
        TypeField(QStringLiteral("Debit Account")),
        RefundField(DocumentField::PaymentMethod()),
        RefundField(TInvoiceField(QStringLiteral("Payment Ref"), QStringLiteral("PaymentRef"))),
        RefundField(DocumentField::LedgerAccount(QStringLiteral("Deposit To"),
                                                 QStringLiteral("ReceiptAcctId"), isCashAccount)),
        Right(QStringLiteral("Tax Reg No"), QStringLiteral("TaxRegistrationNo")),
    });
}

// ---- the lists ----

TfrmCreditMemoList::TfrmCreditMemoList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Credit Memos"));
    SetColumns(memoListColumns(QStringLiteral("Customer"), 240, 100));
}

TfrmDebitMemoList::TfrmDebitMemoList(QWidget* parent) : TfrmWithFilterBOL(parent) {
    setWindowTitle(QStringLiteral("Debit Memos"));
    SetColumns(memoListColumns(QStringLiteral("Vendor"), 240, 88));
}

/*
 * Keeps the amounts applied to invoices and memos in step with the documents that settle them. For
 * each of the four settled kinds, settledRows gives the table, the two columns that move (amount
 * paid or applied, then discount), the Total limit, the closed flag and the version column.
 * TSettlementPosting hands that lookup to TSettlement and turns Apply and Release into
 * sign-checked deltas through add. EarlyPaymentDiscount computes the discount a payment earns by
 * its date.
 */
#include "invoicing/SettlementPosting.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BusinessObject.h"
#include "ledger/LedgerKinds.h"
#include "util/Rounding.h"


namespace {

bool isMemo(int sourceKind) {
    return sourceKind == SourceKind::CreditMemo || sourceKind == SourceKind::DebitMemo;
}

// Builds the over-limit message from the row TSettlement returns. Memos read AmountApplied and
// invoices AmountPaid.
QString overApplied(int sourceKind, const db::Row& row) {
    return TSettlementPosting::OverApplied(
        sourceKind, row.value(u"Ref").toString(), MoneyOf(row.value(u"Total")),
        MoneyOf(row.value(isMemo(sourceKind) ? u"AmountApplied" : u"AmountPaid")),
        MoneyOf(row.value(u"Discount")));
}

// Each settled row is keyed by Id, moves the applied column and Discount, is capped by Total and
// returns Ref for the message.
TSettledRows settledDocument(int sourceKind, const QString& table, const QString& applied) {
    TSettledRows rows;
    rows.table = table;
    rows.keys = {QStringLiteral("Id")};
    rows.columns = {applied, QStringLiteral("Discount")};
    rows.limit = QStringLiteral("Total");
    rows.closedFlag = QStringLiteral("IsClosed");
    rows.version = QStringLiteral("Version");
    rows.returning = {QStringLiteral("Ref")};
    rows.overLimit = [sourceKind](const db::Row& row) { return overApplied(sourceKind, row); };
    return rows;
}

// The four descriptions are built once, on first call, and returned by reference. Any other kind
// throws.
const TSettledRows& settledRows(int sourceKind) {
    static const TSettledRows sales =
        settledDocument(SourceKind::SalesInvoice, QStringLiteral("SalesInv"), QStringLiteral("AmountPaid"));
    static const TSettledRows purchase = settledDocument(
        SourceKind::PurchaseInvoice, QStringLiteral("PurcInv"), QStringLiteral("AmountPaid"));
    static const TSettledRows credit = settledDocument(
        SourceKind::CreditMemo, QStringLiteral("CreditMemo"), QStringLiteral("AmountApplied"));
    static const TSettledRows debit = settledDocument(
        SourceKind::DebitMemo, QStringLiteral("DebitMemo"), QStringLiteral("AmountApplied"));
    switch (sourceKind) {
    case SourceKind::SalesInvoice:
        return sales;
    case SourceKind::PurchaseInvoice:
        return purchase;
    case SourceKind::CreditMemo:
        return credit;
    case SourceKind::DebitMemo:
        return debit;
    default:
        throw Exception(QStringLiteral("Source kind not supported!"));
    }
}

} // namespace

QString TSettlementPosting::OverApplied(int sourceKind, const QString& ref, Money total,
                                        Money applied, Money discount) {
    // Memos get one fixed message. Invoices name their kind, trimmed ref and three amounts to two
    // decimals, e.g. "Sales invoice 1001, amount paid (80.00) + discount (30.00) is greater than
    // total (100.00) !".
    if (isMemo(sourceKind))
        return QStringLiteral("Amount applied is greater than Total!");
    const QString noun = sourceKind == SourceKind::SalesInvoice
                             ? QStringLiteral("Sales invoice ")
                             : QStringLiteral("Purchase invoice ");
    return noun + ref.trimmed() + QStringLiteral(", amount paid (") + applied.toString(2) +
           QStringLiteral(") + discount (") + discount.toString(2) +
           QStringLiteral(") is greater than total (") + total.toString(2) + QStringLiteral(") !");
}

QString TSettlementPosting::TableOf(int sourceKind) { return settledRows(sourceKind).table; }

bool TSettlementPosting::IsSettledKind(int sourceKind) {
    return sourceKind == SourceKind::SalesInvoice || sourceKind == SourceKind::PurchaseInvoice ||
           isMemo(sourceKind);
}

// settledRows is the lookup TSettlement uses to find each kind's table and columns.
TSettlementPosting::TSettlementPosting(TBusinessObject& document)
    : TSettlement(document, settledRows) {}

// Memo lines carry the credit consumed as negative values; the memo's own
// applied amount and discount rise by their opposite.
void TSettlementPosting::add(int sourceKind, int sourceId, Money discount, Money payment,
                             int sign) {
    settledRows(sourceKind); // an unknown kind is refused before anything is noted
    const bool memo = isMemo(sourceKind);
    if (memo) {
        discount = -discount;
        payment = -payment;
    }
    // For example, a memo line of -50 flips to 50 and passes, a memo line of +50 flips to -50 and
    // throws, and an invoice line of -50 throws. Zero always passes.
    if (discount < Money() || payment < Money())
        throw Exception(memo ? QStringLiteral("A memo's application must be a negative value!")
                             : QStringLiteral("An invoice's application must be a positive value!"));
    // Payment comes first and discount second, matching the column order {applied, Discount} in
    // settledDocument.
    const std::vector<Money> deltas{payment, discount};
    // A positive sign applies the deltas, and any other sign releases them.
    if (sign > 0)
        TSettlement::Apply(sourceKind, sourceId, 0, deltas);
    else
        TSettlement::Release(sourceKind, sourceId, 0, deltas);
}

void TSettlementPosting::Release(int sourceKind, int sourceId, Money discount, Money payment) {
    add(sourceKind, sourceId, discount, payment, -1);
}

void TSettlementPosting::Apply(int sourceKind, int sourceId, Money discount, Money payment) {
    add(sourceKind, sourceId, discount, payment, +1);
}

Money EarlyPaymentDiscount(Money amountDue, double discountPerc, const QDate& discountDate,
                           const QDate& paid) {
    // No discount unless both dates are valid, the payment is on or before the discount date, the
    // percentage is non-zero and something is due. Paying on the discount date itself still earns
    // it.
    if (!discountDate.isValid() || !paid.isValid() || paid > discountDate || discountPerc == 0 ||
        amountDue <= Money())
        return Money();
    // For example, 200.00 due at 2% gives 4.00 after RoundMoney.
    return RoundMoney(amountDue.times(discountPerc / 100.0));
}

#include "invoicing/SettlementPosting.h"

#include "core/Exceptions.h"
#include "core/db/DbError.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/BusinessObject.h"
#include "ledger/LedgerKinds.h"
#include "util/Rounding.h"

#include <QElapsedTimer>

namespace {

struct SettledTable {
    QString table;
    QString applied;
    bool memo;
};

SettledTable settledTable(int sourceKind) {
    switch (sourceKind) {
    case SourceKind::SalesInvoice:
        return {QStringLiteral("SalesInv"), QStringLiteral("AmountPaid"), false};
    case SourceKind::PurchaseInvoice:
        return {QStringLiteral("PurcInv"), QStringLiteral("AmountPaid"), false};
    case SourceKind::CreditMemo:
        return {QStringLiteral("CreditMemo"), QStringLiteral("AmountApplied"), true};
    case SourceKind::DebitMemo:
        return {QStringLiteral("DebitMemo"), QStringLiteral("AmountApplied"), true};
    default:
        throw Exception(QStringLiteral("Source kind not supported!"));
    }
}

// The invoice's own words for being settled beyond its total.
QString overApplied(int sourceKind, const QString& ref, Money total, Money paid, Money discount) {
    if (settledTable(sourceKind).memo)
        return QStringLiteral("Amount applied is greater than Total!");
    const QString noun = sourceKind == SourceKind::SalesInvoice
                             ? QStringLiteral("Sales invoice ")
                             : QStringLiteral("Purchase invoice ");
    return noun + ref + QStringLiteral(", amount paid (") + paid.toString(2) +
           QStringLiteral(") + discount (") + discount.toString(2) +
           QStringLiteral(") is greater than total (") + total.toString(2) + QStringLiteral(") !");
}

} // namespace

QString TSettlementPosting::TableOf(int sourceKind) { return settledTable(sourceKind).table; }

bool TSettlementPosting::IsSettledKind(int sourceKind) {
    return sourceKind == SourceKind::SalesInvoice || sourceKind == SourceKind::PurchaseInvoice ||
           sourceKind == SourceKind::CreditMemo || sourceKind == SourceKind::DebitMemo;
}

TSettlementPosting::TSettlementPosting(TBusinessObject& document) : document_(document) {
    document_.AddPostingPart(*this);
}

void TSettlementPosting::Start() {
    deltas_.clear();
    active_ = false;
}

// Memo lines carry the credit consumed as negative values; the memo's own
// applied amount and discount rise by their opposite.
void TSettlementPosting::add(int sourceKind, int sourceId, Money discount, Money payment,
                             int sign) {
    active_ = true;
    const bool memo = settledTable(sourceKind).memo;
    if (memo) {
        discount = -discount;
        payment = -payment;
    }
    if (discount < Money() || payment < Money())
        throw Exception(memo ? QStringLiteral("A memo's application must be a negative value!")
                             : QStringLiteral("An invoice's application must be a positive value!"));
    Delta& d = deltas_[{sourceKind, sourceId}];
    d.discount += sign > 0 ? discount : -discount;
    d.payment += sign > 0 ? payment : -payment;
}

void TSettlementPosting::Release(int sourceKind, int sourceId, Money discount, Money payment) {
    add(sourceKind, sourceId, discount, payment, -1);
}

void TSettlementPosting::Apply(int sourceKind, int sourceId, Money discount, Money payment) {
    add(sourceKind, sourceId, discount, payment, +1);
}

void TSettlementPosting::Plan() {
    // What nets to nothing is not touched (an unchanged line re-saved).
    std::erase_if(deltas_, [](const auto& entry) {
        return entry.second.discount.isZero() && entry.second.payment.isZero();
    });
}

void TSettlementPosting::Write() {
    if (!active_)
        return;
    active_ = false;
    writeAll();
}

void TSettlementPosting::PlanDelete() { Plan(); }

void TSettlementPosting::WriteDelete() { Write(); }

void TSettlementPosting::writeAll() {
    const int waitMs = dmApp->LockAttempts;
    for (const auto& [key, delta] : deltas_) { // ascending kind, then Id
        const auto [sourceKind, id] = key;
        const SettledTable t = settledTable(sourceKind);
        db::Statement& q = sql_.get(
            QStringLiteral(
                "update %1 set %2 = coalesce(%2, 0) + :Paid, Discount = coalesce(Discount, 0) + "
                ":Disc, IsClosed = case when abs(Total - coalesce(%2, 0) - :Paid - "
                "coalesce(Discount, 0) - :Disc) < 0.005 then 'T' else 'F' end, Version = "
                "Version + 1 where Id = :Id returning Ref, Total, %2, Discount")
                .arg(t.table, t.applied));
        q.setParam(u"Paid", QVariant::fromValue(delta.payment));
        q.setParam(u"Disc", QVariant::fromValue(delta.discount));
        q.setParam(u"Id", id);
        QElapsedTimer waited;
        waited.start();
        try {
            if (q.execute(dmApp->Tr()) != 1)
                throw ERecordNotFound(
                    QStringLiteral("%1 Id %2: Record not found!").arg(t.table).arg(id));
        } catch (const db::DbError& e) {
            if (!e.isLockConflict())
                throw;
            // Changed by a save that committed while this one waited: what it
            // settled was planned on figures that no longer hold.
            throw Exception(waited.elapsed() < waitMs ? Msg::ChangedByAnother : Msg::RecordLocked);
        }
        const Money total = MoneyOf(q.value(1));
        const Money applied = MoneyOf(q.value(2));
        const Money discount = MoneyOf(q.value(3));
        if (RoundMoney(total - applied - discount) < Money())
            throw Exception(
                overApplied(sourceKind, q.value(0).toString().trimmed(), total, applied, discount));
        if (applied < Money() || discount < Money())
            throw Exception(Msg::ChangedByAnother);
    }
    deltas_.clear();
}

Money EarlyPaymentDiscount(Money amountDue, double discountPerc, const QDate& discountDate,
                           const QDate& paid) {
    if (!discountDate.isValid() || !paid.isValid() || paid > discountDate || discountPerc == 0 ||
        amountDue <= Money())
        return Money();
    return RoundMoney(amountDue.times(discountPerc / 100.0));
}

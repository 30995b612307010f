/*
 * Adds a payment or discount to one invoice row and keeps its closed flag in line with what is
 * left open. Each add posts the new amount first, then UpdateIsClosed recomputes the open balance,
 * refuses a negative one with a message naming the invoice, and posts IsClosed.
 */
#include "invoicing/dmTradeInv.h"

#include "core/Exceptions.h"
#include "util/Rounding.h"

namespace {
// A null column counts as zero.
Money moneyValue(const QVariant& v) {
    return v.isNull() ? Money() : v.value<Money>();
}
} // namespace

void TdmTradeInv::AddAmountPaid(Money amount) {
    SetValue(u"AmountPaid", QVariant::fromValue(moneyValue(Value(u"AmountPaid")) + amount));
    Post();
    UpdateIsClosed();
}

void TdmTradeInv::AddDiscount(Money amount) {
    SetValue(u"Discount", QVariant::fromValue(moneyValue(Value(u"Discount")) + amount));
    Post();
    UpdateIsClosed();
}

void TdmTradeInv::UpdateIsClosed() {
    const Money total = moneyValue(Value(u"Total"));
    const Money paid = moneyValue(Value(u"AmountPaid"));
    const Money discount = moneyValue(Value(u"Discount"));
    // Total 100.00, AmountPaid 98.00 and Discount 2.00 leave 0 and close the invoice; a payment of
    // 99.00 with the same discount leaves -1.00 and is refused.
    const Money open = RoundMoney(total - paid - discount);
    if (open < Money())
        throw Exception(noun_ + Value(u"Ref").toString() + QStringLiteral(", amount paid (") +
                        paid.toString(2) + QStringLiteral(") + discount (") + discount.toString(2) +
                        QStringLiteral(") is greater than total (") + total.toString(2) +
                        QStringLiteral(") !"));
    // Any amount still open reopens a row that was closed.
    SetValue(u"IsClosed", open.isZero() ? QStringLiteral("T") : QStringLiteral("F"));
    Post();
}

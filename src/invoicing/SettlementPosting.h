#pragma once

#include "framework/Settlement.h"
#include "util/Money.h"

#include <QDate>
#include <QString>

class TBusinessObject;

// The money settlement of a payment or memo: the amounts and discounts it
// applies to open invoices and memos, as deltas on their applied amount and
// discount (see TSettlement). Values are as the document's lines carry them:
// positive against invoices, negative against memos (the credit consumed).
// A settled document closes exactly when nothing is left open; its version
// rises with each change. A document settled beyond its total is refused
// with its own message.
class TSettlementPosting : public TSettlement {
public:
    explicit TSettlementPosting(TBusinessObject& document);

    void Release(int sourceKind, int sourceId, Money discount, Money payment);
    void Apply(int sourceKind, int sourceId, Money discount, Money payment);

    // The source kinds a settlement can apply to: sales and purchase
    // invoices, credit and debit memos.
    static bool IsSettledKind(int sourceKind);
    // The table of a settled document ("Source kind not supported!" for
    // another kind).
    static QString TableOf(int sourceKind);
    // A settled document's own words for being settled beyond its total.
    static QString OverApplied(int sourceKind, const QString& ref, Money total, Money applied,
                               Money discount);

private:
    void add(int sourceKind, int sourceId, Money discount, Money payment, int sign);
};

// The early-payment discount of an amount due paid on `paid`: its terms'
// percentage of the amount, rounded to the cent, while the payment is on or
// before the discount date; nothing after it or without a date.
Money EarlyPaymentDiscount(Money amountDue, double discountPerc, const QDate& discountDate,
                           const QDate& paid);

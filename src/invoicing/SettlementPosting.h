#pragma once

#include "core/StatementCache.h"
#include "framework/PostingPart.h"
#include "util/Money.h"

#include <QDate>
#include <QString>

#include <map>
#include <utility>

class TBusinessObject;

// The settlement part of a payment or memo: the amounts and discounts it
// applies to open invoices and memos. The document states, in BuildPosting,
// what its stored lines had applied (Release, the values as loaded) and
// what its lines apply now (Apply), and in BuildDeletion what a delete
// releases. Values are as the document's lines carry them: positive against
// invoices, negative against memos (the credit consumed).
//
// Plan nets both per settled document; Write changes each settled document
// once, in ascending (source kind, Id) order after the document's own row:
// its applied amount, its discount, its closed flag (closed exactly when
// nothing is left open) and its version, in one statement that also returns
// what the document now holds. A document settled beyond its total is
// refused inside the transaction with its own message, so nothing is ever
// over-applied; one changed by another workstation's save that committed
// while this one waited gives the version message.
class TSettlementPosting : public TPostingPart {
public:
    explicit TSettlementPosting(TBusinessObject& document);

    void Release(int sourceKind, int sourceId, Money discount, Money payment);
    void Apply(int sourceKind, int sourceId, Money discount, Money payment);

    void Start() override;
    void Plan() override;
    void Write() override;
    void PlanDelete() override;
    void WriteDelete() override;

    // The source kinds a settlement can apply to: sales and purchase
    // invoices, credit and debit memos.
    static bool IsSettledKind(int sourceKind);
    // The table of a settled document ("Source kind not supported!" for
    // another kind).
    static QString TableOf(int sourceKind);

private:
    struct Delta {
        Money discount;
        Money payment;
    };
    using Key = std::pair<int, int>; // source kind, Id

    void add(int sourceKind, int sourceId, Money discount, Money payment, int sign);
    void writeAll();

    TBusinessObject& document_;
    std::map<Key, Delta> deltas_;
    bool active_ = false;
    StatementCache sql_;
};

// The early-payment discount of an amount due paid on `paid`: its terms'
// percentage of the amount, rounded to the cent, while the payment is on or
// before the discount date; nothing after it or without a date.
Money EarlyPaymentDiscount(Money amountDue, double discountPerc, const QDate& discountDate,
                           const QDate& paid);

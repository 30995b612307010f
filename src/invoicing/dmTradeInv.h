#pragma once

#include "core/dmCommon.h"
#include "util/Money.h"

// One invoice row as the settling documents (receipts, disbursements) change
// it: the amount paid, the early-payment discount and the closed flag. The
// row is locked inside the settling document's transaction (Open).
class TdmTradeInv : public TdmCommon {
public:
    void Open(int id) { LockRecord(id, false); }

    // AmountPaid += amount, then UpdateIsClosed.
    void AddAmountPaid(Money amount);
    // Discount += amount, then UpdateIsClosed.
    void AddDiscount(Money amount);
    // IsClosed := "T" when nothing is left open, else "F"; settled beyond
    // the total is refused.
    void UpdateIsClosed();

protected:
    TdmTradeInv(const QString& table, QString noun) : TdmCommon(table), noun_(std::move(noun)) {}

private:
    QString noun_;
};

class TdmSalesInv : public TdmTradeInv {
public:
    TdmSalesInv() : TdmTradeInv(QStringLiteral("SalesInv"), QStringLiteral("Sales invoice ")) {}
};

class TdmPurcInv : public TdmTradeInv {
public:
    TdmPurcInv() : TdmTradeInv(QStringLiteral("PurcInv"), QStringLiteral("Purchase invoice ")) {}
};

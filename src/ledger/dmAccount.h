#pragma once

#include "core/dmCommon.h"
#include "util/Money.h"

// A balance-carrying record (a GL account, a customer, a vendor, an item),
// locked through the locked-record updater and changed in its normal sign.
// The row must be locked (LockRecord) before it is changed.
class TdmAccount : public TdmCommon {
public:
    using TdmCommon::TdmCommon;

    virtual bool IsDebitBalance() = 0;
    // AddDebit of -amount.
    virtual void AddCredit(Money amount);
    // Debit-normal: Balance += amount; credit-normal: Balance -= amount. Posts the row.
    virtual void AddDebit(Money amount);
    // Balance += amount, whatever the side. Posts the row.
    virtual void AddToBalance(Money amount);
    // The locked row's Balance (0 when it is empty).
    virtual Money GetBalance();

protected:
    void SetBalance(Money balance);
};

// The balance record of a sub-ledger table (CustAcct, VendAcct, ItemAcct)
// with its fixed normal side.
class TdmSubLedgerAcct : public TdmAccount {
public:
    TdmSubLedgerAcct(const QString& tableName, bool debitNormal)
        : TdmAccount(tableName), debitNormal_(debitNormal) {}

    bool IsDebitBalance() override { return debitNormal_; }

private:
    bool debitNormal_;
};

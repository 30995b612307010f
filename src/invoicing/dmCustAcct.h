#pragma once

#include "ledger/dmAccount.h"

// A customer's row for the posting documents: its balance (debit-normal) and
// its credit limit.
class TdmCustAcct : public TdmSubLedgerAcct {
public:
    TdmCustAcct() : TdmSubLedgerAcct(QStringLiteral("CustAcct"), true) {}

    // Locks and reads the balance and the limit in one statement.
    void LockRecord(int id, bool bumpVersion) override {
        LockAndReturn(id, bumpVersion,
                      {QStringLiteral("Id"), QStringLiteral("Balance"), QStringLiteral("CreditLimit")});
    }

    Money GetCreditLimit() const { return Value(u"CreditLimit").value<Money>(); }
};

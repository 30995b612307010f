#pragma once

#include "ledger/dmAccount.h"

// A customer's row for the posting documents: its balance (debit-normal) and
// its credit limit.
class TdmCustAcct : public TdmSubLedgerAcct {
public:
    TdmCustAcct() : TdmSubLedgerAcct(QStringLiteral("CustAcct"), true) {}

    Money GetCreditLimit() const { return Value(u"CreditLimit").value<Money>(); }
};

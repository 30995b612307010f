#pragma once

#include "core/StatementCache.h"
#include "util/Money.h"

#include <QDate>

// The balance of one account as of a date, from the beginning of the data
// through the date: monthly summaries up to the freeze boundary, ledger lines
// (or stock movements) after it. Used by the account journals and customer
// statements for their opening balances.
class TdmBalAsOf {
public:
    struct TBalance {
        Money Debit;
        Money Credit;
        double Qty = 0; // items only
    };

    // AccountKind 0: a GL account's lines by AccountId. 1 or 2: a customer's or
    // vendor's lines by AccountKind and SubAccountId. 3: an item's stock
    // movements: Debit = the cost of goods of receipts (kinds 0 and 3), Credit
    // = minus the cost of goods of every issue (kinds 1, 2 and 4), Qty = the
    // quantities of all. Any other kind: "Kind not supported!".
    // Reads in the caller's transaction (dmApp's by default).
    TBalance BalanceAsOf(int accountKind, int id, QDate date);

private:
    StatementCache sql_;
};

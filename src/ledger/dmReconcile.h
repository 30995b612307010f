#pragma once

#include "core/StatementCache.h"
#include "framework/DataSet.h"
#include "util/Money.h"

// Bank reconciliation: the uncleared ledger lines of a bank account, ticked
// against the statement's ending balance; applying marks the ticked lines
// cleared (they then make up the opening balance and protect their
// transactions from being replaced or deleted).
//
// Table holds one row: BankAcctId (changing it reads everything again),
// BankAcctName, OpeningBal (debits less credits of the cleared lines),
// EndingBal (typed), AmountCleared (the ticked lines' debits less credits)
// and the calculated Difference. tblLine holds the uncleared lines by date:
// MasterId, LineNo_, Version, Date_, Remark (payment method and reference),
// Debit ("Receipt"), Credit ("Payment"), Cleared ("Clr", "T"/"F", the only
// field typed into), SourceKind, SourceId, UpdateStatus (1 once ticked or
// unticked).
class TdmReconcile {
public:
    TdmReconcile();
    ~TdmReconcile();
    TdmReconcile(const TdmReconcile&) = delete;
    TdmReconcile& operator=(const TdmReconcile&) = delete;

    DataSet Table;
    DataSet tblLine;

    void SetBankAccount(int glAcctId);
    // Reads the account's opening balance and uncleared lines; the ending
    // balance and the ticks start from nothing.
    void LoadReconcile();
    void SumCleared();
    void SetAllCleared(bool cleared);
    Money Difference();
    // Marks the ticked lines cleared in one transaction, each under the
    // version it was read with, then reads again. Refused while the
    // difference is not zero ("Difference is not equal to zero!") or
    // without the Run right on "Reconcile"; a line changed meanwhile
    // clears none ("Cannot update record because it has been changed or
    // deleted by another user!").
    void ApplyReconcile();

private:
    int summing_ = 0;
    StatementCache sql_;
};

#pragma once

#include "core/StatementCache.h"
#include "framework/DataSet.h"
#include "ledger/BankStatement.h"
#include "util/Money.h"

#include <QDate>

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
    // Lines dated after the statement's date are left out (an invalid date:
    // none); takes effect at the next LoadReconcile.
    void SetStatementDate(QDate date) { statementDate_ = date; }

    // A statement line and the uncleared ledger lines (tblLine record
    // numbers) it may be: Matched ticks its one line; Ambiguous leaves
    // several of the same amount on near dates to the user; Unmatched has
    // none (bank charges, interest: a document to enter).
    struct TMatch {
        enum Kind { Matched, Ambiguous, Unmatched };
        TStatementLine Line;
        Kind Result = Unmatched;
        QList<int> Rows;
    };
    // Matches by amount (debit less credit equals the statement's signed
    // amount) and date (at most `days` apart), each ledger line to one
    // statement line at the most; ticks the matched lines.
    QList<TMatch> MatchStatement(const QList<TStatementLine>& lines, int days = 3);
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
    // Ticks or unticks the current line (written when applied).
    void markCurrent(bool cleared);
    int summing_ = 0;
    QDate statementDate_;
    StatementCache sql_;
};

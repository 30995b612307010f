#pragma once

#include "core/StatementCache.h"
#include "core/db/Row.h"
#include "framework/DataSet.h"
#include "ledger/BankStatement.h"
#include "util/Money.h"

#include <QDate>
#include <QDateTime>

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
    // numbers) it may be: the same amount (debit less credit equals the
    // statement's exact signed amount) at most `days` apart. Matched when the
    // two are each other's only candidate (the ledger line is then ticked);
    // Ambiguous when the statement line has several candidates or its one
    // candidate fits other statement lines too (Rivals: their line numbers,
    // the first few); Unmatched with none (bank charges, interest: a
    // document to enter). Lines ticked already are no candidates. Linear in
    // the two lists: the ledger lines are indexed by amount, dates sorted.
    struct TMatch {
        enum Kind { Matched, Ambiguous, Unmatched };
        TStatementLine Line;
        Kind Result = Unmatched;
        QList<int> Rows;
        QList<int> Rivals;
    };
    static constexpr int kRivalsShown = 5;
    QList<TMatch> MatchStatement(const QList<TStatementLine>& lines, int days = 3);
    // Reads the account's opening balance and uncleared lines; the ending
    // balance and the ticks start from nothing.
    void LoadReconcile();
    // Reads the lines again keeping the user's work: the ticks of lines
    // still uncleared and unchanged, and the ending balance; then the
    // statement lines not matched yet (Pending) are matched again, so a
    // document entered for one of them is ticked. Gives those matches.
    QList<TMatch> Reload();
    // The statement lines of the last match that were not ticked, cleared
    // with a change of bank account.
    const QList<TStatementLine>& Pending() const { return pending_; }
    void SumCleared();
    void SetAllCleared(bool cleared);
    Money Difference();
    // Marks the ticked lines cleared in one transaction, each under the
    // version it was read with, keeps the reconciliation on record
    // (Reconciliation: account, statement date, balances, who and when;
    // ReconciliationLine: the lines it cleared), then reads again; gives the
    // number of lines cleared. Refused while the difference is not zero
    // ("Difference is not equal to zero!") or without the Run right on
    // "Reconcile"; a line changed meanwhile clears none and records nothing
    // ("Cannot update record because it has been changed or deleted by
    // another user!").
    int ApplyReconcile();
    // The lines ticked now.
    int TickedCount();
    QDate StatementDate() const { return statementDate_; }

    // The reconciliations applied to a bank account, the latest first.
    struct TRecord {
        int Id = 0;
        QDate StatementDate;
        Money EndingBal;
        int LineCount = 0;
        QDateTime Applied;
        QString UserId;
    };
    static QList<TRecord> History(int glAcctId);
    // One applied reconciliation as its report reads it: the record with the
    // account's name (none when there is no such Id), and the lines it
    // cleared by date.
    static QVector<db::Row> RecordRows(int id);
    static QVector<db::Row> RecordLineRows(int id);

private:
    // Ticks or unticks the current line (written when applied).
    void markCurrent(bool cleared);
    int summing_ = 0;
    QDate statementDate_;
    QList<TStatementLine> pending_;
    int days_ = 3;
    StatementCache sql_;
};

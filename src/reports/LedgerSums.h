#pragma once

#include "util/Money.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>

#include <optional>

namespace db {
class Transaction;
}
class StatementCache;

struct TDebitCredit {
    Money Debit;
    Money Credit;
    TDebitCredit& operator+=(const TDebitCredit& o) {
        Debit += o.Debit;
        Credit += o.Credit;
        return *this;
    }
    TDebitCredit& operator-=(const TDebitCredit& o) {
        Debit -= o.Debit;
        Credit -= o.Credit;
        return *this;
    }
};

// Debit and credit sums per GL account (AccountId).
using TAccountSums = QHash<int, TDebitCredit>;

// The last day of a month on or before the date.
QDate LastMonthEndOnOrBefore(QDate date);

// Where the monthly summaries end for a balance as of `asOf`: nothing without
// a freeze date; else the last month end on or before the freeze date, but
// never after the last month end on or before `asOf`.
std::optional<QDate> SummaryBoundary(QDate freezeDate, QDate asOf);

// Which rows a statement reads for a date or a period: the summary months
// (TransLineSum rows with SummaryFrom <= FromDate and ToDate <= SummaryTo),
// the whole months of the accounts' monthly totals (AcctMonthTotal, months
// starting in [Totals->From, Totals->To]), and up to two ranges of days,
// each [from, to] inclusive, read from the ledger lines by their
// transaction's date or, with DayTotals, from the accounts' daily totals
// (AcctDayTotal).
struct TSumPlan {
    struct Range {
        QDate From; // null: from the beginning
        QDate To;
    };
    std::optional<Range> Summary; // Summary->From null: every month from the first
    std::optional<Range> Totals;  // Totals->From null: every month from the first
    std::optional<Range> Head;
    std::optional<Range> Tail;
    bool DayTotals = false;
};

// Balance as of a date: summary months up to the boundary, lines after it.
TSumPlan PlanAsOf(QDate freezeDate, QDate asOf);
// A period of the profit and loss statement: whole summary months inside it,
// the lines of the head before the first whole month and of the tail after the
// boundary. From later than To: "From Date is later than To Date!".
TSumPlan PlanPeriod(QDate freezeDate, QDate from, QDate to);
// The same sums read from the totals of the GL accounts: the whole months
// among the plan's lines from the monthly totals, the part-months at the ends
// from the daily ones. For sums per GL account only (the totals hold no
// sub-accounts).
TSumPlan WithAccountTotals(TSumPlan plan);

// Reads the sums of a plan from the ledger in the given transaction, one
// grouped query per source for all accounts at once.
class TLedgerSums {
public:
    TLedgerSums(db::Transaction& tr, StatementCache& sql) : tr_(tr), sql_(sql) {}

    // Protect.FreezeDate as this transaction sees it; null when not set.
    QDate FreezeDate();

    // Every GL account's sums under the plan.
    TAccountSums Read(const TSumPlan& plan);
    // The closing entries (transactions of Kind 1) dated from..to, per account.
    TAccountSums ReadClosing(QDate from, QDate to);

    // One GL account under the plan, read from its monthly and daily
    // totals.
    TDebitCredit ReadAccount(const TSumPlan& plan, int accountId);
    // One sub-ledger record (customer 1, vendor 2) under the plan.
    TDebitCredit ReadSubAccount(const TSumPlan& plan, int accountKind, int subAccountId);
    // One item's stock movements under the plan: sums of Cog and Qty per
    // movement kind.
    struct TItemSums {
        QHash<int, Money> Cog;
        QHash<int, double> Qty;
    };
    TItemSums ReadItem(const TSumPlan& plan, int itemId);

private:
    // The sums of the summary rows and of the sub-ledger lines (alias l) that
    // meet `condition`.
    TDebitCredit readOne(const TSumPlan& plan, const QString& condition, const QVariantMap& params);
    void addLines(TAccountSums& sums, const TSumPlan::Range& range, bool closingOnly);

    db::Transaction& tr_;
    StatementCache& sql_;
};

#pragma once

#include "util/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

namespace db {
class Database;
class Statement;
class Transaction;
} // namespace db
class StatementCache;

// The monthly and daily totals of the ledger: per posting GL account the sums
// of the debits and of the credits of its lines, per calendar month (table
// AcctMonthTotal, keyed by the month's first day) and per day (AcctDayTotal).
// Every save of a ledger transaction changes both in the same database
// transaction as its lines, so the statements read whole months from the
// monthly totals and the part-months at the ends of a range from the daily
// ones, never the lines themselves.
//
// A row is created by the first line of its account and month (or day) and
// stays (at zero when every line has gone); rows are only ever changed by
// differences.
class TMonthTotals {
public:
    // The first day of the month a date falls in: the key of its totals.
    static QDate MonthOf(QDate date) { return QDate(date.year(), date.month(), 1); }

    // What one save changes: signed debit and credit differences per
    // (account, day); the months are summed from the days when written.
    struct TChange {
        Money Debit;
        Money Credit;
        bool IsZero() const { return Debit.isZero() && Credit.isZero(); }
        TChange& operator+=(const TChange& o) {
            Debit += o.Debit;
            Credit += o.Credit;
            return *this;
        }
    };
    using TChanges = std::map<std::pair<int, qint64>, TChange>; // (AccountId, julian day)

    static void Add(TChanges& changes, int accountId, QDate date, Money debit, Money credit);

    // Writes the changes inside the caller's write transaction, each row
    // once: the monthly rows in key order (account, then month), then the
    // daily rows (account, then day); a row that nets to zero is not touched.
    // Each is one update of the row, or the insert of a row that is not there
    // yet. A row that another transaction holds is waited for
    // (RetryWhileLocked); a row another transaction inserted first is
    // updated instead.
    static void Write(const TChanges& changes, StatementCache& sql, db::Transaction& tr);

    // The same rows for a block that also does other work (the ledger's
    // balances): the months' rows (summed from the days) before the days',
    // those that net to zero left out; a table is 0 for the months, 1 for
    // the days.
    struct TRow {
        int Table;
        int AccountId;
        qint64 Day; // Julian day: the month's first for a month
        TChange Change;
    };
    static std::vector<TRow> Rows(const TChanges& changes);
    // Writes such rows as Write(changes) does, in blocks of their own.
    static void Write(const std::vector<TRow>& rows, StatementCache& sql, db::Transaction& tr);
    // The declarations, statements and marker names, in order, of `rows` rows
    // of an execute block, every marker's name starting with `prefix`; a
    // row's markers are five. (The ledger's balances build their part of a
    // block in the same shape.)
    struct TBlockPart {
        QStringList Inputs, Body, Names;
    };
    static TBlockPart BlockPart(int rows, const QString& prefix);
    // Binds rows [from, from + count) to the markers from firstMarker on.
    static void Bind(db::Statement& block, int firstMarker, const std::vector<TRow>& rows,
                     size_t from, int count);
    // Runs a block that writes totals: again whole after a lock (for up to
    // waitMs), or after losing the insert of a row to another transaction.
    static void Run(db::Statement& block, db::Transaction& tr, int waitMs);

    // Which totals a range of dates is read from.
    enum class TPeriod { Months, Days };
    // Every account's sums over the months (days) starting in [:FromDate,
    // :ToDate) (without :FromDate when fromTheBeginning): "AccountId, Debit,
    // Credit" rows; with oneAccount only those of :AccountId, as "Debit,
    // Credit".
    static QString SumsSql(TPeriod period, bool fromTheBeginning, bool oneAccount = false);

    // Empties the totals and builds them again from the ledger lines, in the
    // given write transaction.
    static void Rebuild(db::Database& db, db::Transaction& tr);
    // The same for the days on or before `through` and the months that start
    // on or before it, from the lines dated then (after a condense only the
    // opening entries'): read by the transactions' date index, so that the
    // work and the memory follow those lines, not the whole ledger.
    static void RebuildThrough(db::Database& db, db::Transaction& tr, QDate through);

    // Every (account, month) and (account, day) whose totals differ from the
    // sums of its lines, as readable lines (empty when all agree).
    static QStringList Check(db::Database& db, db::Transaction& tr);

    // Brings a data file made before the totals were kept up to date: the
    // tables, their rows from the lines, and the index the period queries
    // walk (transactions by kind and date). Nothing happens on a file that
    // has them. Runs in transactions of its own.
    static void UpgradeDataFile(db::Database& db);
};

#pragma once

#include "util/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <utility>

namespace db {
class Database;
class Transaction;
} // namespace db
class StatementCache;

// The monthly totals of the ledger: per posting GL account and calendar month
// the sums of the debits and of the credits of that month's lines (table
// AcctMonthTotal, one row per account and month, keyed by the month's first
// day). Every save of a ledger transaction changes them in the same database
// transaction as its lines, so the statements read whole months from here and
// only the part-months at the ends of a range from the lines.
//
// A row is created by the first line of its account and month and stays (at
// zero when every line has gone); rows are only ever changed by differences.
class TMonthTotals {
public:
    // The first day of the month a date falls in: the key of its totals.
    static QDate MonthOf(QDate date) { return QDate(date.year(), date.month(), 1); }

    // What one save changes: signed debit and credit differences per
    // (account, month), each row written once.
    struct TChange {
        Money Debit;
        Money Credit;
        bool IsZero() const { return Debit.isZero() && Credit.isZero(); }
    };
    using TChanges = std::map<std::pair<int, qint64>, TChange>; // (AccountId, julian day of month)

    static void Add(TChanges& changes, int accountId, QDate date, Money debit, Money credit);

    // Writes the changes in key order (account, then month) inside the
    // caller's write transaction: one update of the row, or the insert of a
    // row that is not there yet. A row that another transaction holds is
    // waited for (RetryWhileLocked); a row another transaction inserted first
    // is updated instead.
    static void Write(const TChanges& changes, StatementCache& sql, db::Transaction& tr);

    // Every account's sums over the months starting in [:FromDate, :ToDate)
    // (without :FromDate when fromTheBeginning): "AccountId, Debit, Credit"
    // rows; with oneAccount only those of :AccountId, as "Debit, Credit".
    static QString SumsSql(bool fromTheBeginning, bool oneAccount = false);

    // Empties the totals and builds them again from the ledger lines, in the
    // given write transaction.
    static void Rebuild(db::Database& db, db::Transaction& tr);

    // Every (account, month) whose totals differ from the sums of its lines,
    // as readable lines (empty when all agree).
    static QStringList Check(db::Database& db, db::Transaction& tr);

    // Brings a data file made before the totals were kept up to date: the
    // table, its rows from the lines, and the index the period queries walk
    // (transactions by kind and date). Nothing happens on a file that has
    // them. Runs in transactions of its own.
    static void UpgradeDataFile(db::Database& db);
};

/*
 * Keeps the engine's index selectivities current. Staleness looks for active user indexes with
 * selectivity 0 on tables that now hold rows. It also compares the sum of all user sequence values
 * with the sum stored in the Maintenance row at the last recompute. When either check gives a
 * reason, Recompute runs SET STATISTICS INDEX on every user index in one read-write transaction,
 * then stores a fresh total, and each check runs in its own short read-only transaction. A
 * per-thread switch lets a command skip the check at opening, and the note of the last opening is
 * kept per thread.
 */
#include "core/IndexStatistics.h"

#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/Row.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Statement.h"

#include <QDateTime>

#include <functional>

namespace IndexStatistics {

namespace {

// Name of the single Maintenance row this step reads and writes, passed as the Name parameter in
// both queries.
const QString kStep = QStringLiteral("IndexStatistics");

// Growth that makes the statistics out of date: more record ids drawn since
// the last recompute than there were then, and at least this many.
constexpr qint64 kMinGrowth = 1000;

// Doubles any embedded double quote and wraps the name, so mixed-case or odd identifiers are used
// exactly as stored: ab"c becomes "ab""c".
QString quoted(const QString& name) {
    return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
}

// Prefers the engine's message of a DbError over what(); simplified() folds multi-line engine
// messages into one line for Result entries and log notes.
QString messageOf(const std::exception& e) {
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message().simplified();
    return QString::fromUtf8(e.what()).simplified();
}

// If work throws, the transaction is not committed and its destructor rolls it back while the
// exception passes on to the caller.
template <class T> T readOnly(db::Database& db, const std::function<T(db::Transaction&)>& work) {
    db::Transaction tr(db);
    tr.start(db::Transaction::Mode::ReadOnly);
    T result = work(tr);
    tr.commit();
    return result;
}

// Reads the NAME column of every row, so each query given here must alias its result as name; an
// unquoted alias is upper-cased by the engine.
QStringList column(db::Database& db, db::Transaction& tr, const QString& sql) {
    QStringList values;
    for (const db::Row& r : db::selectRows(db, tr, sql))
        values << r.value(u"NAME").toString();
    return values;
}

// System indexes are left out; a null rdb$system_flag counts as a user index.
QStringList userIndexes(db::Database& db, db::Transaction& tr) {
    return column(db, tr,
                  QStringLiteral("select trim(rdb$index_name) as name from rdb$indices where "
                                 "coalesce(rdb$system_flag, 0) = 0 order by rdb$index_name"));
}

// The sum of the values of the record-id sequences: it only grows, by one
// for each record id drawn.
qint64 idTotal(db::Database& db, db::Transaction& tr) {
    const QStringList sequences =
        column(db, tr,
               QStringLiteral("select trim(rdb$generator_name) as name from rdb$generators where "
                              "coalesce(rdb$system_flag, 0) = 0"));
    // No user sequences: the total is 0, rather than running a select with an empty expression.
    if (sequences.isEmpty())
        return 0;
    QStringList terms;
    // gen_id(x, 0) reads a sequence without advancing it; with sequences A and B the query becomes
    // select gen_id("A", 0)+gen_id("B", 0) as total from rdb$database.
    for (const QString& s : sequences)
        terms << QStringLiteral("gen_id(%1, 0)").arg(quoted(s));
    const auto rows = db::selectRows(
        db, tr, QStringLiteral("select %1 as total from rdb$database").arg(terms.join(u'+')));
    return rows.isEmpty() ? 0 : rows.first().value(u"TOTAL").toLongLong();
}

// Looks the table up in the system catalogue, so a file made before the table existed is read
// without an error.
bool hasMaintenanceTable(db::Database& db, db::Transaction& tr) {
    return !db::selectRows(db, tr,
                           QStringLiteral("select 1 from rdb$relations where rdb$relation_name = "
                                          "'MAINTENANCE'"))
                .isEmpty();
}

// The record-id total recorded at the last recompute; -1 when none is.
qint64 recordedTotal(db::Database& db, db::Transaction& tr) {
    // A file without the table gives the same answer as a missing row or a null IdTotal: no
    // record.
    if (!hasMaintenanceTable(db, tr))
        return -1;
    const auto rows =
        db::selectRows(db, tr, QStringLiteral("select IdTotal from Maintenance where Name = :Name"),
                       {{QStringLiteral("Name"), kStep}});
    if (rows.isEmpty() || rows.first().value(u"IdTotal").isNull())
        return -1;
    return rows.first().value(u"IdTotal").toLongLong();
}

// Update or insert matching Name keeps one row for this step, holding the current local time and
// the given total, written in its own read-write transaction.
void record(db::Database& db, qint64 total) {
    db::RunInTransaction(db, [&](db::Transaction& tr) {
        db::exec(db, tr,
                 QStringLiteral("update or insert into Maintenance (Name, LastDone, IdTotal) "
                                "values (:Name, :LastDone, :IdTotal) matching (Name)"),
                 {{QStringLiteral("Name"), kStep},
                  {QStringLiteral("LastDone"), QDateTime::currentDateTime()},
                  {QStringLiteral("IdTotal"), total}});
    });
}

// The tables that hold rows while one of their indexes has selectivity 0.
QStringList tablesWithEmptyStatistics(db::Database& db, db::Transaction& tr) {
    // Candidates are distinct tables with an active user index whose selectivity is 0 or null;
    // inactive indexes are skipped.
    const QStringList candidates =
        column(db, tr,
               QStringLiteral("select distinct trim(rdb$relation_name) as name from rdb$indices "
                              "where coalesce(rdb$system_flag, 0) = 0 and "
                              "coalesce(rdb$statistics, 0) = 0 and coalesce(rdb$index_inactive, "
                              "0) = 0"));
    if (candidates.isEmpty())
        return {};
    // One statement for all of them: a probe of one row per table.
    QStringList probes;
    // Each probe yields the table's name only when the table has at least one row. The name goes
    // in as a string literal with single quotes doubled, and the table as a quoted identifier.
    for (const QString& t : candidates)
        probes << QStringLiteral("select cast('%1' as varchar(63)) as name from rdb$database "
                                 "where exists (select 1 from %2)")
                      .arg(QString(t).replace(u'\'', QLatin1String("''")), quoted(t));
    // For candidates T1 and T2 the two probes are joined by union all, and the result is just T2
    // when only T2 holds rows.
    return column(db, tr, probes.join(QLatin1String(" union all ")));
}

} // namespace

void CreateMaintenanceTable(db::Database& db) {
    try {
        // Checks first in a read-only transaction so a file that already has the table is left
        // untouched; a failure in either step is swallowed by the catch below.
        if (readOnly<bool>(db, [&](db::Transaction& tr) { return hasMaintenanceTable(db, tr); }))
            return;
        db::RunInTransaction(db, [&](db::Transaction& tr) {
            db::exec(db, tr,
                     QStringLiteral("create table Maintenance (Name varchar(31) not null, "
                                    "LastDone timestamp, IdTotal bigint, constraint "
                                    "PK_Maintenance primary key (Name))"));
        });
    } catch (const std::exception&) {
        // A user without the right to change the layout still opens the file.
    }
}

Result Recompute(db::Database& db) {
    Result result;
    // The index list is read in its own read-only transaction, and an error there propagates to
    // the caller.
    const QStringList indexes =
        readOnly<QStringList>(db, [&](db::Transaction& tr) { return userIndexes(db, tr); });
    // One transaction for all (a commit each would wait for the disk each
    // time); a statement that fails is undone alone and the others stay.
    db::RunInTransaction(db, [&](db::Transaction& tr) {
        // Each failure is caught inside the loop, so the transaction carries on and commits the
        // indexes that succeeded; failed gets one entry per index that did not.
        for (const QString& index : indexes) {
            try {
                db::exec(db, tr, QStringLiteral("set statistics index %1").arg(quoted(index)));
                ++result.recomputed;
            } catch (const std::exception& e) {
                result.failed << index + QStringLiteral(": ") + messageOf(e);
            }
        }
    });
    // The total is recorded only when every index was done, so a partial recompute keeps the old
    // record and growth can still be reported; a failure to record adds an entry, making ok()
    // false.
    if (result.ok()) {
        try {
            const qint64 total =
                readOnly<qint64>(db, [&](db::Transaction& tr) { return idTotal(db, tr); });
            record(db, total);
        } catch (const std::exception& e) {
            result.failed << QStringLiteral("Maintenance: ") + messageOf(e);
        }
    }
    return result;
}

QString Staleness(db::Database& db) {
    return readOnly<QString>(db, [&](db::Transaction& tr) {
        const QStringList empty = tablesWithEmptyStatistics(db, tr);
        // Empty-table statistics take precedence; growth is checked only when none are found.
        if (!empty.isEmpty())
            return QStringLiteral("indexes of %1 were built while empty").arg(empty.join(u','));
        const qint64 recorded = recordedTotal(db, tr);
        // With no record yet, growth cannot be judged, so no reason is given.
        if (recorded < 0)
            return QString();
        const qint64 now = idTotal(db, tr);
        // With recorded 5000 the limit is 5000, so now must exceed 10000; with recorded 200 the
        // limit is kMinGrowth, so now must exceed 1200.
        if (now - recorded > std::max(recorded, kMinGrowth))
            return QStringLiteral("the record ids grew from %1 to %2").arg(recorded).arg(now);
        return QString();
    });
}

QString RefreshIfStale(db::Database& db) {
    try {
        const QString why = Staleness(db);
        if (why.isEmpty()) {
            // A file with no record yet (restored from a backup, whose indexes
            // were rebuilt over its rows) gets its starting point.
            const bool noRecord = readOnly<bool>(db, [&](db::Transaction& tr) {
                // Only a file that has the Maintenance table can take a record; one without it is
                // left as it is.
                return hasMaintenanceTable(db, tr) && recordedTotal(db, tr) < 0;
            });
            if (noRecord)
                record(db,
                       readOnly<qint64>(db, [&](db::Transaction& tr) { return idTotal(db, tr); }));
            return {};
        }
        // Any exception from Staleness, the record step or Recompute is caught below and becomes
        // the returned note.
        const Result r = Recompute(db);
        QString done = QStringLiteral("index statistics recomputed (%1): %2 indexes")
                           .arg(why)
                           .arg(r.recomputed);
        // Only the first failure's text is shown, together with the count of all failures.
        if (!r.ok())
            done += QStringLiteral(", %1 failed: %2").arg(r.failed.size()).arg(r.failed.first());
        return done;
    } catch (const std::exception& e) {
        return QStringLiteral("index statistics not checked: ") + messageOf(e);
    }
}

namespace {
// Per thread, so switching the check off for one command leaves openings on other threads
// checking; on by default.
thread_local bool refreshAtOpening = true;
thread_local QString openingNote;
} // namespace

void AtOpening(db::Database& db) {
    // The note is overwritten at every opening, and is empty when the check is switched off.
    openingNote = refreshAtOpening ? RefreshIfStale(db) : QString();
}

void SetRefreshAtOpening(bool on) {
    refreshAtOpening = on;
}

QString LastOpeningNote() {
    return openingNote;
}

} // namespace IndexStatistics

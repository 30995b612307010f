#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// The optimizer chooses its plans from each index's selectivity (1 / the
// number of distinct keys), which the engine computes when the index is built
// and never again by itself. A data file made from the template starts with
// indexes built over empty tables, selectivity 0 everywhere; as the books
// grow, the optimizer keeps planning as if every table were empty. These
// functions recompute the statistics and tell when they are out of date.
//
// The Maintenance row 'IndexStatistics' records when they were last computed
// and the record-id total then (the sum of the id sequences' values), which
// shows how much the books have grown since.
namespace IndexStatistics {

struct Result {
    int recomputed = 0;
    QStringList failed; // "INDEX_NAME: engine message"
    bool ok() const { return failed.isEmpty(); }
};

// SET STATISTICS INDEX for every user index, in one transaction in which one
// that cannot be done (no right, held by another workstation) leaves the
// others done; records the time and the record-id total when all were done.
// Throws only when the index list cannot be read.
Result Recompute(db::Database& db);

// Why the statistics should be recomputed, empty when they need not be: an
// index with selectivity 0 (built while its table was empty) on a table that
// now holds rows, or, since the last recompute, the record ids drawn having
// grown by more than their total then (and by at least 1,000). Only reads.
QString Staleness(db::Database& db);

// What the opening of a data file runs: recomputes when Staleness says so,
// and records the record-id total of a file that has no record yet. Never
// throws: a file the user may not change, or one another workstation holds,
// opens with the statistics it has. Returns what it did, for a log line;
// empty when nothing was needed.
QString RefreshIfStale(db::Database& db);

// What TdmApp::OpenDataFile runs: RefreshIfStale unless switched off for
// this thread (a command that recomputes or inspects the statistics itself).
void AtOpening(db::Database& db);
void SetRefreshAtOpening(bool on);
// What the last opening on this thread did (RefreshIfStale's answer).
QString LastOpeningNote();

// The Maintenance table, for data files made before it existed: created when
// missing (a failure to create it is ignored, nothing needs it to open).
void CreateMaintenanceTable(db::Database& db);

} // namespace IndexStatistics

#pragma once

#include "core/db/Statement.h"

#include <QString>

class DataSet;
namespace db {
class Statement;
}

// The routines business objects share to move rows between statements and
// their edit buffers.

// Cancels a pending edit or insert, then removes every row.
void EmptyDataSet(DataSet& table);
// Appends one row holding the statement's current row: every column goes to
// the data field of the same name when there is one; "UpdateStatus" := 0 when
// the table has it; posts.
void AppendFromQuery(DataSet& table, const db::Statement& query);
// AppendFromQuery for every row of an open statement, first to last.
void AppendAllFromQuery(DataSet& table, db::Statement& query);
// Every parameter whose name does not begin with "OLD_" takes the value of the
// table field of the same name.
void AssignUpdateParams(db::Statement& query, DataSet& table);
// Every parameter takes the value of the table field of the same name; runs
// the statement in dmApp's transaction; returns the rows affected (asked of
// the engine only when read).
db::AffectedRows ExecWithFieldParams(db::Statement& query, DataSet& table);
// Sorts the rows on one field (0-based field number); returns the row count.
int SortTempTable(DataSet& table, int fieldNumber);

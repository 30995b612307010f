#pragma once

#include <QString>

namespace db {

class Database;

// The steps that bring a data file made by an earlier version up to the
// tables of this one, each in its own transaction and each doing nothing
// where the file has it already, so opening a file runs them every time.

// Adds `column` (declared as `type`, "smallint default 0") to `table`
// unless it has it; true when it was added.
bool AddColumnIfMissing(Database& db, const QString& table, const QString& column,
                        const QString& type);
// Runs `ddl` (a "create index ...") unless an index named `index` exists.
bool AddIndexIfMissing(Database& db, const QString& index, const QString& ddl);

} // namespace db

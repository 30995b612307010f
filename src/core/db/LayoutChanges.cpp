/*
 * Brings a data file's layout forward one idempotent step at a time. Each step looks the column or
 * index up in the system tables in one transaction and, only when it is absent, runs the DDL in a
 * second transaction that commits on its own.
 */
#include "core/db/LayoutChanges.h"

#include "core/db/Row.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Statement.h"

namespace db {

namespace {
// True when the query returns at least one row; the lookup transaction commits either way.
bool exists(Database& db, const QString& sql, const QVariantMap& params) {
    bool found = false;
    RunInTransaction(db, [&](Transaction& tr) { found = !selectRows(db, tr, sql, params).isEmpty(); });
    return found;
}
} // namespace

bool AddColumnIfMissing(Database& db, const QString& table, const QString& column,
                        const QString& type) {
    // Names are upper-cased because the system tables hold unquoted identifiers in upper case.
    if (exists(db,
               QStringLiteral("select 1 from rdb$relation_fields where rdb$relation_name = "
                              ":T and rdb$field_name = :C"),
               {{QStringLiteral("T"), table.toUpper()}, {QStringLiteral("C"), column.toUpper()}}))
        return false;
    RunInTransaction(db, [&](Transaction& tr) {
        // Table, column and type go into the text itself, as identifiers and types cannot be
        // statement parameters.
        exec(db, tr, QStringLiteral("alter table %1 add %2 %3").arg(table, column, type));
    });
    return true;
}

bool AddIndexIfMissing(Database& db, const QString& index, const QString& ddl) {
    if (exists(db, QStringLiteral("select 1 from rdb$indices where rdb$index_name = :I"),
               {{QStringLiteral("I"), index.toUpper()}}))
        return false;
    RunInTransaction(db, [&](Transaction& tr) { exec(db, tr, ddl); });
    return true;
}

} // namespace db

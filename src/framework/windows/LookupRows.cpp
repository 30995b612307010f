/*
 * Turns a SELECT on the application's database and transaction into pick-list entries; SqlLookup
 * captures copies of the query and its parameters, so each call of the returned function runs the
 * query anew.
 */
#include "framework/windows/LookupRows.h"

#include "core/dmApp.h"

TLookupRows LookupRowsFromSql(const QString& sql, const QVariantMap& params) {
    TLookupRows rows;
    for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(), sql, params)) {
        const QStringList& names = r.names();
        TLookupRow row;
        // No columns give a null key; with one column the text is the key as a string.
        row.Key = names.isEmpty() ? QVariant() : r.value(names.at(0));
        row.Text = names.size() < 2 ? row.Key.toString() : r.value(names.at(1)).toString();
        row.Data = r;
        rows << row;
    }
    return rows;
}

TLookupRowsFunction SqlLookup(const QString& sql, const QVariantMap& params) {
    return [sql, params] { return LookupRowsFromSql(sql, params); };
}

/*
 * Moves rows between database statements and DataSet edit buffers. AppendFromQuery copies a
 * fetched row into a new buffer row. AssignUpdateParams and ExecWithFieldParams bind statement
 * parameters by name from buffer fields. A failed append cancels its half-made row before the
 * error goes on, so the buffer is not left inserting.
 */
#include "framework/BoRoutines.h"

#include "core/dmApp.h"
#include "core/db/Statement.h"
#include "framework/DataSet.h"

void EmptyDataSet(DataSet& table) {
    if (table.Editing())
        table.Cancel();
    table.EmptyDataSet();
}

void AppendFromQuery(DataSet& table, const db::Statement& query) {
    table.Append();
    try {
        for (int i = 0; i < query.columnCount(); ++i) {
            const auto field = table.FindField(query.columnName(i));
            // Only data fields are written. A column with no field of its name, or whose field is
            // not a data field, is passed over without error.
            if (field && field->def().kind == FieldKind::Data)
                field->setValueForce(query.value(i));
        }
        if (const auto status = table.FindField(QStringLiteral("UpdateStatus")))
            status->setValueForce(0);
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
}

void AppendAllFromQuery(DataSet& table, db::Statement& query) {
    while (query.fetch())
        AppendFromQuery(table, query);
}

namespace {
// Each marker takes the field of its own name, looked up once; a name used
// twice is simply set twice.
void assignParams(db::Statement& query, DataSet& table, bool skipOld) {
    const QStringList& names = query.paramNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        // Update statements get their OLD_ values from the caller (postWith sets OLD_Id and
        // OLD_Version from the row), so those markers are left untouched here.
        if (skipOld && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
            continue;
        const int field = table.FieldIndex(name);
        // FieldByName says which field is missing.
        query.setParamAt(i, (field >= 0 ? table.FieldAt(field) : table.FieldByName(name)).value());
    }
}
} // namespace

void AssignUpdateParams(db::Statement& query, DataSet& table) { assignParams(query, table, true); }

db::AffectedRows ExecWithFieldParams(db::Statement& query, DataSet& table) {
    assignParams(query, table, false);
    return query.execute(dmApp->Tr());
}

int SortTempTable(DataSet& table, int fieldNumber) {
    table.SortBy({table.FieldAt(fieldNumber).name()});
    return table.RecordCount();
}

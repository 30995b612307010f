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
void assignParams(db::Statement& query, DataSet& table, bool skipOld) {
    QStringList done;
    for (const QString& name : query.paramNames()) {
        if (done.contains(name, Qt::CaseInsensitive))
            continue;
        done << name;
        if (skipOld && name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
            continue;
        query.setParam(name, table.FieldByName(name).value());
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

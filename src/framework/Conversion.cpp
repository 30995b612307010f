/*
 * Builds the new document's lines from what is still open on each source line. One select works
 * out the open amount in SQL. The target's header is then linked to the source, and each result
 * row is appended and posted as a line of the target's line set.
 */
#include "framework/Conversion.h"

#include "core/db/Row.h"
#include "core/dmApp.h"
#include "framework/CompositeBusinessObject.h"
#include "framework/Settlement.h"

int ConvertOpenLines(TCompositeBusinessObject& target, const TSettledRows& rows, int sourceId,
                     const TConversion& conversion) {
    // Example: limit Qty with columns Delivered and Invoiced gives "(Qty) - coalesce(Delivered, 0)
    // - coalesce(Invoiced, 0)", so a NULL settled column counts as nothing settled.
    QString open = QStringLiteral("(%1)").arg(rows.limit);
    for (const QString& c : rows.columns)
        open += QStringLiteral(" - coalesce(%1, 0)").arg(c);
    // keys[0] is the master key the lines are selected by, and keys[1] is the line key that is
    // copied into lineLink and orders the result.
    const QString lineKey = rows.keys.value(1);
    const QStringList columns = QStringList{lineKey} + conversion.copied;
    // Lines with less than 0.005 open are left out, so rounding remains never become new lines.
    const QString sql = QStringLiteral("select %1, %2 as Open_ from %3 where %4 = :Id and %2 >= "
                                       "0.005 order by %1")
                            .arg(columns.join(QStringLiteral(", ")), open, rows.table,
                                 rows.keys.value(0));
    const QVector<db::Row> lines = db::selectRows(dmApp->Db(), dmApp->Tr(), sql, {{QStringLiteral("Id"), sourceId}});
    target.EnsureEditing();
    if (!conversion.masterLink.isEmpty())
        target.Table.FieldByName(conversion.masterLink).setValue(sourceId);
    DataSet& t = target.tblLine;
    for (const db::Row& line : lines) {
        t.Append();
        for (const QString& c : conversion.copied)
            t.FieldByName(c).setValue(line.value(c));
        t.FieldByName(conversion.lineLink).setValue(line.value(lineKey));
        t.FieldByName(conversion.qty).setValue(rows.money ? line.value(u"Open_")
                                                          : QVariant(line.value(u"Open_").toDouble()));
        t.Post();
    }
    return int(lines.size());
}

/*
 * Builds the load, insert, update and delete statement texts for record tables and line tables
 * from a list of column names, binding each value by a marker with the column's own name. Updates
 * and deletes match the stored row by its keys as OLD_ markers plus OLD_Version, so a row changed
 * by someone else since it was loaded is not matched.
 */
#include "framework/TableSql.h"

#include "framework/DataSet.h"

namespace {

QString insertSql(const QString& table, const QStringList& columns) {
    QStringList params;
    for (const QString& c : columns)
        params << u':' + c;
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, columns.join(QLatin1String(", ")), params.join(QLatin1String(", ")));
}

// Every column except the given keys, compared without case, goes into the set list. For lines
// only the master column is left out, so key fields such as LineNo_ are set as well as matched.
// E.g. columns Id, Name, Version with key Id give "Name = :Name, Version = :Version".
QString setList(const QStringList& columns, const QStringList& keys) {
    QStringList sets;
    for (const QString& c : columns)
        if (!keys.contains(c, Qt::CaseInsensitive))
            sets << QStringLiteral("%1 = :%1").arg(c);
    return sets.join(QLatin1String(", "));
}

} // namespace

TableSql TableSql::ForRecord(const QString& table, const QStringList& columns,
                             const QString& loadCondition) {
    TableSql s;
    s.load = QStringLiteral("select %1 from %2 where Id = :Id%3")
                 .arg(columns.join(QLatin1String(", ")), table, loadCondition);
    s.insert = insertSql(table, columns);
    s.update = QStringLiteral("update %1 set %2 where\n  Id = :OLD_Id and\n  Version = :OLD_Version")
                   .arg(table, setList(columns, {QStringLiteral("Id")}));
    s.remove = QStringLiteral("delete from %1 where\n  Id = :OLD_Id and\n  Version = :OLD_Version").arg(table);
    return s;
}

TableSql TableSql::ForLines(const QString& table, const QStringList& columns,
                            const QString& orderBy, const QStringList& keys,
                            const QString& master, const QString& condition) {
    // The condition joins the load with a leading " and " and ends the update and delete match,
    // e.g. " and Kind = 1" after the Version test.
    const QString only = condition.isEmpty() ? QString() : QStringLiteral(" and ") + condition;
    QString where = QStringLiteral("%1 = :OLD_MasterId and\n").arg(master);
    for (const QString& k : keys)
        where += QStringLiteral("  %1 = :OLD_%1 and\n").arg(k);
    where += QStringLiteral("  Version = :OLD_Version") + only;
    TableSql s;
    s.load = QStringLiteral("select %1 from %2 Where %3 = :Id%4 Order by %5")
                 .arg(columns.join(QLatin1String(", ")), table, master, only, orderBy);
    s.insert = insertSql(table, columns);
    s.update = QStringLiteral("update %1 set %2 where\n  %3")
                   .arg(table, setList(columns, {master}), where);
    s.remove = QStringLiteral("delete from %1 where\n  %2").arg(table, where);
    return s;
}

QStringList TableSql::StoredColumns(DataSet& buffer) {
    QStringList columns;
    for (int i = 0; i < buffer.FieldCount(); ++i) {
        const FieldDef& f = buffer.FieldAt(i).def();
        // A field is stored when it is a data field marked stored and its name does not start with
        // "Old".
        if (f.kind == FieldKind::Data && f.stored && !f.name.startsWith(QLatin1String("Old")))
            columns << f.name;
    }
    return columns;
}

#pragma once

#include <QString>
#include <QStringList>

// The four statements of a record table in their usual shape:
//   load   "select <columns> from <table> where Id = :Id"
//   insert "insert into <table> (<columns>) values (:<column> ...)"
//   update "update <table> set <column> = :<column> ... where Id = :OLD_Id and Version = :OLD_Version"
//   delete "delete from <table> where Id = :OLD_Id and Version = :OLD_Version"
// Line tables key on MasterId and their key fields (LineNo_ unless told
// otherwise) instead of Id: updates and deletes match each key field as
// :OLD_<field>, and an update sets the key fields too, so a line whose key the
// user changed (the invoice a payment line applies to) is written in place.
class DataSet;

struct TableSql {
    QString load, insert, update, remove;

    // The columns a buffer's declared fields store, in declaration order:
    // its data fields, less those of the buffer only and the "Old" copies.
    static QStringList StoredColumns(DataSet& buffer);

    // columns include Id and Version (or MasterId, the key fields and Version
    // for lines).
    static TableSql ForRecord(const QString& table, const QStringList& columns,
                              const QString& loadCondition = {});
    // Lines whose master is named by another column than MasterId (a party's
    // documents kept as its lines) give it as `master`; `condition` narrows
    // every statement to the rows that are such lines ("Kind = 1").
    static TableSql ForLines(const QString& table, const QStringList& columns,
                             const QString& orderBy = QStringLiteral("Pos"),
                             const QStringList& keys = {QStringLiteral("LineNo_")},
                             const QString& master = QStringLiteral("MasterId"),
                             const QString& condition = {});
};

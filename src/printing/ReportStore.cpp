#include "printing/ReportStore.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "printing/ReportKinds.h"
#include "printing/ReportTemplate.h"

namespace ReportStore {

namespace {

QVector<db::Row> select(const QString& sql, const QVariantMap& params) {
    if (!dmApp || !dmApp->IsOpen())
        throw Exception(Msg::NoDataFileOpen);
    return db::selectRows(dmApp->Db(), dmApp->Tr(), sql, params);
}

// Runs one change in its own transaction; nothing stays of a failure.
qint64 change(const QString& sql, const QVariantMap& params) {
    if (!dmApp || !dmApp->IsOpen())
        throw Exception(Msg::NoDataFileOpen);
    dmApp->StartTrans();
    try {
        const qint64 rows = db::exec(dmApp->Db(), dmApp->Tr(), sql, params);
        dmApp->CommitTrans();
        return rows;
    } catch (...) {
        dmApp->RollbackTrans();
        throw;
    }
}

} // namespace

QStringList TemplateNames(int kind) {
    QStringList names;
    for (const db::Row& r : select(QStringLiteral("select Kind, Name from ReportTemplate "
                                                  "where Kind = :Kind order by Name"),
                                   {{QStringLiteral("Kind"), kind}}))
        names << r.value(u"NAME").toString();
    return names;
}

QByteArray LoadTemplate(int kind, const QString& name) {
    const auto rows = select(QStringLiteral("select Template from ReportTemplate "
                                            "where Kind = :Kind and Name = :Name"),
                             {{QStringLiteral("Kind"), kind}, {QStringLiteral("Name"), name}});
    if (rows.isEmpty())
        throw ERecordNotFound();
    const QVariant text = rows.first().value(u"TEMPLATE");
    return text.metaType().id() == QMetaType::QByteArray ? text.toByteArray()
                                                         : text.toString().toUtf8();
}

QString DefaultName(int kind) {
    const auto rows = select(QStringLiteral("select Name from DefaultReport where Kind = :Kind"),
                             {{QStringLiteral("Kind"), kind}});
    if (rows.isEmpty())
        throw ERecordNotFound();
    return rows.first().value(u"NAME").toString();
}

void SaveTemplate(int kind, const QString& name, const QByteArray& json) {
    if (kind < 0 || kind >= ReportKind::Count)
        throw Exception(QStringLiteral("Report kind %1 is not known!").arg(kind));
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 50)
        throw Exception(QStringLiteral("A report form's name must have 1 to 50 characters!"));
    report::TReportTemplate::Parse(trimmed, json); // refuses what the engine cannot print
    if (!dmApp || !dmApp->IsOpen())
        throw Exception(Msg::NoDataFileOpen);
    const QVariantMap key{{QStringLiteral("Kind"), kind}, {QStringLiteral("Name"), trimmed}};
    QVariantMap row = key;
    row.insert(QStringLiteral("Template"), json);
    dmApp->StartTrans();
    try {
        if (db::exec(dmApp->Db(), dmApp->Tr(),
                     QStringLiteral("update ReportTemplate set Template = :Template, "
                                    "Version = Version + 1 where Kind = :Kind and Name = :Name"),
                     row) == 0) {
            row.insert(QStringLiteral("Id"), dmApp->GetNextId(QStringLiteral("ReportTemplate")));
            db::exec(
                dmApp->Db(), dmApp->Tr(),
                QStringLiteral("insert into ReportTemplate (Id, Version, Name, Kind, Template) "
                               "values (:Id, 1, :Name, :Kind, :Template)"),
                row);
        }
        dmApp->CommitTrans();
    } catch (...) {
        dmApp->RollbackTrans();
        throw;
    }
}

void SetDefault(int kind, const QString& name) {
    if (change(QStringLiteral("update DefaultReport set Name = :Name where Kind = :Kind"),
               {{QStringLiteral("Kind"), kind}, {QStringLiteral("Name"), name}}) != 1)
        throw ERecordNotFound();
    dmApp->RefreshSharedTables();
}

void DeleteTemplate(int kind, const QString& name) {
    if (DefaultName(kind) == name)
        throw Exception(QStringLiteral("The default report form cannot be deleted!"));
    change(QStringLiteral("delete from ReportTemplate where Kind = :Kind and Name = :Name"),
           {{QStringLiteral("Kind"), kind}, {QStringLiteral("Name"), name}});
}

} // namespace ReportStore

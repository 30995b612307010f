/*
 * Reads and writes the open data file's report templates and each kind's default template name.
 * Reads go through select, which uses dmApp's transaction handle without starting a transaction.
 * SetDefault and DeleteTemplate go through change, which wraps one statement in its own
 * transaction and rolls back and rethrows on any exception. SaveTemplate does the same by hand, so
 * its update and insert commit or fail together.
 */
#include "printing/ReportStore.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

namespace ReportStore {

namespace {

// Every call first needs an open data file; no transaction is started or ended here.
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
    // A column delivered as bytes is returned unchanged; any other value is taken as text and
    // encoded as UTF-8, matching SaveTemplate, which stores the JSON as a string.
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

void SetDefault(int kind, const QString& name) {
    // Exactly one updated row is required: zero means the kind has no DefaultReport row. The
    // template name itself is not looked up.
    if (change(QStringLiteral("update DefaultReport set Name = :Name where Kind = :Kind"),
               {{QStringLiteral("Kind"), kind}, {QStringLiteral("Name"), name}}) != 1)
        throw ERecordNotFound();
    dmApp->RefreshSharedTables();
}

void CheckDesignRight() {
    if (!dmApp || !dmApp->HasRight(QStringLiteral("ReportDesigner"), 5))
        throw Exception(QStringLiteral("Access right required!"));
}

bool TemplateExists(int kind, const QString& name) {
    return !select(QStringLiteral("select Id from ReportTemplate "
                                  "where Kind = :Kind and Name = :Name"),
                   {{QStringLiteral("Kind"), kind}, {QStringLiteral("Name"), name}})
                .isEmpty();
}

void SaveTemplate(int kind, const QString& name, const QByteArray& json) {
    // The right is checked before the name, so a user without it gets the right error even for a
    // bad name.
    CheckDesignRight();
    if (name.trimmed().isEmpty())
        throw Exception(QStringLiteral("The report form needs a name!"));
    // The length counts the untrimmed name, so 49 characters with a space on each side (51) is
    // refused.
    if (name.size() > 50)
        throw Exception(QStringLiteral("The report form's name is longer than 50 characters!"));
    if (!dmApp->IsOpen())
        throw Exception(Msg::NoDataFileOpen);
    const QVariantMap key{{QStringLiteral("Kind"), kind}, {QStringLiteral("Name"), name}};
    QVariantMap row = key;
    row.insert(QStringLiteral("Template"), QString::fromUtf8(json));
    dmApp->StartTrans();
    try {
        // The update comes first: an existing row of this kind and name gets the new text and its
        // Version raised by one. Zero updated rows means there is none yet.
        if (db::exec(dmApp->Db(), dmApp->Tr(),
                     QStringLiteral("update ReportTemplate set Template = :Template, "
                                    "Version = Version + 1 where Kind = :Kind and Name = :Name"),
                     row) == 0) {
            // Only a new template draws an Id, and it starts at Version 1.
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

void DeleteTemplate(int kind, const QString& name) {
    CheckDesignRight();
    // DefaultName throws "Record not found!" when the kind has no DefaultReport row, and then
    // nothing is deleted. Names are compared exactly.
    if (DefaultName(kind) == name)
        throw Exception(QStringLiteral("The default report form cannot be deleted!"));
    // A name matching no row deletes nothing and raises no error.
    change(QStringLiteral("delete from ReportTemplate where Kind = :Kind and Name = :Name"),
           {{QStringLiteral("Kind"), kind}, {QStringLiteral("Name"), name}});
}

} // namespace ReportStore

/*
 * Writes and reads the SentMail log. Record inserts one row per sending, with an Id from
 * GetNextId. Of returns the rows for one report kind and source id.
 */
#include "mail/SentMail.h"

#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

void TSentMail::Record(int reportKind, int sourceId, const QString& address, const QString& method,
                       const QString& subject) {
    // Starts its own transaction, commits it after the insert, and rolls it back before rethrowing
    // any error.
    dmApp->StartTrans();
    try {
        // Address and subject are cut to their column widths, 254 and 200 characters, so an
        // overlong value is shortened rather than refused by the database.
        db::exec(dmApp->Db(), dmApp->Tr(),
                 QStringLiteral("insert into SentMail (Id, ReportKind, SourceId, SentAt, Address, "
                                "Method, Subject, UserId) values (:Id, :ReportKind, :SourceId, "
                                ":SentAt, :Address, :Method, :Subject, :UserId)"),
                 {{QStringLiteral("Id"), dmApp->GetNextId(QStringLiteral("SentMail"))},
                  {QStringLiteral("ReportKind"), reportKind},
                  {QStringLiteral("SourceId"), sourceId},
                  {QStringLiteral("SentAt"), QDateTime::currentDateTime()},
                  {QStringLiteral("Address"), address.left(254)},
                  {QStringLiteral("Method"), method},
                  {QStringLiteral("Subject"), subject.left(200)},
                  {QStringLiteral("UserId"), dmApp->CurrentUserId()}});
        dmApp->CommitTrans();
    } catch (...) {
        dmApp->RollbackTrans();
        throw;
    }
}

QList<TSentMail> TSentMail::Of(int reportKind, int sourceId) {
    QList<TSentMail> out;
    const auto rows = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select SentAt, Address, Method, Subject, UserId from SentMail "
                       "where ReportKind = :ReportKind and SourceId = :SourceId order by Id"),
        {{QStringLiteral("ReportKind"), reportKind}, {QStringLiteral("SourceId"), sourceId}});
    // Text columns are trimmed except the subject, which is returned as stored.
    for (const db::Row& r : rows) {
        TSentMail m;
        m.reportKind = reportKind;
        m.sourceId = sourceId;
        m.sentAt = r.value(u"SentAt").toDateTime();
        m.address = r.value(u"Address").toString().trimmed();
        m.method = r.value(u"Method").toString().trimmed();
        m.subject = r.value(u"Subject").toString();
        m.userId = r.value(u"UserId").toString().trimmed();
        out << m;
    }
    return out;
}

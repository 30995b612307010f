/*
 * Keeps the mail preferences in row Id 1 of MailSetting and keeps the SMTP password out of the
 * data file. Read starts from the struct's defaults and replaces them only with column values that
 * can be used. Write checks the values, then does an update-or-insert in a transaction of its own.
 * A static initializer hands UpgradeDataFile to TdmApp, which creates the two tables in files that
 * lack them. Passwords are kept in a per-user INI file keyed by user and host, unless an
 * environment variable supplies one for every server.
 */
#include "mail/MailSettings.h"

#include "core/Exceptions.h"
#include "core/db/Database.h"
#include "core/db/Row.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char* const kCreateSetting =
    "create table MailSetting (Id integer not null, SmtpHost varchar(100), "
    "SmtpPort integer, SmtpSecurity smallint, SmtpUser varchar(100), "
    "SenderAddress varchar(100), Subject varchar(200), Body blob sub_type text, "
    "constraint PK_MailSetting primary key (Id))";
const char* const kCreateSent =
    "create table SentMail (Id integer not null, ReportKind smallint not null, "
    "SourceId integer not null, SentAt timestamp not null, Address varchar(254) not null, "
    "Method varchar(10) not null, Subject varchar(200), UserId varchar(30), "
    "constraint PK_SentMail primary key (Id))";
const char* const kCreateSentIndex =
    "create index SentMail_Source on SentMail (ReportKind, SourceId)";

// Looks the name up in the system table rdb$relations in a transaction of its own, so the name is
// passed as stored: upper case for unquoted identifiers. The result is true when a row comes back.
bool relationExists(db::Database& db, const char* name) {
    bool have = false;
    db::RunInTransaction(db, [&](db::Transaction& tr) {
        have = !db::selectRows(db, tr,
                               QStringLiteral("select 1 from rdb$relations where "
                                              "rdb$relation_name = :Name"),
                               {{QStringLiteral("Name"), QString::fromLatin1(name)}})
                    .isEmpty();
    });
    return have;
}

// Runs on every opening of a data file, before anything reads it.
const bool registered = [] {
    // Runs when this file's statics are initialized. The flag is never read; it exists only to
    // make the registration run.
    TdmApp::AddLayoutUpgrade(&TMailSettings::UpgradeDataFile);
    return true;
}();

QString credentialKey(const QString& host, const QString& user) {
    // QSettings keys treat '/' and '\' as group separators.
    QString key = user.trimmed() + u'@' + host.trimmed().toLower();
    key.replace(u'/', u'_').replace(u'\\', u'_');
    return QStringLiteral("SMTP/") + key;
}

} // namespace

QString TMailSettings::DefaultSubject() {
    return QStringLiteral("{document} from {company}");
}

QString TMailSettings::DefaultBody() {
    return QStringLiteral("Dear {name},\n\nPlease find attached {document}.\n\n"
                          "Kind regards,\n{company}\n");
}

// The password is looked up only when a user is set, because without a user authenticate signs in
// with nothing and the password stays empty.
TSmtpServer TMailSettings::Server() const {
    TSmtpServer s;
    s.host = smtpHost.trimmed();
    s.port = smtpPort;
    s.security = smtpSecurity;
    s.user = smtpUser.trimmed();
    if (!s.user.isEmpty())
        s.password = TMailCredentials::Password(s.host, s.user);
    return s;
}

TMailSettings TMailSettings::Read() {
    TMailSettings s;
    const auto rows = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select SmtpHost, SmtpPort, SmtpSecurity, SmtpUser, SenderAddress, "
                       "Subject, Body from MailSetting where Id = 1"));
    // With no row yet, the values from the struct's initializers stand.
    if (rows.isEmpty())
        return s;
    const db::Row& r = rows.first();
    s.smtpHost = r.value(u"SmtpHost").toString().trimmed();
    if (!r.value(u"SmtpPort").isNull())
        s.smtpPort = r.value(u"SmtpPort").toInt();
    // A null security number, or one outside Plain to Tls, keeps the default StartTls instead of
    // being cast into the enum.
    const int security = r.value(u"SmtpSecurity").toInt();
    if (!r.value(u"SmtpSecurity").isNull() && security >= TSmtpServer::Plain &&
        security <= TSmtpServer::Tls)
        s.smtpSecurity = TSmtpServer::Security(security);
    s.smtpUser = r.value(u"SmtpUser").toString().trimmed();
    s.senderAddress = r.value(u"SenderAddress").toString().trimmed();
    // A subject or body that is blank or only whitespace keeps the built-in template, so clearing
    // the field brings the default back. A non-blank one is kept untrimmed.
    if (!r.value(u"Subject").toString().trimmed().isEmpty())
        s.subject = r.value(u"Subject").toString();
    if (!r.value(u"Body").toString().trimmed().isEmpty())
        s.body = r.value(u"Body").toString();
    return s;
}

void TMailSettings::Write() const {
    // All checks run before the transaction starts, so a refused value writes nothing. Port and
    // sender are required only when a host is set; for example, port 0 passes while the desktop's
    // mail program is in use.
    if (!senderAddress.trimmed().isEmpty() && !IsMailAddress(senderAddress.trimmed()))
        throw Exception(QStringLiteral("Sender address is not an e-mail address!"));
    if (UsesSmtp() && (smtpPort < 1 || smtpPort > 65535))
        throw Exception(QStringLiteral("SMTP port must be between 1 - 65535!"));
    if (UsesSmtp() && senderAddress.trimmed().isEmpty())
        throw Exception(QStringLiteral("An SMTP server needs a sender address!"));
    dmApp->StartTrans();
    try {
        db::exec(dmApp->Db(), dmApp->Tr(),
                 QStringLiteral("update or insert into MailSetting (Id, SmtpHost, SmtpPort, "
                                "SmtpSecurity, SmtpUser, SenderAddress, Subject, Body) values "
                                "(1, :SmtpHost, :SmtpPort, :SmtpSecurity, :SmtpUser, "
                                ":SenderAddress, :Subject, :Body) matching (Id)"),
                 {{QStringLiteral("SmtpHost"), smtpHost.trimmed()},
                  {QStringLiteral("SmtpPort"), smtpPort},
                  {QStringLiteral("SmtpSecurity"), int(smtpSecurity)},
                  {QStringLiteral("SmtpUser"), smtpUser.trimmed()},
                  {QStringLiteral("SenderAddress"), senderAddress.trimmed()},
                  {QStringLiteral("Subject"), subject},
                  {QStringLiteral("Body"), body}});
        dmApp->CommitTrans();
    } catch (...) {
        // Any failure, not only Exception, is rolled back before the rethrow, so the shared
        // transaction is not left open.
        dmApp->RollbackTrans();
        throw;
    }
}

void TMailSettings::UpgradeDataFile(db::Database& db) {
    // A table's definition has to be committed before rows can go in.
    if (!relationExists(db, "MAILSETTING"))
        db::RunInTransaction(
            db, [&](db::Transaction& tr) { db::exec(db, tr, QLatin1String(kCreateSetting)); });
    // The index is created only together with its table, so a file that already has SentMail is
    // left as it is.
    if (!relationExists(db, "SENTMAIL")) {
        for (const char* ddl : {kCreateSent, kCreateSentIndex})
            db::RunInTransaction(
                db, [&](db::Transaction& tr) { db::exec(db, tr, QLatin1String(ddl)); });
        // Seeds the LastId row named SentMail at 0, the same name TSentMail::Record passes to
        // GetNextId. Matching on Name means a second run does no harm.
        db::RunInTransaction(db, [&](db::Transaction& tr) {
            db::exec(db, tr,
                     QStringLiteral("update or insert into LastId (Name, LastId) "
                                    "values ('SentMail', 0) matching (Name)"));
        });
    }
}

QString TMailCredentials::FileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Velmora/Quillon-credentials.conf");
}

// The environment variable applies to every host and user. Otherwise a missing file or a missing
// key gives an empty string.
QString TMailCredentials::Password(const QString& host, const QString& user) {
    const QByteArray fromEnvironment = qgetenv("QUILLON_SMTP_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return QString::fromUtf8(fromEnvironment);
    if (!QFileInfo::exists(FileName()))
        return {};
    QSettings store(FileName(), QSettings::IniFormat);
    return store.value(credentialKey(host, user)).toString();
}

void TMailCredentials::SetPassword(const QString& host, const QString& user,
                                   const QString& password) {
    const QString file = FileName();
    // The folder is created first, because the empty file below cannot be opened inside a missing
    // folder.
    QDir().mkpath(QFileInfo(file).absolutePath());
    // Made private before the first password goes in.
    if (!QFileInfo::exists(file)) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("Cannot write %1: %2").arg(file, f.errorString()));
        f.close();
    }
    // Permissions are set before writing and again after sync, in case writing through QSettings
    // leaves the file with other permissions.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSettings store(file, QSettings::IniFormat);
        // An empty password removes the entry instead of storing an empty value.
        if (password.isEmpty())
            store.remove(credentialKey(host, user));
        else
            store.setValue(credentialKey(host, user), password);
        store.sync();
        // sync reports write failures only through status, so the status is checked here and
        // turned into an Exception.
        if (store.status() != QSettings::NoError)
            throw Exception(QStringLiteral("Cannot write %1!").arg(file));
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

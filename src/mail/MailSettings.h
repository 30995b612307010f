#pragma once

#include "mail/SmtpClient.h"

#include <QString>

namespace db {
class Database;
}

// How documents go out by e-mail, kept in the data file (table MailSetting,
// one row) so every workstation of the company sends the same way: the
// SMTP server (none: the desktop's mail program is used), its security and
// user, the sender, and the subject and body templates. The SMTP password is
// not among them: see TMailCredentials.
//
// Templates may use {document} ("Invoice INV-00012"), {name} (the
// customer's or vendor's name) and {company} (the company's name).
struct TMailSettings {
    QString smtpHost; // empty: hand messages to the desktop's mail program
    int smtpPort = 587;
    TSmtpServer::Security smtpSecurity = TSmtpServer::StartTls;
    QString smtpUser;
    QString senderAddress;
    QString subject = DefaultSubject();
    QString body = DefaultBody();

    bool UsesSmtp() const { return !smtpHost.trimmed().isEmpty(); }
    // The server with the password kept for its user on this workstation.
    TSmtpServer Server() const;

    static QString DefaultSubject();
    static QString DefaultBody();

    // The stored settings; the defaults while none are stored. The data file
    // is open.
    static TMailSettings Read();
    // Stores them in a transaction of their own. Refuses a sender or port
    // that cannot work: "Sender address is not an e-mail address!", "SMTP
    // port must be between 1 - 65535!", "An SMTP server needs a sender
    // address!".
    void Write() const;

    // Adds the MailSetting and SentMail tables to a data file made before them.
    static void UpgradeDataFile(db::Database& db);
};

// The SMTP password, kept with the user's own settings on this workstation
// and never in the data file: an INI file readable by its owner only
// (Velmora/Quillon-credentials.conf in the user's configuration folder), one
// entry per server and user. QUILLON_SMTP_PASSWORD, when set, is used
// instead (a command-line run from a script).
namespace TMailCredentials {
QString Password(const QString& host, const QString& user);
void SetPassword(const QString& host, const QString& user, const QString& password);
QString FileName();
} // namespace TMailCredentials

#pragma once

#include "util/MailAddress.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One message with one file attached (the printed document), as the
// desktop mail program gets it and as the SMTP client sends it.
struct TMailMessage {
    QString from;     // the sender's address; the SMTP client needs one
    QString fromName; // shown beside it ("Velmora Trading")
    QString to;       // the recipient's address
    QString subject;
    QString body;           // plain text, lines separated by \n
    QString attachment;     // path of the file attached
    QString attachmentName; // the name the recipient sees ("INV-00012.pdf")

    // The message as MIME text: a multipart/mixed message with the body in
    // UTF-8 quoted-printable and the attachment in base64 (lines of 76),
    // lines ended by CRLF. Throws when the attachment cannot be read.
    QByteArray ToMime(const QDateTime& date = QDateTime::currentDateTime()) const;
};

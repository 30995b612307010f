#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// The sendings of documents and statements (table SentMail): when, to
// whom, how. Written in a transaction of its own right after the message
// went; read by the command line and the tests.
struct TSentMail {
    int reportKind = -1;
    int sourceId = 0;
    QDateTime sentAt;
    QString address;
    QString method; // "smtp" or "desktop"
    QString subject;
    QString userId;

    // Writes the row, stamped now and with the signed-in user.
    static void Record(int reportKind, int sourceId, const QString& address, const QString& method,
                       const QString& subject);
    // What was sent of one document or statement, oldest first.
    static QList<TSentMail> Of(int reportKind, int sourceId);
};

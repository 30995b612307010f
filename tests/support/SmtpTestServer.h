#pragma once
// A small SMTP server on 127.0.0.1 for the tests of the mail client: it
// runs on a thread of its own (the client waits synchronously), offers AUTH
// with the mechanisms it is given, checks one user and password, can refuse
// recipients, and keeps every message it accepted.
#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <future>

namespace testsupport {

class SmtpTestServer : public QThread {
public:
    struct Message {
        QString from;
        QStringList recipients;
        QString authUser;
        QByteArray data;        // as received, dot stuffing undone, CRLF line ends
        bool encrypted = false; // the session was under TLS when it came
    };
    struct Options {
        QString mechanisms = QStringLiteral("PLAIN LOGIN"); // empty: no AUTH offered
        QString user;                                       // empty: any sign-in is taken
        QString password;
        QString refuseRecipient; // a RCPT of this address gets 550
        // With a certificate and its key (PEM files): STARTTLS is offered,
        // or with implicitTls the session is under TLS from the start.
        QString certificateFile = {};
        QString keyFile = {};
        bool implicitTls = false;
    };

    explicit SmtpTestServer(Options options);
    ~SmtpTestServer() override;

    // Listens and returns the port.
    quint16 Start();
    QList<Message> Messages() const;
    // Every command line received, a password never among them.
    QStringList Commands() const;

protected:
    void run() override;

private:
    Options options_;
    std::promise<quint16> port_;
    mutable QMutex mutex_;
    QList<Message> messages_;
    QStringList commands_;
    friend class SmtpTestSession;
};

// The headers and parts of a received message, as far as the tests read it.
struct ParsedMail {
    QMap<QString, QString> headers; // top-level headers, names lower case
    QString bodyText;               // the text/plain part, decoded
    QString attachmentName;
    QString attachmentType;
    QByteArray attachment; // decoded
};
ParsedMail ParseMail(const QByteArray& data);

} // namespace testsupport

#pragma once

#include "mail/MailMessage.h"

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <memory>

class QSslSocket;

// The SMTP server a message goes through.
struct TSmtpServer {
    enum Security : int {
        Plain = 0,    // no encryption (a relay on the local network)
        StartTls = 1, // STARTTLS after the greeting (port 587)
        Tls = 2,      // TLS from the first byte (port 465)
    };
    QString host;
    int port = 587;
    Security security = StartTls;
    QString user; // empty: no AUTH
    QString password;
    int timeoutMs = 30000; // for each reply
    // Certificates trusted for this server besides the system's (a
    // company's own authority); the server's certificate is always checked.
    QList<QSslCertificate> caCertificates = {};
};

// A small SMTP client (RFC 5321) that sends one message at a time and
// waits for each reply: EHLO, STARTTLS when asked, AUTH PLAIN or LOGIN
// (whichever the server offers, PLAIN first), MAIL FROM, RCPT TO, DATA
// with dot stuffing, QUIT. Every reply code is checked; a refusal throws
// an Exception naming the step and quoting the server's reply, and no
// message is counted as sent unless the server accepted its data.
class TSmtpClient {
public:
    explicit TSmtpClient(TSmtpServer server);
    ~TSmtpClient();
    TSmtpClient(const TSmtpClient&) = delete;
    TSmtpClient& operator=(const TSmtpClient&) = delete;

    void Send(const TMailMessage& message);

private:
    struct Reply {
        int code = 0;
        QStringList lines;
        QString Text() const;
    };
    void connectToServer();
    void hello();
    void startTls();
    void authenticate();
    void close();
    Reply command(const QByteArray& line, int expected, const QString& step);
    Reply readReply(const QString& step);
    void expect(const Reply& reply, int expected, const QString& step);
    QString where() const;

    TSmtpServer server_;
    std::unique_ptr<QSslSocket> socket_;
    QStringList extensions_;
};

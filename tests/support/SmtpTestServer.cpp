/*
 * Serves SMTP on a loopback port from a thread of its own. run builds an SslServer, reports the
 * port through a promise that Start waits on, then runs the thread's event loop. Each accepted
 * connection becomes an SmtpTestSession, a line-driven state machine that answers commands, can
 * switch to TLS and checks AUTH against the options. Sessions append command lines and finished
 * messages under the server's mutex, and Messages and Commands lock the same mutex to copy them
 * out to the test thread. ParseMail splits a received message into its headers, a text part and
 * one attachment.
 */
#include "SmtpTestServer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

namespace testsupport {

// One client connection, living on the server's thread.
class SmtpTestSession : public QObject {
public:
    SmtpTestSession(SmtpTestServer& server, QSslSocket* socket) : server_(server), socket_(socket) {
        // The socket is parented to the session and deleted with it. The session deletes itself
        // once the socket disconnects.
        socket_->setParent(this);
        connect(socket_, &QSslSocket::readyRead, this, [this] { read(); });
        connect(socket_, &QSslSocket::disconnected, this, &QObject::deleteLater);
        // A failed handshake ends the session; the client reports it.
        connect(socket_, &QSslSocket::sslErrors, socket_, [this] { socket_->abort(); });
        // Under implicit TLS the greeting waits for the encrypted signal, so it is the first thing
        // sent over the secured channel.
        if (server_.options_.implicitTls) {
            connect(socket_, &QSslSocket::encrypted, this,
                    [this] { send("220 quillon-test ESMTP"); });
            socket_->startServerEncryption();
        } else {
            send("220 quillon-test ESMTP");
        }
    }

private:
    enum State { Command, Data, LoginUser, LoginPassword };

    void send(const QByteArray& line) { socket_->write(line + "\r\n"); }
    void note(const QString& line) {
        QMutexLocker lock(&server_.mutex_);
        server_.commands_ << line;
    }
    // If no user is configured, any credentials are accepted. On success the user is stored on the
    // message being built, which later unlocks MAIL.
    bool signIn(const QString& user, const QString& password) {
        const auto& o = server_.options_;
        if (!o.user.isEmpty() && (user != o.user || password != o.password))
            return false;
        message_.authUser = user;
        return true;
    }

    void read() {
        // Only complete lines are handled; a partial line stays buffered until the rest arrives.
        // Both CRLF and a bare LF are accepted as line ends.
        while (socket_->canReadLine()) {
            QByteArray line = socket_->readLine();
            if (line.endsWith("\r\n"))
                line.chop(2);
            else if (line.endsWith('\n'))
                line.chop(1);
            handle(line);
        }
    }

    void handle(const QByteArray& line) {
        switch (state_) {
        case Data:
            // A lone dot ends the message. Any other line loses one leading dot, so a received
            // "..x" is stored as ".x".
            if (line == ".") {
                message_.encrypted = socket_->isEncrypted();
                {
                    QMutexLocker lock(&server_.mutex_);
                    server_.messages_ << message_;
                }
                // The signed-in user is carried over to the next message, so a second MAIL in the
                // same session needs no new AUTH.
                const QString user = message_.authUser;
                message_ = {};
                message_.authUser = user;
                state_ = Command;
                send("250 2.0.0 queued");
            } else {
                message_.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
            }
            return;
        case LoginUser:
            // The LOGIN mechanism takes two more lines: the base64 user name, then the base64
            // password.
            loginUser_ = QString::fromUtf8(QByteArray::fromBase64(line));
            state_ = LoginPassword;
            send("334 UGFzc3dvcmQ6");
            return;
        case LoginPassword:
            state_ = Command;
            send(signIn(loginUser_, QString::fromUtf8(QByteArray::fromBase64(line)))
                     ? "235 2.7.0 accepted"
                     : "535 5.7.8 authentication failed");
            return;
        case Command:
            break;
        }
        const QString text = QString::fromUtf8(line);
        const QString verb = text.section(u' ', 0, 0).toUpper();
        // For AUTH only the verb and mechanism are logged, so credentials never reach Commands.
        note(verb == QLatin1String("AUTH") ? QStringLiteral("AUTH ") + text.section(u' ', 1, 1)
                                           : text);
        const auto& o = server_.options_;
        if (verb == QLatin1String("EHLO")) {
            QByteArray reply = "250-quillon-test\r\n";
            // STARTTLS is offered only when a certificate is configured and the session is still
            // plain.
            if (!o.certificateFile.isEmpty() && !socket_->isEncrypted())
                reply += "250-STARTTLS\r\n";
            if (!o.mechanisms.isEmpty())
                reply += "250-AUTH " + o.mechanisms.toLatin1() + "\r\n";
            reply += "250 8BITMIME";
            send(reply);
        } else if (verb == QLatin1String("STARTTLS")) {
            if (o.certificateFile.isEmpty() || socket_->isEncrypted()) {
                send("502 5.5.1 not offered");
                return;
            }
            send("220 2.0.0 go ahead");
            // Clearing the message also clears its authUser, so a client must authenticate again
            // after STARTTLS.
            message_ = {};
            socket_->startServerEncryption();
        } else if (verb == QLatin1String("AUTH")) {
            const QString mechanism = text.section(u' ', 1, 1).toUpper();
            if (!o.mechanisms.split(u' ').contains(mechanism)) {
                send("504 5.5.4 mechanism not offered");
            } else if (mechanism == QLatin1String("PLAIN")) {
                const QList<QByteArray> parts =
                    QByteArray::fromBase64(text.section(u' ', 2, 2).toLatin1()).split('\0');
                send(parts.size() == 3 &&
                             signIn(QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2]))
                         ? "235 2.7.0 accepted"
                         : "535 5.7.8 authentication failed");
            } else {
                state_ = LoginUser;
                send("334 VXNlcm5hbWU6");
            }
        } else if (verb == QLatin1String("MAIL")) {
            // When a user is configured, MAIL is refused until the session has signed in.
            if (!o.user.isEmpty() && message_.authUser.isEmpty()) {
                send("530 5.7.0 authentication required");
                return;
            }
            message_.from = addressIn(text);
            send("250 2.1.0 ok");
        } else if (verb == QLatin1String("RCPT")) {
            const QString to = addressIn(text);
            if (!o.refuseRecipient.isEmpty() && to == o.refuseRecipient) {
                send("550 5.1.1 no such mailbox");
                return;
            }
            message_.recipients << to;
            send("250 2.1.5 ok");
        } else if (verb == QLatin1String("DATA")) {
            // Only recipients that were accepted are stored, so DATA fails if every RCPT was
            // refused.
            if (message_.recipients.isEmpty()) {
                send("554 5.5.1 no valid recipients");
                return;
            }
            state_ = Data;
            send("354 end with <CRLF>.<CRLF>");
        } else if (verb == QLatin1String("QUIT")) {
            send("221 2.0.0 bye");
            // Disconnecting fires the disconnected signal, which deletes the session.
            socket_->disconnectFromHost();
        } else if (verb == QLatin1String("RSET") || verb == QLatin1String("NOOP")) {
            send("250 ok");
        } else {
            send("502 5.5.2 not implemented");
        }
    }

    // Returns the text between the first '<' and the next '>'. For example, "MAIL FROM:<a@b>"
    // gives "a@b", and a line without brackets gives an empty string.
    static QString addressIn(const QString& line) {
        const int open = line.indexOf(u'<');
        const int close = line.indexOf(u'>', open);
        return open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QString();
    }

    SmtpTestServer& server_;
    QSslSocket* socket_;
    State state_ = Command;
    SmtpTestServer::Message message_;
    QString loginUser_;
};

SmtpTestServer::SmtpTestServer(Options options) : options_(std::move(options)) {}

SmtpTestServer::~SmtpTestServer() {
    // Stops the thread's event loop and waits for run to return before the members the sessions
    // use are destroyed.
    quit();
    wait();
}

// Blocks until run has set the port. A failed listen gives 0.
quint16 SmtpTestServer::Start() {
    auto ready = port_.get_future();
    start();
    return ready.get();
}

namespace {

// Takes each connection as a QSslSocket carrying the certificate, so that a
// session can go under TLS.
class SslServer : public QTcpServer {
public:
    SslServer(SmtpTestServer& owner, const SmtpTestServer::Options& options) : owner_(owner) {
        // Without a certificate file, the server stays plain and no key is read. A file that
        // cannot be opened leaves the certificate null.
        if (options.certificateFile.isEmpty())
            return;
        QFile cert(options.certificateFile), key(options.keyFile);
        if (cert.open(QIODevice::ReadOnly))
            certificate_ = QSslCertificate(&cert, QSsl::Pem);
        if (key.open(QIODevice::ReadOnly))
            key_ = QSslKey(&key, QSsl::Rsa, QSsl::Pem);
    }

protected:
    void incomingConnection(qintptr descriptor) override {
        // The socket is created on the server thread, where the session and its signals live. The
        // certificate is attached only when it loaded.
        auto* socket = new QSslSocket;
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        if (!certificate_.isNull()) {
            socket->setLocalCertificate(certificate_);
            socket->setPrivateKey(key_);
        }
        new SmtpTestSession(owner_, socket);
    }

private:
    SmtpTestServer& owner_;
    QSslCertificate certificate_;
    QSslKey key_;
};

} // namespace

void SmtpTestServer::run() {
    SslServer server(*this, options_);
    // Port 0 lets the system choose a free port, which Start then returns to the test.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        port_.set_value(0);
        return;
    }
    port_.set_value(server.serverPort());
    // Runs the event loop that serves the sessions. The listening server is destroyed when exec
    // returns.
    exec();
}

QList<SmtpTestServer::Message> SmtpTestServer::Messages() const {
    QMutexLocker lock(&mutex_);
    return messages_;
}

QStringList SmtpTestServer::Commands() const {
    QMutexLocker lock(&mutex_);
    return commands_;
}

namespace {

// Header lines of a block, continuation lines unfolded; names lower case.
QMap<QString, QString> headersOf(const QByteArray& block) {
    // A line starting with a space or tab is appended, trimmed and without a separator, to the
    // previous header. For example, "Subject: a" followed by " b" gives "ab". Lines without a
    // colon after the first character are skipped.
    QMap<QString, QString> out;
    QString last;
    for (const QByteArray& line : block.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if ((l.startsWith(' ') || l.startsWith('\t')) && !last.isEmpty()) {
            out[last] += QString::fromLatin1(l.trimmed());
        } else if (const int colon = l.indexOf(':'); colon > 0) {
            last = QString::fromLatin1(l.left(colon)).toLower();
            out[last] = QString::fromLatin1(l.mid(colon + 1).trimmed());
        }
    }
    return out;
}

QByteArray quotedPrintableDecoded(const QByteArray& in) {
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A soft line break "=" plus CRLF is dropped. An "=" followed by two hex digits becomes
        // the byte they give, so "=3D" becomes "=". An "=" within the last two bytes is copied as
        // it is.
        if (in[i] == '=' && i + 2 < in.size() && in[i + 1] == '\r' && in[i + 2] == '\n') {
            i += 2;
        } else if (in[i] == '=' && i + 2 < in.size()) {
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return out;
}

QString paramOf(const QString& header, const QString& name) {
    // Matches name=value, with the value optionally quoted and ending at a quote or semicolon. The
    // name is matched anywhere in the header.
    const QRegularExpression re(name + QStringLiteral("=\"?([^\";]+)\"?"));
    const auto m = re.match(header);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

ParsedMail ParseMail(const QByteArray& data) {
    ParsedMail mail;
    // The first blank line separates the top-level headers from the body.
    const qsizetype split = data.indexOf("\r\n\r\n");
    mail.headers = headersOf(data.left(split));
    const QString boundary = paramOf(mail.headers.value("content-type"), "boundary");
    const QByteArray body = data.mid(split + 4);
    const QList<QByteArray> parts = body.split('\n');
    // Splits the body on the boundary lines.
    QList<QByteArray> sections;
    QByteArray current;
    bool inPart = false;
    for (const QByteArray& raw : parts) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        // Both the boundary line and the closing boundary close the current part. Text before the
        // first boundary is never collected.
        if (line == "--" + boundary.toLatin1() || line == "--" + boundary.toLatin1() + "--") {
            if (inPart)
                sections << current;
            current.clear();
            inPart = true;
            continue;
        }
        if (inPart)
            current += line + "\r\n";
    }
    // A text/plain part becomes the decoded body text. Every other part is taken as the
    // attachment, base64-decoded after its line breaks are removed, so a later part overwrites an
    // earlier one.
    for (const QByteArray& s : sections) {
        const qsizetype end = s.indexOf("\r\n\r\n");
        const auto h = headersOf(s.left(end));
        QByteArray content = s.mid(end + 4);
        const QString type = h.value("content-type");
        if (type.startsWith("text/plain")) {
            if (content.endsWith("\r\n"))
                content.chop(2);
            mail.bodyText = QString::fromUtf8(quotedPrintableDecoded(content));
        } else {
            mail.attachmentType = type.section(u';', 0, 0);
            mail.attachmentName = paramOf(h.value("content-disposition"), "filename");
            mail.attachment = QByteArray::fromBase64(content.replace("\r\n", ""));
        }
    }
    return mail;
}

} // namespace testsupport

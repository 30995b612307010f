/*
 * Speaks SMTP over a QSslSocket, one blocking step at a time. Send checks both addresses and
 * builds the DATA body before connecting. It then runs connect, EHLO, optional STARTTLS with a
 * second EHLO, sign-in, the envelope, the data and QUIT. Each step goes through command, readReply
 * and expect, which throw an Exception naming the step, and extensions_ holds the last EHLO's
 * keywords. The socket lasts for one Send only: close resets it, and the destructor aborts one
 * left open by a throw.
 */
#include "mail/SmtpClient.h"

#include "core/Exceptions.h"

#include <QHostInfo>
#include <QSslConfiguration>
#include <QSslSocket>

namespace {

QByteArray envelopeAddress(const QString& address) {
    // Checked before it goes on a command line: no CR, LF or '>' can get in.
    if (!IsMailAddress(address))
        throw Exception(QStringLiteral("\"%1\" is not an e-mail address!").arg(address));
    return address.toLatin1();
}

// DATA's body: CRLF line ends, a line starting with "." doubled, ended by
// CRLF "." CRLF.
QByteArray dotStuffed(const QByteArray& mime) {
    // Example: a CR LF . b becomes a CR LF . . b CR LF . CR LF. The dot after LF is doubled, a
    // CRLF is added because the input lacks a final one, and then the closing dot line follows.
    // Line ends themselves are not converted.
    QByteArray out;
    out.reserve(mime.size() + 64);
    bool lineStart = true;
    for (const char c : mime) {
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = c == '\n';
    }
    if (!out.endsWith("\r\n"))
        out += "\r\n";
    out += ".\r\n";
    return out;
}

} // namespace

QString TSmtpClient::Reply::Text() const {
    return QString::number(code) + u' ' + lines.join(QStringLiteral(" "));
}

TSmtpClient::TSmtpClient(TSmtpServer server) : server_(std::move(server)) {}

TSmtpClient::~TSmtpClient() {
    if (socket_)
        socket_->abort();
}

QString TSmtpClient::where() const {
    return QStringLiteral("SMTP server %1:%2").arg(server_.host).arg(server_.port);
}

void TSmtpClient::Send(const TMailMessage& message) {
    if (server_.host.trimmed().isEmpty())
        throw Exception(QStringLiteral("No SMTP server is set in the preferences!"));
    // Addresses and body are prepared before connecting, so a bad address fails without touching
    // the network.
    const QByteArray from = envelopeAddress(message.from);
    const QByteArray to = envelopeAddress(message.to);
    const QByteArray data = dotStuffed(message.ToMime());
    connectToServer();
    hello();
    // EHLO is sent again after STARTTLS because the extensions learned before encryption are
    // discarded and may differ.
    if (server_.security == TSmtpServer::StartTls) {
        startTls();
        hello();
    }
    authenticate();
    command("MAIL FROM:<" + from + '>', 250, QStringLiteral("the sender"));
    command("RCPT TO:<" + to + '>', 250, QStringLiteral("the recipient"));
    command("DATA", 354, QStringLiteral("DATA"));
    // The body is written directly rather than through command, because its reply comes only after
    // the closing dot line.
    socket_->write(data);
    expect(readReply(QStringLiteral("the message")), 250, QStringLiteral("the message"));
    close();
}

void TSmtpClient::connectToServer() {
    socket_ = std::make_unique<QSslSocket>();
    // Extra certificates are added to the socket's default configuration, so the system's
    // authorities still apply.
    if (!server_.caCertificates.isEmpty()) {
        QSslConfiguration tls = socket_->sslConfiguration();
        tls.addCaCertificates(server_.caCertificates);
        socket_->setSslConfiguration(tls);
    }
    if (server_.security == TSmtpServer::Tls)
        socket_->connectToHostEncrypted(server_.host, quint16(server_.port));
    else
        socket_->connectToHost(server_.host, quint16(server_.port));
    // For Tls, the handshake must finish within the timeout before the greeting is read; for the
    // other settings, only the TCP connection is awaited.
    const bool up = server_.security == TSmtpServer::Tls
                        ? socket_->waitForEncrypted(server_.timeoutMs)
                        : socket_->waitForConnected(server_.timeoutMs);
    if (!up)
        throw Exception(
            QStringLiteral("Cannot connect to the %1: %2").arg(where(), socket_->errorString()));
    expect(readReply(QStringLiteral("the greeting")), 220, QStringLiteral("the greeting"));
}

void TSmtpClient::hello() {
    QString name = QHostInfo::localHostName();
    if (name.isEmpty() || !IsMailAddress(QStringLiteral("x@") + name + QStringLiteral(".x")))
        name = QStringLiteral("localhost");
    const Reply r = command("EHLO " + name.toLatin1(), 250, QStringLiteral("EHLO"));
    // The first line greets; the others name the extensions.
    extensions_.clear();
    // Example: reply lines "smtp.example.com greets", "STARTTLS" and "AUTH PLAIN LOGIN" leave
    // extensions_ as STARTTLS and AUTH PLAIN LOGIN, upper-cased for the comparisons in startTls
    // and authenticate.
    for (qsizetype i = 1; i < r.lines.size(); ++i)
        extensions_ << r.lines[i].trimmed().toUpper();
}

void TSmtpClient::startTls() {
    if (!QSslSocket::supportsSsl())
        throw Exception(
            QStringLiteral("TLS is not available on this computer for the %1!").arg(where()));
    bool offered = false;
    for (const QString& e : extensions_)
        offered |= e == QLatin1String("STARTTLS");
    if (!offered)
        throw Exception(QStringLiteral("The %1 does not offer STARTTLS; "
                                       "choose another security setting.")
                            .arg(where()));
    command("STARTTLS", 220, QStringLiteral("STARTTLS"));
    socket_->startClientEncryption();
    if (!socket_->waitForEncrypted(server_.timeoutMs))
        throw Exception(
            QStringLiteral("TLS with the %1 failed: %2").arg(where(), socket_->errorString()));
}

void TSmtpClient::authenticate() {
    if (server_.user.isEmpty())
        return;
    if (server_.security == TSmtpServer::Plain && !socket_->isEncrypted() &&
        server_.host != QLatin1String("localhost") && server_.host != QLatin1String("127.0.0.1") &&
        server_.host != QLatin1String("::1"))
        throw Exception(QStringLiteral("The password would cross the network in the clear to the "
                                       "%1; choose STARTTLS or TLS in the preferences.")
                            .arg(where()));
    QStringList mechanisms;
    // Both the AUTH and AUTH= forms are read. For example, "AUTH PLAIN LOGIN" without its first
    // five characters splits into PLAIN and LOGIN.
    for (const QString& e : extensions_)
        if (e.startsWith(QLatin1String("AUTH ")) || e.startsWith(QLatin1String("AUTH=")))
            mechanisms << e.mid(5).split(u' ', Qt::SkipEmptyParts);
    const QByteArray user = server_.user.toUtf8();
    const QByteArray password = server_.password.toUtf8();
    const QString step = QStringLiteral("the sign-in of %1").arg(server_.user);
    if (mechanisms.contains(QLatin1String("PLAIN"))) {
        // The PLAIN token is base64 of an empty authorization identity, NUL, user, NUL, password,
        // sent in one command that expects 235.
        const QByteArray token = (QByteArray(1, '\0') + user + '\0' + password).toBase64();
        command("AUTH PLAIN " + token, 235, step);
    } else if (mechanisms.contains(QLatin1String("LOGIN"))) {
        // LOGIN takes three round trips: the command and the base64 user each expect 334, and the
        // base64 password expects 235.
        command("AUTH LOGIN", 334, step);
        command(user.toBase64(), 334, step);
        command(password.toBase64(), 235, step);
    } else {
        throw Exception(QStringLiteral("The %1 offers no sign-in this program knows "
                                       "(PLAIN or LOGIN).")
                            .arg(where()));
    }
}

void TSmtpClient::close() {
    // The message is accepted: a QUIT that goes wrong changes nothing.
    socket_->write("QUIT\r\n");
    socket_->waitForBytesWritten(server_.timeoutMs);
    // Waits at most two seconds for QUIT's reply and does not read it.
    socket_->waitForReadyRead(std::min(server_.timeoutMs, 2000));
    socket_->disconnectFromHost();
    socket_.reset();
}

// A refusal quotes the server's reply, never the line sent (which may carry
// the password).
TSmtpClient::Reply TSmtpClient::command(const QByteArray& line, int expected, const QString& step) {
    socket_->write(line + "\r\n");
    const Reply r = readReply(step);
    expect(r, expected, step);
    return r;
}

TSmtpClient::Reply TSmtpClient::readReply(const QString& step) {
    Reply r;
    for (;;) {
        // Each wait for more bytes gets the full timeout, so a reply that arrives in small pieces
        // can take longer than timeoutMs in total.
        while (!socket_->canReadLine()) {
            if (!socket_->waitForReadyRead(server_.timeoutMs))
                throw Exception(QStringLiteral("The %1 did not answer (%2): %3")
                                    .arg(where(), step, socket_->errorString()));
        }
        const QByteArray line = socket_->readLine().trimmed();
        bool ok = false;
        const int code = line.left(3).toInt(&ok);
        // A line must be three digits followed by nothing, a space or a hyphen. For example,
        // "250-STARTTLS" continues the reply and "250 OK" ends it.
        if (!ok || line.size() < 3 || (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
            throw Exception(QStringLiteral("The %1 gave an answer that is not SMTP (%2): %3")
                                .arg(where(), step, QString::fromUtf8(line.left(200))));
        // Every line of a multi-line reply must carry the same code as its first line.
        if (r.code && code != r.code)
            throw Exception(QStringLiteral("The %1 gave a mixed reply (%2).").arg(where(), step));
        r.code = code;
        r.lines << QString::fromUtf8(line.mid(4));
        if (line.size() == 3 || line[3] == ' ')
            return r;
    }
}

void TSmtpClient::expect(const Reply& reply, int expected, const QString& step) {
    if (reply.code != expected)
        throw Exception(QStringLiteral("The %1 refused %2: %3").arg(where(), step, reply.Text()));
}

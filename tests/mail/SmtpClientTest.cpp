// The SMTP client against the test server on the loopback address: a
// message with its attachment arrives whole (headers, body, base64 PDF, a
// body line starting with "."), each sign-in mechanism works, STARTTLS and
// TLS encrypt before the password goes and an untrusted certificate stops
// everything, and every refusal is reported with the step and the server's
// reply.
#include "SmtpTestServer.h"

#include "core/Exceptions.h"
#include "mail/SmtpClient.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::ParseMail;
using testsupport::SmtpTestServer;

// message() writes a fresh PDF each time it is called and appends to content_, which the checks
// compare against. serverAt() gives a plain connection to the loopback test server with a
// ten-second timeout.
class SmtpClientTest : public ::testing::Test {
protected:
    TMailMessage message() {
        const QString pdf = dir_.path() + "/INV-00012.pdf";
        QFile f(pdf);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Bytes of every value, so a base64 or line-ending slip shows.
        for (int i = 0; i < 3000; ++i)
            content_ += char(i * 7 % 256);
        content_.prepend("%PDF-1.4\n");
        f.write(content_);
        f.close();
        TMailMessage m;
        m.from = "billing@velmora.test";
        m.fromName = "Velmora Trading";
        m.to = "accounts@acme.test";
        // The dash and the umlaut make the subject non-ASCII, which has to be encoded.
        m.subject = "Invoice INV-00012 from Velmora Trading — März";
        // The line starting with a dot has to survive the end-of-data marker, and it is expected
        // back unchanged.
        m.body = "Dear Acme,\n\n.a line starting with a dot\nPlease find attached.\n";
        m.attachment = pdf;
        m.attachmentName = "INV-00012.pdf";
        return m;
    }
    TSmtpServer serverAt(quint16 port, const QString& user = "billing",
                         const QString& password = "s3cret") {
        TSmtpServer s;
        s.host = "127.0.0.1";
        s.port = port;
        s.security = TSmtpServer::Plain;
        s.user = user;
        s.password = password;
        s.timeoutMs = 10000;
        return s;
    }
    QTemporaryDir dir_;
    QByteArray content_;
};

TEST_F(SmtpClientTest, TheMessageAndItsAttachmentArriveWithEachSignIn) {
    // With both mechanisms offered, the client is expected to choose PLAIN. With only LOGIN
    // offered, it has to fall back to LOGIN.
    for (const QString mechanisms : {"PLAIN LOGIN", "LOGIN"}) {
        SCOPED_TRACE(mechanisms.toStdString());
        SmtpTestServer server({mechanisms, "billing", "s3cret", {}});
        const quint16 port = server.Start();
        ASSERT_NE(port, 0);
        // The second time a plain subject trying to smuggle in a header.
        const bool plain = mechanisms == "LOGIN";
        TMailMessage m = message();
        if (plain)
            m.subject = "Invoice INV-00012\r\nBcc: evil@evil.test";
        TSmtpClient(serverAt(port)).Send(m);

        const auto received = server.Messages();
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0].from, "billing@velmora.test");
        EXPECT_EQ(received[0].recipients, QStringList{"accounts@acme.test"});
        EXPECT_EQ(received[0].authUser, "billing");
        const auto mail = ParseMail(received[0].data);
        EXPECT_EQ(mail.headers.value("to"), "accounts@acme.test");
        EXPECT_FALSE(mail.headers.contains("bcc")) << "a line break in the subject adds no header";
        EXPECT_TRUE(mail.headers.value("from").contains("<billing@velmora.test>"));
        if (plain)
            EXPECT_EQ(mail.headers.value("subject"), "Invoice INV-00012  Bcc: evil@evil.test");
        else
            EXPECT_TRUE(mail.headers.value("subject").startsWith("=?UTF-8?B?"))
                << "non-ASCII subjects are encoded";
        EXPECT_EQ(mail.bodyText, "Dear Acme,\r\n\r\n.a line starting with a dot\r\nPlease find "
                                 "attached.\r\n");
        EXPECT_EQ(mail.attachmentName, "INV-00012.pdf");
        EXPECT_EQ(mail.attachmentType, "application/pdf");
        // The whole attachment must come back byte for byte, which checks the base64 encoding and
        // the line endings.
        EXPECT_EQ(mail.attachment, content_);
        const QStringList commands = server.Commands();
        EXPECT_EQ(commands.filter("AUTH").value(0),
                  mechanisms.startsWith("PLAIN") ? "AUTH PLAIN" : "AUTH LOGIN");
        // The session is expected to end with QUIT.
        EXPECT_EQ(commands.last(), "QUIT");
    }
}

TEST_F(SmtpClientTest, RefusalsNameTheStepAndTheServersReplyAndNothingIsSent) {
    struct Case {
        const char* name;
        SmtpTestServer::Options options;
        QString user, password, to;
        const char* expected;
    } cases[] = {
        {"wrong password",
         {"PLAIN LOGIN", "billing", "s3cret", {}},
         "billing",
         "wrong",
         "accounts@acme.test",
         "refused the sign-in of billing: 535 5.7.8"},
        {"no such mailbox",
         {"PLAIN", "", "", "nobody@acme.test"},
         "billing",
         "x",
         "nobody@acme.test",
         "refused the recipient: 550 5.1.1 no such mailbox"},
        {"no known mechanism",
         {"CRAM-MD5", "", "", {}},
         "billing",
         "x",
         "accounts@acme.test",
         "offers no sign-in this program knows"},
        {"sign-in skipped",
         {"PLAIN", "billing", "s3cret", {}},
         "",
         "",
         "accounts@acme.test",
         "refused the sender: 530"},
        {"STARTTLS not offered",
         {"PLAIN", "", "", {}},
         "billing",
         "x",
         "accounts@acme.test",
         "does not offer STARTTLS"},
    };
    // Every refusal must name the server's host and port, never repeat the password, and leave the
    // server with no delivered message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer server(c.options);
        const quint16 port = server.Start();
        TSmtpServer s = serverAt(port, c.user, c.password);
        // Only this case asks for STARTTLS, against a server that does not offer it.
        if (QString(c.name) == "STARTTLS not offered")
            s.security = TSmtpServer::StartTls;
        TMailMessage m = message();
        m.to = c.to;
        QString said;
        try {
            TSmtpClient(s).Send(m);
        } catch (const Exception& e) {
            said = e.message();
        }
        EXPECT_TRUE(said.contains(c.expected)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString("SMTP server 127.0.0.1:%1").arg(port)))
            << said.toStdString();
        EXPECT_FALSE(said.contains("s3cret")) << said.toStdString();
        EXPECT_TRUE(server.Messages().isEmpty());
    }
}

TEST_F(SmtpClientTest, StartTlsAndTlsEncryptBeforeThePasswordAndCheckTheCertificate) {
    // The test is skipped, not failed, when the openssl tool or Qt's TLS support is missing.
    if (QStandardPaths::findExecutable("openssl").isEmpty() || !QSslSocket::supportsSsl())
        GTEST_SKIP() << "openssl (scripts/install-deps.sh) or Qt's TLS backend is missing";
    // A certificate of our own for 127.0.0.1, made for the test.
    const QString cert = dir_.path() + "/cert.pem", key = dir_.path() + "/key.pem";
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                              "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                              "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    const QList<QSslCertificate> ours = QSslCertificate::fromPath(cert);
    ASSERT_EQ(ours.size(), 1);

    for (const auto security : {TSmtpServer::StartTls, TSmtpServer::Tls}) {
        SCOPED_TRACE(int(security));
        SmtpTestServer::Options options{"PLAIN", "billing", "s3cret", {}};
        options.certificateFile = cert;
        options.keyFile = key;
        // Tls uses a server that encrypts from the first byte. StartTls uses a server that
        // upgrades after the greeting, which is why their errors differ: a failed connection in
        // the first case and a failed TLS step in the second.
        options.implicitTls = security == TSmtpServer::Tls;
        SmtpTestServer server(options);
        const quint16 port = server.Start();
        TSmtpServer s = serverAt(port);
        s.security = security;

        // Not trusted: nothing goes, the password least of all.
        QString said;
        try {
            TSmtpClient(s).Send(message());
        } catch (const Exception& e) {
            said = e.message();
        }
        EXPECT_TRUE(said.startsWith(
            security == TSmtpServer::Tls
                ? QString("Cannot connect to the SMTP server 127.0.0.1:%1").arg(port)
                : QString("TLS with the SMTP server 127.0.0.1:%1 failed").arg(port)))
            << said.toStdString();
        // No AUTH command was seen, so the password never left the client.
        EXPECT_TRUE(server.Commands().filter("AUTH").isEmpty());

        // Trusted as the company's own: encrypted before the sign-in.
        s.caCertificates = ours;
        TSmtpClient(s).Send(message());
        const auto received = server.Messages();
        ASSERT_EQ(received.size(), 1);
        EXPECT_TRUE(received[0].encrypted);
        EXPECT_EQ(received[0].authUser, "billing");
        EXPECT_EQ(ParseMail(received[0].data).attachment, content_);
    }
}

TEST_F(SmtpClientTest, NoServerListeningAndBadAddressesAreRefusedBeforeAnythingGoes) {
    // A port nothing listens on: the server is started and stopped again.
    quint16 port = 0;
    {
        SmtpTestServer server({});
        port = server.Start();
    }
    QString said;
    try {
        TSmtpClient(serverAt(port)).Send(message());
    } catch (const Exception& e) {
        said = e.message();
    }
    EXPECT_TRUE(
        said.startsWith(QString("Cannot connect to the SMTP server 127.0.0.1:%1").arg(port)))
        << said.toStdString();

    SmtpTestServer server({"PLAIN", "", "", {}});
    port = server.Start();
    // A CR LF that tries to inject a command, a leading dash, an address without an at sign, and
    // an address with two of them all have to be rejected.
    for (const QString to :
         {"a@b.test\r\nRCPT TO:<x@evil.test>", "-oQ@x.test", "no-at-sign", "two@@x.test"}) {
        TMailMessage m = message();
        m.to = to;
        said.clear();
        try {
            TSmtpClient(serverAt(port)).Send(m);
        } catch (const Exception& e) {
            said = e.message();
        }
        EXPECT_TRUE(said.endsWith("is not an e-mail address!")) << said.toStdString();
    }
    // Not one command arrived, so the addresses were rejected before any command was sent to the
    // server.
    EXPECT_TRUE(server.Commands().isEmpty()) << "nothing reached the server";
}

} // namespace

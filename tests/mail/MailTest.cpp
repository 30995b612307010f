// Sending documents and statements: the PDF written through the default
// template and handed to the desktop's mail program (a stub that records its
// arguments) or sent over SMTP (the test server), each sending recorded on
// the document; customers without an address are named and skipped; the
// settings and the tables reach older data files.
#include "SmtpTestServer.h"
#include "TradeInvFixture.h"

#include "core/SourceKinds.h"
#include "framework/Repository.h"
#include "invoicing/InvoicePrintForms.h"
#include "mail/DesktopMail.h"
#include "mail/Mailings.h"
#include "mail/SentMail.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

using namespace tradeinv;
using testsupport::SmtpTestServer;

// Runs pdftotext with the text sent to standard output, and waits up to a minute. If the tool is
// missing or fails, the result is empty, so every contains check against it fails instead of
// passing.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Each test gets the invoicing print forms in forms_, customer 1 with an address, a known company
// name and a stub mail program selected through the environment. The stub leaves a trace of every
// run in the temporary directory.
class MailTest : public TradeInvTest {
protected:
    void SetUp() override {
        TradeInvTest::SetUp();
        RegisterInvoicingPrintForms(forms_);
        execSql("update CustAcct set Email = 'accounts@acme.test' where Id = 1");
        execSql("update Company set Name = 'Velmora Trading' where Id = 1");
        // The updates above go straight to the database, so the shared tables are refreshed before
        // any test reads customer 1 or the company.
        dmApp->RefreshSharedTables();
        // The stub mail program: the arguments of each run, each ended by a
        // NUL, go to run-N.bin; it fails with exit code 3 while fail.flag
        // exists.
        stub_ = dir_.path() + "/mail-stub.sh";
        QFile f(stub_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            QStringLiteral("#!/bin/sh\n"
                           "if [ -e '%1/fail.flag' ]; then echo 'no display' >&2; exit 3; fi\n"
                           "i=0; while [ -e \"%1/run-$i.bin\" ]; do i=$((i+1)); done\n"
                           "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"%1/run-$i.bin\"\n")
                .arg(dir_.path())
                .toUtf8());
        f.close();
        // The owner must be able to execute the stub for it to be started as the mail program.
        QFile::setPermissions(stub_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The environment variable makes the service start the stub. TearDown removes it, so later
        // tests do not inherit it.
        qputenv("QUILLON_MAIL_PROGRAM", stub_.toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("QUILLON_MAIL_PROGRAM");
        TradeInvTest::TearDown();
    }
    // Each run of the stub: its arguments.
    QList<QStringList> stubRuns() {
        // The run files are read from run-0 upward until one is missing. The stub always takes the
        // lowest free number, so the list is in the order of the sendings.
        QList<QStringList> runs;
        for (int i = 0;; ++i) {
            QFile f(dir_.path() + QString("/run-%1.bin").arg(i));
            if (!f.open(QIODevice::ReadOnly))
                return runs;
            QStringList args;
            for (const QByteArray& a : f.readAll().split('\0'))
                args << QString::fromUtf8(a);
            args.removeLast(); // after the last NUL
            runs << args;
        }
    }
    // Saves a sales invoice with one Service line for the given customer and returns its Id, which
    // MailDocument and TSentMail::Of take.
    int invoiceFor(int customer) {
        start(*sales_, {{Service, 1}});
        sales_->Table.FieldByName("CustAcctId").setValue(customer);
        sales_->Save();
        return sales_->Table.FieldByName("Id").asInteger();
    }
    QString refOf(int id) {
        // The reference is trimmed, so padding from the column cannot enter the expected file
        // names and texts.
        return scalar("select Ref from SalesInv where Id = :Id", {{"Id", id}}).toString().trimmed();
    }

    // The print forms are registered here once per test and handed to every MailDocument call.
    TdmContext forms_;
    QString stub_;
};

TEST_F(MailTest, TheDesktopMailProgramGetsThePdfAndTheComposedMessage) {
    const int id = invoiceFor(1);
    const QString ref = refOf(id);
    // Default settings have no SMTP host, which gives the desktop method.
    TMailService service{TMailSettings{}};
    EXPECT_EQ(service.MethodName(), "desktop");

    const TMailOutcome sent =
        MailDocument(service, forms_, SourceKind::SalesInvoice, id, {}, false);
    ASSERT_EQ(sent.status, TMailOutcome::Sent) << sent.Text().toStdString();
    EXPECT_EQ(sent.Text(), QString("Sent Invoice %1 to Acme <accounts@acme.test>").arg(ref));
    auto runs = stubRuns();
    ASSERT_EQ(runs.size(), 1);
    const QStringList& args = runs[0];
    // The seven arguments are --attach and the PDF path, --subject and its text, --body and its
    // text, and last the address.
    ASSERT_EQ(args.size(), 7) << args.join(" | ").toStdString();
    EXPECT_EQ(args[0], "--attach");
    EXPECT_EQ(QFileInfo(args[1]).fileName(), ref + ".pdf");
    EXPECT_TRUE(pdfText(args[1]).contains(ref)) << "the invoice itself is attached";
    // The subject and body come from the default templates, filled with the customer name Acme and
    // the company name set in SetUp.
    EXPECT_EQ(
        QStringList(args.mid(2)),
        (QStringList{"--subject", QString("Invoice %1 from Velmora Trading").arg(ref), "--body",
                     QString("Dear Acme,\n\nPlease find attached Invoice %1.\n\n"
                             "Kind regards,\nVelmora Trading\n")
                         .arg(ref),
                     "accounts@acme.test"}));
    auto log = TSentMail::Of(SourceKind::SalesInvoice, id);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].address, "accounts@acme.test");
    EXPECT_EQ(log[0].method, "desktop");
    EXPECT_TRUE(log[0].sentAt.isValid());

    // Another address given; then a mail program that fails records nothing.
    EXPECT_EQ(
        MailDocument(service, forms_, SourceKind::SalesInvoice, id, "boss@acme.test", false).status,
        TMailOutcome::Sent);
    EXPECT_EQ(stubRuns().last().last(), "boss@acme.test");
    // While fail.flag exists, the stub prints to standard error and exits with code 3. The reason
    // is expected to end with that code and that text.
    QFile(dir_.path() + "/fail.flag").open(QIODevice::WriteOnly);
    const TMailOutcome failed =
        MailDocument(service, forms_, SourceKind::SalesInvoice, id, {}, false);
    EXPECT_EQ(failed.status, TMailOutcome::Failed);
    EXPECT_TRUE(failed.reason.endsWith("failed (exit code 3): no display"))
        << failed.reason.toStdString();
    // The count stays at 2, the first sending and the one to the other address: the failed sending
    // left no record.
    EXPECT_EQ(TSentMail::Of(SourceKind::SalesInvoice, id).size(), 2);
}

TEST_F(MailTest, WithAnSmtpServerTheDocumentIsSentAndRecorded) {
    // The test server accepts PLAIN and LOGIN and only the user billing with this password.
    SmtpTestServer server({"PLAIN LOGIN", "billing", "s3cret", {}});
    const quint16 port = server.Start();
    TMailSettings settings;
    settings.smtpHost = "127.0.0.1";
    settings.smtpPort = port;
    settings.smtpSecurity = TSmtpServer::Plain;
    settings.smtpUser = "billing";
    settings.senderAddress = "billing@velmora.test";
    settings.Write();
    // The password is stored through TMailCredentials and never in the settings. The checks below
    // want its file to be readable by the owner only, and want no password column in the
    // MailSetting table of the data file.
    TMailCredentials::SetPassword("127.0.0.1", "billing", "s3cret");
    const auto permissions = QFileInfo(TMailCredentials::FileName()).permissions();
    EXPECT_TRUE(permissions.testFlag(QFile::ReadOwner));
    EXPECT_FALSE(permissions &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther))
        << "the password file is the user's alone";
    // The query reads Firebird's catalogue of columns, so it finds a password column under any
    // name that contains PASSWORD.
    EXPECT_EQ(scalar("select count(*) from rdb$relation_fields where rdb$field_name like "
                     "'%PASSWORD%' and rdb$relation_name = 'MAILSETTING'")
                  .toInt(),
              0);

    const int id = invoiceFor(1);
    const QString ref = refOf(id);
    TMailService service(TMailSettings::Read());
    EXPECT_EQ(service.MethodName(), "smtp");
    const TMailOutcome sent =
        MailDocument(service, forms_, SourceKind::SalesInvoice, id, {}, false);
    ASSERT_EQ(sent.status, TMailOutcome::Sent) << sent.Text().toStdString();
    // With an SMTP host set, the desktop stub must not be started at all.
    EXPECT_TRUE(stubRuns().isEmpty()) << "no desktop program with a server";

    const auto received = server.Messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].recipients, QStringList{"accounts@acme.test"});
    const auto mail = testsupport::ParseMail(received[0].data);
    EXPECT_EQ(mail.headers.value("subject"), QString("Invoice %1 from Velmora Trading").arg(ref));
    // The From header carries the company name as the display name and the configured sender
    // address.
    EXPECT_EQ(mail.headers.value("from"), "\"Velmora Trading\" <billing@velmora.test>");
    EXPECT_EQ(mail.attachmentName, ref + ".pdf");
    EXPECT_TRUE(mail.attachment.startsWith("%PDF")) << mail.attachment.left(20).toStdString();
    const auto log = TSentMail::Of(SourceKind::SalesInvoice, id);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].method, "smtp");
    EXPECT_EQ(log[0].subject, QString("Invoice %1 from Velmora Trading").arg(ref));
}

TEST_F(MailTest, StatementsGoToThoseWithAnAddressAndTheOthersAreNamed) {
    // Customer 2 has no e-mail address and customer 3 has one. Only customers 1 and 2 get an
    // invoice below, so Carlo owes nothing.
    execSql("insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, CreditLimit, "
            "TermsId, TaxAfterDisc, IsActive) values (2, 1, 'Bravo', 13, 0, 10000, 2, 'F', 'T')");
    execSql("insert into CustAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
            "CreditLimit, TermsId, TaxAfterDisc, IsActive, Email) "
            "values (3, 1, 'Carlo', 'Carlo', 13, 0, 10000, 2, 'F', 'T', 'carlo@carlo.test')");
    invoiceFor(1);
    invoiceFor(2);
    TMailService service{TMailSettings{}};
    const TStatementRun run{0, QDate(2026, 3, 1), QDate(2026, 3, 31), false};

    QStringList listed;
    // The callback receives one outcome per customer in the order given. A customer without an
    // address is reported as skipped and is not handed to the stub.
    const auto all = MailStatements(service, {1, 2, 3}, run, false,
                                    [&](const TMailOutcome& o) { listed << o.Text(); });
    EXPECT_EQ(
        listed,
        (QStringList{"Sent Statement of Account to 31 Mar 2026 to Acme <accounts@acme.test>",
                     "Skipped Statement of Account to 31 Mar 2026 for Bravo: no e-mail address",
                     "Sent Statement of Account to 31 Mar 2026 to Carlo <carlo@carlo.test>"}));
    const auto runs = stubRuns();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].last(), "accounts@acme.test");
    EXPECT_EQ(runs[1].last(), "carlo@carlo.test");
    EXPECT_TRUE(pdfText(runs[0][1]).contains("Acme"));
    EXPECT_TRUE(pdfText(runs[1][1]).contains("Carlo"));
    // Each statement is recorded against its customer: one record for 1 and none for the skipped
    // customer 2.
    EXPECT_EQ(TSentMail::Of(16, 1).size(), 1);
    EXPECT_EQ(TSentMail::Of(16, 2).size(), 0);

    // Those owing, as a dry run: Carlo owes nothing, nothing is handed on.
    listed.clear();
    // This run sets the run's last field and the extra argument to true. The stub count and the
    // records stay the same, and Carlo, with no invoice, is left out entirely.
    MailStatements(service, {1, 2, 3}, {0, QDate(2026, 3, 1), QDate(2026, 3, 31), true}, true,
                   [&](const TMailOutcome& o) { listed << o.Text(); });
    EXPECT_EQ(
        listed,
        (QStringList{"Would send Statement of Account to 31 Mar 2026 to Acme <accounts@acme.test>",
                     "Skipped Statement of Account to 31 Mar 2026 for Bravo: no e-mail address"}));
    EXPECT_EQ(stubRuns().size(), 2);
    EXPECT_EQ(TSentMail::Of(16, 1).size(), 1);
}

TEST_F(MailTest, SettingsAreCheckedKeptAndOlderDataFilesGetTheTables) {
    EXPECT_EQ(TMailSettings::Read().subject, "{document} from {company}");
    struct Case {
        const char* host;
        int port;
        const char* sender;
        const char* expected;
    } cases[] = {
        {"", 587, "not an address", "Sender address is not an e-mail address!"},
        {"smtp.velmora.test", 0, "billing@velmora.test", "SMTP port must be between 1 - 65535!"},
        {"smtp.velmora.test", 587, "", "An SMTP server needs a sender address!"},
    };
    // Each invalid combination makes Write throw, and messageOf returns the exception's text. The
    // first case shows that the sender is checked even when no SMTP host is set.
    for (const Case& c : cases) {
        TMailSettings s;
        s.smtpHost = c.host;
        s.smtpPort = c.port;
        s.senderAddress = c.sender;
        EXPECT_EQ(messageOf([&] { s.Write(); }), c.expected);
    }
    TMailSettings s;
    s.smtpHost = "smtp.velmora.test";
    s.smtpPort = 465;
    s.smtpSecurity = TSmtpServer::Tls;
    s.smtpUser = "billing";
    s.senderAddress = "billing@velmora.test";
    s.subject = "{document} ({company})";
    s.Write();
    const TMailSettings back = TMailSettings::Read();
    EXPECT_EQ(back.smtpHost, "smtp.velmora.test");
    EXPECT_EQ(back.smtpPort, 465);
    EXPECT_EQ(back.smtpSecurity, TSmtpServer::Tls);
    EXPECT_EQ(back.subject, "{document} ({company})");
    // The body was never set, so it reads back as the default.
    EXPECT_EQ(back.body, TMailSettings::DefaultBody());

    // A file made before sending by e-mail: the tables and the column come back.
    sales_.reset();
    purc_.reset();
    app_->CloseDataFile();
    {
        db::Database db;
        db.attach(file_, {}, {});
        // Each change is committed in its own transaction. The LastId row is deleted as well, so
        // the tables as they were before e-mail are restored fully.
        for (const char* sql :
             {"drop table SentMail", "drop table MailSetting", "alter table CustAcct drop Email",
              "alter table VendAcct drop Email", "delete from LastId where Name = 'SentMail'"}) {
            db::Transaction tr(db);
            tr.start();
            db::exec(db, tr, sql);
            tr.commit();
        }
        db.detach();
    }
    // Opening the file again has to recreate the two tables and both Email columns. The counts of
    // zero show they exist and are empty.
    app_->OpenDataFile(file_);
    for (const char* q : {"select count(*) from SentMail", "select count(*) from MailSetting",
                          "select count(Email) from CustAcct", "select count(Email) from VendAcct"})
        EXPECT_EQ(scalar(q).toInt(), 0) << q;
    // Recording after the upgrade shows that the recreated SentMail table can take new rows.
    TSentMail::Record(SourceKind::SalesInvoice, 7, "a@b.test", "smtp", "Invoice");
    EXPECT_EQ(TSentMail::Of(SourceKind::SalesInvoice, 7).size(), 1);
}

} // namespace

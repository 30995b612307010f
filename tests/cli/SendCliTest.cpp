// quillon-cli send: a document and the customers' statements by e-mail,
// listed with --dry-run, handed to a stub mail program otherwise; bad
// requests exit 2 and send nothing.
#include "CliFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace clitest;

namespace {

// Test fixture: one data file with two sales invoices for two customers, where only customer 1 has
// an e-mail address, and a stub mail program that logs its arguments.
class SendCli : public CliDataFileTest {
protected:
    // Order matters here. The base SetUp creates file_, the rows added next are needed by the
    // invoice import, and the stub is written last.
    void SetUp() override {
        CliDataFileTest::SetUp();
        // Adds the service item 2 and the address-less customer Bravo. It also names the company,
        // because that name appears in the subject line checked later.
        withDataFile([](db::Database& db, db::Transaction& tr) {
            db::exec(db, tr,
                     "insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, "
                     "SalesPrice, CostPrice, SalesAcctId, PurcAcctId, IsActive) "
                     "values (2, 1, 0, 'Repair', 'Repair', 'T', 50, 20, 19, 27, 'T')");
            db::exec(db, tr,
                     "update CustAcct set CreditLimit = 10000, Email = 'accounts@acme.test' "
                     "where Id = 1");
            db::exec(db, tr,
                     "insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, "
                     "CreditLimit, TermsId, TaxAfterDisc) values (2, 1, 'Bravo', 13, 0, 10000, "
                     "2, 'F')");
            db::exec(db, tr, "update Company set Name = 'Velmora Trading' where Id = 1");
        });
        // Two invoices, one each for customer 1 and Bravo, expected to be numbered INV-00001 and
        // INV-00002.
        const CliRun r = cli({"import", "sales-invoices",
                              write("sales.csv", "Invoice,Date,Customer,Item,Qty,Unit Price\n"
                                                 "1,2026-03-10,1,2,1,40.00\n"
                                                 "2,2026-03-11,2,2,2,40.00\n"),
                              file_});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Records its arguments, one per line.
        stub_ = write("mail-stub.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.log\"\n");
        // The stub must be executable by its owner, or the CLI could not run it as the mail
        // program.
        QFile::setPermissions(stub_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Every send is pointed at the stub through QUILLON_MAIL_PROGRAM, so no real mail program is
    // started.
    CliRun send(const QStringList& args) {
        return cli(QStringList{"send"} + args, {{"QUILLON_MAIL_PROGRAM", stub_}});
    }
    // Returns an empty string when there is no log file at all, which is how the tests prove the
    // stub never ran.
    QString stubLog() {
        QFile f(stub_ + ".log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString stub_;
};

TEST_F(SendCli, DryRunsListWhatWouldGoAndSendNothing) {
    const CliRun one = send({"1", "1", file_, "--dry-run"});
    EXPECT_EQ(one.code, 0) << one.err.toStdString();
    // The whole output is compared, including the first line that names the mail program by the
    // stub's path.
    EXPECT_EQ(one.out, QString("Would send through the desktop's mail program (%1)\n"
                               "Would send Invoice INV-00001 to Acme <accounts@acme.test>\n"
                               "1 to send, 0 skipped, 0 failed\n")
                           .arg(stub_));

    const CliRun statements =
        send({"statements", file_, "--to-date", "2026-03-31", "--owing", "--dry-run"});
    EXPECT_EQ(statements.code, 0) << statements.err.toStdString();
    // Only the end is compared. Bravo is listed as skipped, which counts in the totals but still
    // gives exit 0 on a dry run.
    EXPECT_TRUE(statements.out.endsWith(
        "Would send Statement of Account to 31 Mar 2026 to Acme <accounts@acme.test>\n"
        "Skipped Statement of Account to 31 Mar 2026 for Bravo: no e-mail address\n"
        "1 to send, 1 skipped, 0 failed\n"))
        << statements.out.toStdString();
    // A dry run neither starts the mail program nor writes a SentMail row.
    EXPECT_TRUE(stubLog().isEmpty());
    EXPECT_EQ(rows("select count(*) from SentMail"), QStringList{"0"});
}

TEST_F(SendCli, ADocumentGoesToItsCustomerOrTheAddressGivenAndIsRecorded) {
    const CliRun r = send({"1", "1", file_});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Sent Invoice INV-00001 to Acme <accounts@acme.test>\n"))
        << r.out.toStdString();
    // The stub writes one argument per line, in the order --attach, file, --subject, subject. The
    // size check has to come before indexing.
    const QStringList args = stubLog().split('\n');
    ASSERT_GE(args.size(), 7) << stubLog().toStdString();
    EXPECT_EQ(args[0], "--attach");
    // Only the file name is compared, because the folder of the attachment is chosen by the CLI.
    EXPECT_TRUE(QFileInfo(args[1]).fileName() == "INV-00001.pdf") << args[1].toStdString();
    EXPECT_EQ(args[2], "--subject");
    EXPECT_EQ(args[3], "Invoice INV-00001 from Velmora Trading");

    // Bravo has no address: named, nothing sent, exit 1; --to sends it.
    const CliRun none = send({"1", "2", file_});
    // Skipping a document with no address gives exit 1, not the 2 that bad requests give.
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.out.contains("Skipped Invoice INV-00002 for Bravo: no e-mail address"))
        << none.out.toStdString();
    EXPECT_TRUE(none.err.contains("give one with --to")) << none.err.toStdString();
    EXPECT_EQ(send({"1", "2", file_, "--to", "bravo@bravo.test"}).code, 0);
    // The recipient is the last argument the stub got.
    EXPECT_TRUE(stubLog().endsWith("bravo@bravo.test\n"));
    // There is one row per message actually sent; the skipped attempt for invoice 2 added none.
    EXPECT_EQ(rows("select ReportKind, SourceId, Address, Method from SentMail order by Id"),
              (QStringList{"1|1|accounts@acme.test|desktop", "1|2|bravo@bravo.test|desktop"}));
}

// Each case must give exit 2 and an error containing its text. The stub log is checked only once,
// after all the cases.
TEST_F(SendCli, BadRequestsExitWithTwoAndSendNothing) {
    struct Case {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"1", "x", file_}, "KIND and ID are numbers"},
        {{"17", "1", file_}, "Report kind 17 is not a document that can be sent"},
        {{"1", "1", file_, "--to", "-oQ@evil.test"}, "is not an e-mail address"},
        {{"1", "1", file_, "--to", "a@b.test\nRCPT"}, "is not an e-mail address"},
        {{"1", "1"}, "Usage: quillon-cli send"},
        {{"1", "1", file_, "--bcc", "x@y.test"}, "--bcc"},
        {{"statements", file_}, "needs --to-date"},
        {{"statements", file_, "--to-date", "31/31/2026"}, "--to-date"},
        {{"statements", file_, "--to-date", "2026-03-01", "--from-date", "2026-04-01"},
         "--from-date is later than --to-date"},
    };
    for (const Case& c : cases) {
        const CliRun r = send(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
    }
    // A well-formed request for an invoice that does not exist gives exit 1, not 2.
    const CliRun missing = send({"1", "99", file_});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains("SalesInv Id 99: Record not found!"))
        << missing.err.toStdString();
    EXPECT_TRUE(stubLog().isEmpty());
}

} // namespace

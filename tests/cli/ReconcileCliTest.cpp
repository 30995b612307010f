// quillon-cli reconcile: a bank statement file matched to the bank account's
// uncleared lines, applied only when it agrees, and a malformed file refused
// before anything is cleared.
#include "CliFixture.h"

using namespace clitest;

namespace {

// Each test starts from a data file holding two raw transactions on bank account 12. The command
// reads and marks their lines.
class ReconcileCli : public CliDataFileTest {
protected:
    // Two bank lines of account 12: 1,100.00 in on 10 March, 30.00 out on
    // the 12th (raw rows: the command only reads and marks them).
    void SetUp() override {
        CliDataFileTest::SetUp();
        withDataFile([](db::Database& db, db::Transaction& tr) {
            // The row templates are filled by QString::arg. In the line template, %4 and %5 take
            // the Debit and Credit values, with "null" leaving a side empty.
            const char* trans = "insert into Trans (Id, Version, Kind, Date_, LastModified, "
                                "SourceKind, UserId) values (%1, 1, 0, '%2', '2026-03-12', 0, 'a')";
            const char* line = "insert into TransLine (MasterId, LineNo_, Version, MasterVersion, "
                               "AccountKind, AccountId, Debit, Credit, Cleared) values (%1, %2, 1, "
                               "1, 0, %3, %4, %5, 'F')";
            db::exec(db, tr, QString(trans).arg(901).arg("2026-03-10"));
            // 1100 is debited to bank account 12 (money in) against a credit on account 19, making
            // the 10 March transaction balance.
            db::exec(db, tr, QString(line).arg(901).arg(1).arg(12).arg("1100").arg("null"));
            db::exec(db, tr, QString(line).arg(901).arg(2).arg(19).arg("null").arg("1100"));
            db::exec(db, tr, QString(trans).arg(902).arg("2026-03-12"));
            db::exec(db, tr, QString(line).arg(902).arg(1).arg(27).arg("30").arg("null"));
            // 30 is credited to account 12 (money out) on the 12th against a debit on account 27;
            // only this line is the bank's.
            db::exec(db, tr, QString(line).arg(902).arg(2).arg(12).arg("null").arg("30"));
        });
    }
    // The count covers cleared lines on every account. The count(*) query always gives one row, so
    // first() is there to read.
    int cleared() {
        int n = 0;
        withDataFile([&](db::Database& db, db::Transaction& tr) {
            n = db::selectRows(db, tr, "select count(*) as N from TransLine where Cleared = 'T'")
                    .first()
                    .value(u"N")
                    .toInt();
        });
        return n;
    }
};

TEST_F(ReconcileCli, AStatementThatAgreesClearsItsLines) {
    // Amounts may be quoted with a thousands separator, as "1,100.00" is. The 2.50 charge has no
    // ledger line to match.
    const QString csv = write("bank.csv", "Date,Text,Amount\n"
                                          "2026-03-11,Takings,\"1,100.00\"\n"
                                          "2026-03-12,Rent,-30.00\n"
                                          "2026-03-31,Charges,-2.50\n");
    // The ending balance of 1070 is 0 + 1100 − 30: the two matched lines. The unmatched charge is
    // not counted.
    const QStringList args{"reconcile", "12",   csv,      file_,
                           "--balance", "1070", "--date", "2026-03-31"};
    CliRun r = cli(args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("line 2  2026-03-11  1100.00  Takings  ->  matched"));
    EXPECT_TRUE(r.out.contains("line 4  2026-03-31  -2.50  Charges  ->  no ledger line"));
    EXPECT_TRUE(r.out.contains("opening 0.00, cleared 1070.00, ending 1070.00, difference 0.00"))
        << r.out.toStdString();
    // Without --apply, the matching is shown but no line is marked cleared.
    EXPECT_EQ(cleared(), 0); // only shown

    // The ending balance of a statement that does not agree clears nothing.
    CliRun off = cli(QStringList(args).replaceInStrings("1070", "1067.50") << "--apply");
    EXPECT_EQ(off.code, 1);
    EXPECT_TRUE(off.err.contains("Difference is not equal to zero!")) << off.err.toStdString();
    EXPECT_EQ(cleared(), 0);

    r = cli(QStringList(args) << "--apply");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The two cleared lines are account 12's two lines; the offsetting lines on 19 and 27 stay
    // uncleared.
    EXPECT_TRUE(r.out.contains("Cleared 2 ledger lines.")) << r.out.toStdString();
    EXPECT_EQ(cleared(), 2);

    // The reconciliation is on record and prints.
    const QString pdf = dir_.path() + "/reconciliation.pdf";
    QString id;
    withDataFile([&](db::Database& db, db::Transaction& tr) {
        // Applying the reconciliation stores one Reconciliation row with its count of cleared
        // lines.
        const auto rows = db::selectRows(db, tr, "select Id, LineCount from Reconciliation");
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().value(u"LineCount").toInt(), 2);
        id = rows.first().value(u"Id").toString();
    });
    // Kind 22 prints a stored reconciliation by its Id.
    r = cli({"print", "22", id, file_, "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("(1 page)")) << r.out.toStdString();
    // Appending "0" turns the Id into a different one with no record, so the print fails with code
    // 1.
    EXPECT_EQ(cli({"print", "22", id + "0", file_, "--pdf", pdf}).code, 1);
}

TEST_F(ReconcileCli, AMalformedStatementIsRefusedWithItsLine) {
    const QString csv = write("bad.csv", "Date,Text,Amount\n2026-03-11,Takings,1100\n"
                                         "2026-03-12,Rent,thirty\n");
    const CliRun r = cli(
        {"reconcile", "12", csv, file_, "--balance", "1070", "--date", "2026-03-31", "--apply"});
    EXPECT_EQ(r.code, 1);
    // A refused file is named with the line that broke it, and nothing is cleared.
    EXPECT_EQ(r.err.trimmed(), "bad.csv line 3: \"thirty\" is no amount");
    EXPECT_EQ(cleared(), 0);
}

// --days out of range is a usage error; an empty or cut-off file, a file of
// two accounts without the one to read, and a statement of another account
// or currency are refused before anything is cleared.
TEST_F(ReconcileCli, WhatCannotBeReadRightlyIsRefused) {
    // The single 1100 line on the 11th matches the ledger line of the 10th, and the balance of
    // 1100 agrees with it.
    const QString csv = write("bank.csv", "Date,Text,Amount\n2026-03-11,Takings,1100.00\n");
    const QStringList base{"reconcile", "12",   csv,      file_,
                           "--balance", "1100", "--date", "2026-03-31"};
    // The rejected values cover non-numeric, negative, above 31, fractional and empty input; each
    // is a usage error with code 2.
    for (const char* days : {"abc", "-5", "32", "3.5", ""}) {
        const CliRun r = cli(QStringList(base) << "--days" << days << "--apply");
        EXPECT_EQ(r.code, 2) << days;
        EXPECT_TRUE(r.err.contains("--days must be a number from 0 to 31")) << r.err.toStdString();
    }
    // Zero is the lowest accepted value; without --apply the command only shows the matching.
    EXPECT_EQ(cli(QStringList(base) << "--days"
                                    << "0")
                  .code,
              0);

    // In this OFX block, %1 is the account id and %2 the currency. The lambda below splits an
    // entry such as "111 EUR" at its first space to fill them.
    const QByteArray account =
        "<STMTTRNRS><STMTRS><CURDEF>%2<BANKACCTFROM><ACCTID>%1</BANKACCTFROM>\n"
        "<BANKTRANLIST>\n<STMTTRN><DTPOSTED>20260311<TRNAMT>1100.00<NAME>Takings\n"
        "</STMTTRN>\n</BANKTRANLIST></STMTRS></STMTTRNRS>\n";
    const auto ofx = [&](const QStringList& accounts) {
        QByteArray text = "OFXHEADER:100\n<OFX><BANKMSGSRSV1>\n";
        for (const QString& a : accounts)
            text += QString::fromLatin1(account)
                        .arg(a.section(u' ', 0, 0), a.section(u' ', 1))
                        .toLatin1();
        return text + "</BANKMSGSRSV1></OFX>\n";
    };
    const QString two = write("two.ofx", ofx({"111 EUR", "222 EUR"}));
    const QByteArray whole = ofx({"111 EUR"});
    const QString cut = write("cut.ofx", whole.left(whole.indexOf("</STMTTRN>") + 11));
    // A file with no bytes at all, not even a header.
    const QString empty = write("empty.csv", "");
    const struct {
        QString file;
        QStringList extra;
        const char* refusal;
    } cases[] = {
        {empty, {}, "empty.csv line 1: the file is empty"},
        {cut,
         {},
         "cut.ofx line 7: the file ends before </BANKTRANLIST> (opened on line 4): it is "
         "cut off"},
        {two,
         {},
         "two.ofx line 8: the file holds the statements of several accounts: 111 (line 3), "
         "222 (line 8); choose one"},
    };
    // Each case swaps the CSV path for its own file and must be refused with code 1 and the exact
    // message.
    for (const auto& c : cases) {
        const CliRun r =
            cli(QStringList(base).replaceInStrings(csv, c.file) << c.extra << "--apply");
        EXPECT_EQ(r.code, 1) << c.refusal;
        EXPECT_EQ(r.err.trimmed(), c.refusal);
    }
    EXPECT_EQ(cleared(), 0);

    // The bank account records its number and currency: another account's
    // statement is refused unless forced.
    withDataFile([](db::Database& db, db::Transaction& tr) {
        // Account 12 now records number 222 in EUR, so a statement picked for account 111 no
        // longer fits it.
        db::exec(db, tr, "update GLAcct set BankAcctNo = '222', Currency = 'EUR' where Id = 12");
    });
    // --statement-account picks one of the two accounts in two.ofx, which the earlier case refused
    // without it.
    const QStringList picked = QStringList(base).replaceInStrings(csv, two)
                               << "--statement-account";
    CliRun r = cli(QStringList(picked) << "111"
                                       << "--apply");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(),
              "The statement is of account 111, the bank account's number is 222.\n"
              "Nothing is cleared; give --force to reconcile this statement all the same.");
    EXPECT_EQ(cleared(), 0);
    r = cli(QStringList(picked) << "111"
                                << "--apply"
                                << "--force");
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Forced, the 1100 line of account 111's statement clears the one matching ledger line; the 30
    // stays uncleared.
    EXPECT_EQ(cleared(), 1);
}

// Two statement lines that fit one ledger line: neither is sure, both are
// left to the user with the ledger line and the other statement line.
TEST_F(ReconcileCli, TwoStatementLinesForOneLedgerLineAreLeftToTheUser) {
    // Both statement lines are 30 out, and the one ledger line of 30 out on the 12th fits either
    // of them.
    const QString csv = write("bank.csv", "Date,Text,Amount\n"
                                          "2026-03-12,Rent,-30.00\n"
                                          "2026-03-13,Rent again,-30.00\n");
    const CliRun r =
        cli({"reconcile", "12", csv, file_, "--balance", "-30", "--date", "2026-03-31"});
    // Without --apply this only reports; ambiguous lines are not errors.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("line 2  2026-03-12  -30.00  Rent  ->  ambiguous: 1 ledger line fit "
                               "(2026-03-12), as for line 3, left to you"))
        << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains("line 3  2026-03-13  -30.00  Rent again  ->  ambiguous: 1 ledger line "
                       "fit (2026-03-12), as for line 2, left to you"));
    // Neither ambiguous line is matched, so nothing counts as cleared.
    EXPECT_TRUE(r.out.contains("cleared 0.00"));
}

} // namespace

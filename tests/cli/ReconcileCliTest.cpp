// quillon-cli reconcile: a bank statement file matched to the bank account's
// uncleared lines, applied only when it agrees, and a malformed file refused
// before anything is cleared.
#include "CliFixture.h"

using namespace clitest;

namespace {

class ReconcileCli : public CliDataFileTest {
protected:
    // Two bank lines of account 12: 1,100.00 in on 10 March, 30.00 out on
    // the 12th (raw rows: the command only reads and marks them).
    void SetUp() override {
        CliDataFileTest::SetUp();
        withDataFile([](db::Database& db, db::Transaction& tr) {
            const char* trans = "insert into Trans (Id, Version, Kind, Date_, LastModified, "
                                "SourceKind, UserId) values (%1, 1, 0, '%2', '2026-03-12', 0, 'a')";
            const char* line = "insert into TransLine (MasterId, LineNo_, Version, MasterVersion, "
                               "AccountKind, AccountId, Debit, Credit, Cleared) values (%1, %2, 1, "
                               "1, 0, %3, %4, %5, 'F')";
            db::exec(db, tr, QString(trans).arg(901).arg("2026-03-10"));
            db::exec(db, tr, QString(line).arg(901).arg(1).arg(12).arg("1100").arg("null"));
            db::exec(db, tr, QString(line).arg(901).arg(2).arg(19).arg("null").arg("1100"));
            db::exec(db, tr, QString(trans).arg(902).arg("2026-03-12"));
            db::exec(db, tr, QString(line).arg(902).arg(1).arg(27).arg("30").arg("null"));
            db::exec(db, tr, QString(line).arg(902).arg(2).arg(12).arg("null").arg("30"));
        });
    }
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
    const QString csv = write("bank.csv", "Date,Text,Amount\n"
                                          "2026-03-11,Takings,\"1,100.00\"\n"
                                          "12/03/2026,Rent,-30.00\n"
                                          "2026-03-31,Charges,-2.50\n");
    const QStringList args{"reconcile", "12", csv, file_, "--balance", "1070", "--date",
                           "2026-03-31"};
    CliRun r = cli(args);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("line 2  2026-03-11  1100.00  Takings  ->  matched"));
    EXPECT_TRUE(r.out.contains("line 4  2026-03-31  -2.50  Charges  ->  no ledger line"));
    EXPECT_TRUE(r.out.contains("opening 0.00, cleared 1070.00, ending 1070.00, difference 0.00"))
        << r.out.toStdString();
    EXPECT_EQ(cleared(), 0); // only shown

    // The ending balance of a statement that does not agree clears nothing.
    CliRun off = cli(QStringList(args).replaceInStrings("1070", "1067.50") << "--apply");
    EXPECT_EQ(off.code, 1);
    EXPECT_TRUE(off.err.contains("Difference is not equal to zero!")) << off.err.toStdString();
    EXPECT_EQ(cleared(), 0);

    r = cli(QStringList(args) << "--apply");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Cleared 2 ledger lines.")) << r.out.toStdString();
    EXPECT_EQ(cleared(), 2);
}

TEST_F(ReconcileCli, AMalformedStatementIsRefusedWithItsLine) {
    const QString csv = write("bad.csv", "Date,Text,Amount\n2026-03-11,Takings,1100\n"
                                         "2026-03-12,Rent,thirty\n");
    const CliRun r = cli({"reconcile", "12", csv, file_, "--balance", "1070", "--date",
                          "2026-03-31", "--apply"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), "bad.csv line 3: \"thirty\" is no amount");
    EXPECT_EQ(cleared(), 0);
}

} // namespace

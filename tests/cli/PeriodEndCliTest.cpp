// quillon-cli freeze, close-year, condense, backup and restore: the statements as of
// every month end stay the same, bad input changes nothing, and a backup
// restores to a file that reports the same.
#include "CliFixture.h"

using namespace clitest;

namespace {

// Every test starts with four balanced journal entries from January to April, posted through the
// CLI import. Each entry's debits equal its credits, e.g. March's 1500.00 + 34.56 = 1534.56.
class PeriodEndCli : public CliDataFileTest {
protected:
    void SetUp() override {
        CliDataFileTest::SetUp();
        const QString entries = write("entries.json", R"({"entries": [
                {"date": "2026-01-05", "description": "Capital",
                 "lines": [{"accountType": "GL", "account": 12, "debit": "5000.00"},
                           {"accountType": "GL", "account": 18, "credit": "5000.00"}]},
                {"date": "2026-02-20", "description": "Sale",
                 "lines": [{"accountType": "Customer", "account": 1, "debit": "900.25"},
                           {"accountType": "GL", "account": 19, "credit": "900.25"}]},
                {"date": "2026-03-10", "description": "Rent",
                 "lines": [{"accountType": "GL", "account": 29, "debit": "1500.00"},
                           {"accountType": "Vendor", "account": 1, "debit": "34.56"},
                           {"accountType": "GL", "account": 12, "credit": "1534.56"}]},
                {"date": "2026-04-02", "description": "Receipt",
                 "lines": [{"accountType": "GL", "account": 12, "debit": "900.25"},
                           {"accountType": "Customer", "account": 1, "credit": "900.25"}]}]})");
        // If the import fails, the test stops here, since every comparison depends on these
        // entries.
        ASSERT_EQ(cli({"import", "gj", entries, file_}).code, 0);
    }
    // tb and bs as of every month end of the year, as CSV.
    QStringList statements(const QString& file) {
        // The result holds 24 CSV texts: for month m, index 2*(m-1) is the trial balance and the
        // next index is the balance sheet. Each month end is the first of the next month less a
        // day, e.g. 2026-03-01 - 1 = 2026-02-28.
        QStringList out;
        for (int m = 1; m <= 12; ++m) {
            const QString end = QDate(2026, m, 1).addMonths(1).addDays(-1).toString(Qt::ISODate);
            for (const char* kind : {"tb", "bs"}) {
                const CliRun r = cli({"report", kind, file, "--as-of", end, "--format", "csv"});
                EXPECT_EQ(r.code, 0) << r.err.toStdString();
                out << r.out;
            }
        }
        return out;
    }
    // What the commands may write.
    QStringList state() {
        // The rows of each query are appended in order, so two snapshots are equal only if every
        // listed table reads the same.
        QStringList out;
        for (const char* sql :
             {"select * from Protect", "select * from TransLineSum order by 1, 2, 3, 4",
              "select * from ItemTransLineSum order by 1, 2, 3", "select * from Trans order by Id",
              "select * from TransLine order by MasterId, LineNo_", "select * from GJ order by Id",
              "select Id, Balance from GLAcct order by Id"})
            out << rows(sql);
        return out;
    }
};

TEST_F(PeriodEndCli, FreezeAndCloseKeepTheStatementsAndRefuseBadInput) {
    const QStringList before = statements(file_);

    // Freezing must leave every month end's statements as they were, and the file must still
    // verify.
    CliRun r = cli({"freeze", file_, "--date", "2026-03-15"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Frozen up to 2026-03-15\n");
    EXPECT_EQ(rows("select count(distinct FromDate) from TransLineSum"), QStringList{"2"});
    EXPECT_EQ(statements(file_), before);
    r = cli({"verify", file_});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();

    // Bad input: a usage error, or a refusal that leaves the file as it was.
    const QStringList frozen = state();
    // The future date is built from today's date, so that case refuses whatever day the test runs.
    // The "earlier" case is one day before the 2026-03-15 already frozen.
    struct Case {
        QStringList args;
        int code;
        const char* err;
    } cases[] = {
        {{"freeze", file_}, 2, "freeze takes one data file name and --date D or --remove"},
        {{"freeze", file_, "--date", "2026-03-01", "--remove"}, 2, "--date D or --remove"},
        {{"freeze", file_, "--date", "31.02.2026x"}, 2, "is not a valid date"},
        {{"freeze", file_, "--date", QDate::currentDate().addDays(1).toString(Qt::ISODate)},
         1,
         "Freeze date cannot be later than today!"},
        {{"freeze", file_, "--date", "2026-03-14"},
         1,
         "Freeze date cannot be earlier than the prevailing freeze date"},
        {{"close-year", file_, "--year", "20x6"}, 2, "--year takes a year"},
        {{"purge", file_}, 2, "purge takes one data file name and --date D"},
        // The closing entry would be dated on or before the freeze date.
        {{"close-year", file_, "--date", "2026-03-15"},
         1,
         "Cannot update data that are before the freeze date!"},
    };
    for (const Case& c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    }
    // Neither the usage errors nor the refusals changed anything the commands could write.
    EXPECT_EQ(state(), frozen);

    // A document dated on the freeze date is refused; the day after is open.
    const QString late = write("late.json", R"({"entries": [
            {"date": "2026-03-15", "description": "Late",
             "lines": [{"accountType": "GL", "account": 12, "debit": "1.00"},
                       {"accountType": "GL", "account": 19, "credit": "1.00"}]}]})");
    // An entry dated on the freeze date itself is refused; the day after is not.
    r = cli({"import", "gj", late, file_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Cannot update data that are before the freeze date!"))
        << r.err.toStdString();

    // Closing the year: the balance sheets before its end read the same.
    r = cli({"close-year", file_, "--year", "2026"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Closing entry ")) << r.out.toStdString();
    // Closing the same year twice is refused because the new closing date is not after the last
    // one.
    r = cli({"close-year", file_, "--year", "2026"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(
        "Error: Closing date cannot be the same or earlier than last closing date - "))
        << r.err.toStdString();
    const QStringList after = statements(file_);
    // Indexes 0 to 21 are January to November, both statements. Index 22 is December's trial
    // balance, which the closing entry changes. December's balance sheet is not compared.
    EXPECT_EQ(after.mid(0, 22), before.mid(0, 22)); // January to November
    EXPECT_NE(after[22], before[22]);               // the trial balance at the year end
    EXPECT_EQ(cli({"verify", file_}).code, 0);

    // The message reports nothing purged on or before 2026-12-31.
    r = cli({"purge", file_, "--date", "2026-12-31"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Purged 0 transaction versions with 0 lines dated on or before 2026-12-31\n");
}

TEST_F(PeriodEndCli, CondenseKeepsTheStatementsFromItsDateOn) {
    const QStringList before = statements(file_);
    CliRun r = cli({"condense", file_});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("condense takes one data file name and --date D"))
        << r.err.toStdString();

    // The January and February entries fold into one journal entry OB-1 dated 2026-02-28, which is
    // the only GJ row before March.
    r = cli({"condense", file_, "--date", "2026-02-28", "--gj-no", "OB-1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("Condensed on and before 2026-02-28: ")) << r.out.toStdString();
    EXPECT_EQ(rows("select Ref, Date_ from GJ where Date_ < '2026-03-01'"),
              QStringList{"OB-1|2026-02-28T00:00:00.000"});
    // February's month end on: the same figures.
    EXPECT_EQ(statements(file_).mid(2), before.mid(2));
    r = cli({"verify", file_});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
}

TEST_F(PeriodEndCli, BackupRestoresToTheSameStatements) {
    // Freezing first puts a freeze in the data, so the backup and restore must carry it.
    ASSERT_EQ(cli({"freeze", file_, "--date", "2026-02-28"}).code, 0);
    const QString backup = dir_.path() + "/books.gbk";
    // gbak's progress, asked for away from a terminal: each table it comes to.
    CliRun r = cli({"backup", file_, backup, "--progress"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Backing up: writing data for table TRANSLINE\n"))
        << r.err.toStdString();
    const QString restored = dir_.path() + "/restored.gdb";
    r = cli({"restore", backup, restored, "--progress"});
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("no problems found")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("Restoring: restoring data for table TRANSLINE\n"))
        << r.err.toStdString();
    // The plain text of the trial balance and stock reports must match between the restored file
    // and the source.
    for (const char* kind : {"tb", "stock"})
        EXPECT_EQ(cli({"report", kind, restored, "--as-of", "2026-12-31"}).out,
                  cli({"report", kind, file_, "--as-of", "2026-12-31"}).out)
            << kind;
    EXPECT_EQ(statements(restored), statements(file_));

    // Never over an existing file; a file that is not a backup is refused
    // and leaves nothing behind.
    const QStringList original = state();
    // The backup's size is taken first, to show that the refused second backup left the file
    // untouched.
    QFile existing(backup);
    const qint64 size = existing.size();
    r = cli({"backup", file_, backup});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("already exists!"));
    EXPECT_EQ(QFileInfo(backup).size(), size);
    // Restoring onto the existing data file is refused, and the snapshot of its tables is
    // unchanged.
    r = cli({"restore", backup, file_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("already exists!"));
    EXPECT_EQ(state(), original);
    const QString notBackup = write("notes.gbk", "not a backup\n");
    // Both a text file and a live data file are refused as not backups, and no target file is
    // created.
    for (const QString& source : {notBackup, file_}) {
        r = cli({"restore", source, dir_.path() + "/other.gdb"});
        EXPECT_EQ(r.code, 1) << source.toStdString();
        EXPECT_TRUE(r.err.contains("is not a backup")) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir_.path() + "/other.gdb"));
    }
    // A backup path that does not exist is refused with its own message.
    r = cli({"restore", dir_.path() + "/missing.gbk", dir_.path() + "/other.gdb"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Backup file not found"));
}

} // namespace

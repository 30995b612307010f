// An interrupted import is finished by running it again with
// --skip-existing, and no record ends up saved twice: a record whose commit
// was sent but not answered is reported as maybe saved, and a file that
// --skip-existing could not recognise in full is refused before anything is
// saved.
#include "CliFixture.h"

namespace {

using namespace clitest;
using ImportResume = CliDataFileTest;

// Passed as the environment of a cli run; with the value 2, the checks below expect the run to
// lose the answer to record 2's commit while the commit itself still reaches the data file.
const QMap<QString, QString> kSecondCommitAnswerLost = {{"QUILLON_TEST_LOSE_COMMIT_ANSWER", "2"}};

// Both cases lose record 2's answer, but they give different advice. The CSV gives every entry a
// Ref, so a rerun with --skip-existing can finish it. The JSON leaves its numbers to be drawn
// (GJ-00001, GJ-00002), and a rerun cannot match those.
TEST_F(ImportResume, ARecordWhoseCommitWentUnansweredMayHaveBeenSaved) {
    struct Case {
        const char* name;
        QByteArray text;
        QStringList refsAfterLoss;
        const char* advice;
    };
    const Case cases[] = {
        {"refs.csv",
         "Entry,Ref,Date,AccountType,Account,Debit,Credit\n"
         "1,R-1,2026-03-10,GL,27,10.00,\n"
         "1,,,GL,12,,10.00\n"
         "2,R-2,2026-03-10,GL,27,20.00,\n"
         "2,,,GL,12,,20.00\n"
         "3,R-3,2026-03-10,GL,27,30.00,\n"
         "3,,,GL,12,,30.00\n",
         {"R-1", "R-2"},
         "Run the same import again with --skip-existing to finish it."},
        {"drawn.json",
         R"({"entries": [
            {"date": "2026-03-10", "lines": [{"accountType": "GL", "account": 27, "debit": 10},
                                             {"accountType": "GL", "account": 12, "credit": 10}]},
            {"date": "2026-03-10", "lines": [{"accountType": "GL", "account": 27, "debit": 20},
                                             {"accountType": "GL", "account": 12, "credit": 20}]},
            {"date": "2026-03-10", "lines": [{"accountType": "GL", "account": 27, "debit": 30},
                                             {"accountType": "GL", "account": 12, "credit": 30}]}
         ]})",
         {"GJ-00001", "GJ-00002"},
         "see whether record 2 is in the data file before importing the records after it."},
    };
    for (const Case& c : cases) {
        // Each case opens its own data file, so the Ref list checked at the end of the loop holds
        // only that case's entries.
        prepare(QString(c.name) + ".gdb");
        const QString path = write(c.name, c.text);
        const CliRun lost = cli({"import", "gj", path, file_}, kSecondCommitAnswerLost);
        EXPECT_EQ(lost.code, 1) << c.name;
        EXPECT_TRUE(lost.err.contains("Record 2: the connection to the data file was lost while "
                                      "its save was being committed ("))
            << c.name << ": " << lost.err.toStdString();
        EXPECT_TRUE(lost.err.contains("it may have been saved. The import stopped: 1 record was "
                                      "saved before it."))
            << c.name << ": " << lost.err.toStdString();
        EXPECT_TRUE(lost.err.contains(c.advice)) << c.name << ": " << lost.err.toStdString();
        // Record 2 is not reported as saved, and the summary counts only record 1, although record
        // 2's row is in the file. Record 3 is never tried.
        EXPECT_FALSE(lost.out.contains("Saved record 2")) << c.name;
        EXPECT_TRUE(lost.out.contains("Saved 1 of 3 records.")) << lost.out.toStdString();
        // The commit reached the data file: record 2 is there.
        EXPECT_EQ(rows("select Ref from GJ order by Ref"), c.refsAfterLoss) << c.name;
    }

    // The file with its Refs is finished as the message says, each entry once.
    prepare("resumed.gdb");
    // Only the CSV is resumed, because its Refs let --skip-existing find R-1 and R-2.
    const QString path = write("refs.csv", cases[0].text);
    ASSERT_EQ(cli({"import", "gj", path, file_}, kSecondCommitAnswerLost).code, 1);
    const CliRun again = cli({"import", "gj", path, file_, "--skip-existing"});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    // Of the three records, R-1 and R-2 are found and skipped, and R-3 is the one saved.
    EXPECT_TRUE(again.out.contains("Saved 1 of 3 records, skipped 2.")) << again.out.toStdString();
    EXPECT_EQ(rows("select Ref from GJ order by Ref"), (QStringList{"R-1", "R-2", "R-3"}));
    // Account 27 takes 10 + 20 + 30 = 60.00; a second posting of R-2 would have made it 80.00.
    EXPECT_EQ(rows("select Balance from GLAcct where Id = 27"), QStringList{"60.00"});
    EXPECT_EQ(cli({"verify", file_}).code, 0);
}

// A record without a Ref would draw a number that a second run cannot
// recognise: --skip-existing refuses the whole file before saving any.
TEST_F(ImportResume, SkipExistingRefusesAFileWithARecordWithoutARef) {
    struct Case {
        const char* kind;
        const char* name;
        QByteArray text;
        const char* report;
    };
    const Case cases[] = {
        {"gj", "entries.csv",
         "Entry,Ref,Date,AccountType,Account,Debit,Credit\n"
         "1,R-1,2026-03-10,GL,27,10.00,\n"
         "1,,,GL,12,,10.00\n"
         "2,,2026-03-10,GL,27,20.00,\n"
         "2,,,GL,12,,20.00\n",
         "Record 2: line 4: it has no Ref, and --skip-existing recognises a saved record by its "
         "Ref"},
        {"sales-invoices", "invoices.json",
         R"({"invoices": [{"date": "2026-03-10", "customer": 1, "ref": "  ",
                           "lines": [{"item": 10, "amount": "5.00"}]}]})",
         "Record 1: it has no Ref"},
    };
    // The DocRef counters are compared after both refusals, to show that no number was drawn.
    const QStringList before = rows("select Doc, LastId from DocRef order by Doc");
    for (const Case& c : cases) {
        // In the gj case record 1 has Ref R-1 and would save, yet the whole file is refused first.
        // In the invoice case a Ref made only of blanks counts as no Ref.
        const CliRun r = cli({"import", c.kind, write(c.name, c.text), file_, "--skip-existing"});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.err.contains(c.report)) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Nothing was saved.")) << c.name << ": " << r.err.toStdString();
        EXPECT_FALSE(r.out.contains("Saved")) << c.name << ": " << r.out.toStdString();
    }
    // rdb$database yields one row, so the three counts come back as a single GJ|SalesInv|Trans
    // line.
    EXPECT_EQ(rows("select (select count(*) from GJ), (select count(*) from SalesInv), "
                   "(select count(*) from Trans) from rdb$database"),
              QStringList{"0|0|0"});
    EXPECT_EQ(rows("select Doc, LastId from DocRef order by Doc"), before);

    const CliRun help = cli({"import", "--help"});
    for (const char* text : {"it needs a Ref in every record", "--dry-run"})
        EXPECT_TRUE(help.out.contains(text)) << text;
}

} // namespace

// quillon-cli import-gj: entries from CSV and JSON files posted through the
// general journal; a bad entry is reported by its number and leaves nothing
// behind, the good ones are posted.
#include "CliFixture.h"

using namespace clitest;
using ImportGJ = CliDataFileTest;

// Entry A starts on a row with its date and description and continues on the next two rows with an
// empty Entry column, while B repeats its letter on both rows; the quoted description keeps its
// comma.
TEST_F(ImportGJ, GoodEntriesArePostedWithTheirLedgerAndTaxRows) {
    const QString csv =
        write("good.csv", "Entry,Date,Description,Account Type,Account,Line Description,"
                          "Debit,Credit,Tax,Tax Type\n"
                          "A,2026-03-10,\"Sale, with tax\",Customer,1,,110.00,,,\n"
                          ",,,GL,16,Tax,,10.00,10,S\n"
                          ",,,GL,19,,0,100.00,,\n"
                          "B,2026-03-11,Rent,GL,29,,500,,,\n"
                          "B,,,Vendor,1,,,500.00,,\n");
    const CliRun r = cli({"import-gj", csv, file_});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Posted 2 of 2 entries.")) << r.out.toStdString();
    EXPECT_EQ(rows("select Ref, Description from GJ order by Id"),
              (QStringList{"GJ-00001|Sale, with tax", "GJ-00002|Rent"}));
    // Customer 1 and vendor 1 post to their control accounts 13 and 15, so 13 shows 110.00 and 15
    // shows 500.00 beside the GL lines.
    EXPECT_EQ(rows("select Id, Balance from GLAcct where Id in (13, 15, 16, 19, 29) order by Id"),
              (QStringList{"13|110.00", "15|500.00", "16|10.00", "19|100.00", "29|500.00"}));
    EXPECT_EQ(rows("select Balance from CustAcct"), QStringList{"110.00"});
    // Tax 10 names the 10 % tax item, so the tax line's 10.00 is recorded against a taxable amount
    // of 100.00.
    EXPECT_EQ(rows("select SourceRef, Kind, Tax, Taxable from Taxable"),
              QStringList{"GJ-00001|S|10.00|100.00"});
    // Five ledger lines: three for entry A and two for entry B.
    EXPECT_EQ(rows("select count(*) from TransLine"), QStringList{"5"});
    EXPECT_EQ(cli({"verify", file_}).code, 0);
}

// Both files hold three entries of which only the second is bad; the first and third must still be
// posted, and the second must leave no Trans row.
TEST_F(ImportGJ, ABadEntryIsReportedByNumberAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        QByteArray text;
        const char* report;
    };
    // In the JSON the second entry debits 100.00 but credits 99.99, while the third's debit of
    // 7.005 rounds to 7.01 and so balances its credit; amounts are given both as numbers and as
    // strings, and account types both as 0 and as GL.
    const Case cases[] = {
        {"bad.json",
         R"({"entries": [
              {"date": "2026-03-10", "description": "first",
               "lines": [{"accountType": 0, "account": 27, "debit": 10},
                         {"accountType": "GL", "account": 12, "credit": "10.00"}]},
              {"date": "2026-03-10", "description": "second",
               "lines": [{"accountType": 0, "account": 27, "debit": "100.00"},
                         {"accountType": 0, "account": 12, "credit": "99.99"}]},
              {"date": "2026-03-10", "description": "third",
               "lines": [{"accountType": 0, "account": 27, "debit": "7.005"},
                         {"accountType": 0, "account": 12, "credit": 7.01}]}]})",
         "Entry 2: Line entries' credits and debits are not balance!"},
        {"bad.csv",
         "Entry,Date,Description,AccountType,Account,Debit,Credit\n"
         "1,2026-03-10,first,0,27,10,\n"
         "1,,,0,12,,10\n"
         "2,2026-03-10,second,0,27,5,\n"
         "2,,,1,99,,5\n"
         "3,2026-03-10,third,0,27,7.01,\n"
         "3,,,0,12,,7.01\n",
         "Entry 2: line 5: Account 99: Record not found!"},
    };
    for (const Case& c : cases) {
        // Each case starts from its own reseeded copy, so the first case's postings do not count
        // in the second.
        prepare(QString(c.name) + ".gdb");
        const CliRun r = cli({"import-gj", write(c.name, c.text), file_});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.err.contains(c.report)) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("Posted 2 of 3 entries."))
            << c.name << ": " << r.out.toStdString();
        EXPECT_EQ(rows("select Ref, Description from GJ order by Id"),
                  (QStringList{"GJ-00001|first", "GJ-00002|third"}))
            << c.name;
        EXPECT_EQ(rows("select count(*) from Trans where Description = 'second'"), QStringList{"0"})
            << c.name;
        // Account 27 ends at 10 + 7.01 = 17.01 in either case, with nothing from the second entry.
        EXPECT_EQ(rows("select Balance from GLAcct where Id = 27"), QStringList{"17.01"}) << c.name;
    }
    EXPECT_EQ(cli({"import-gj", "--help"}).code, 0);
    // Without the file argument the command is a usage error, exit code 2.
    EXPECT_EQ(cli({"import-gj", file_}).code, 2);
}

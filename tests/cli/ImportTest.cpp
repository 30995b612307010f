// quillon-cli import: records from CSV and JSON files saved through their
// business objects; a bad record is reported by its number and leaves nothing
// behind, the good ones are saved. And the stock report of what was saved.
#include "CliFixture.h"

#include <QRegularExpression>

namespace {

using namespace clitest;
using Import = CliDataFileTest;

// A row with an empty or repeated Entry continues the entry above it, so entry A has three lines
// and entry B has two. The quoted description keeps its comma.
TEST_F(Import, GoodEntriesArePostedWithTheirLedgerAndTaxRows) {
    const QString csv =
        write("good.csv", "Entry,Date,Description,Account Type,Account,Line Description,"
                          "Debit,Credit,Tax,Tax Type\n"
                          "A,2026-03-10,\"Sale, with tax\",Customer,1,,110.00,,,\n"
                          ",,,GL,16,Tax,,10.00,10,S\n"
                          ",,,GL,19,,0,100.00,,\n"
                          "B,2026-03-11,Rent,GL,29,,500,,,\n"
                          "B,,,Vendor,1,,,500.00,,\n");
    const CliRun r = cli({"import", "gj", csv, file_});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Saved 2 of 2 records.")) << r.out.toStdString();
    // With no Ref column, each entry draws a number in file order: GJ-00001, then GJ-00002.
    EXPECT_EQ(rows("select Ref, Description from GJ order by Id"),
              (QStringList{"GJ-00001|Sale, with tax", "GJ-00002|Rent"}));
    // Each balance is shown as a positive amount whether the account was debited or credited.
    // Account 13 holds the customer line's 110.00, 15 the vendor line's 500.00, 16 the 10.00 tax,
    // 19 the 100.00 sale and 29 the 500.00 rent.
    EXPECT_EQ(rows("select Id, Balance from GLAcct where Id in (13, 15, 16, 19, 29) order by Id"),
              (QStringList{"13|110.00", "15|500.00", "16|10.00", "19|100.00", "29|500.00"}));
    EXPECT_EQ(rows("select Balance from CustAcct"), QStringList{"110.00"});
    // The tax line yields one Taxable row: 10.00 of tax of kind S on 100.00, under the entry's
    // drawn Ref.
    EXPECT_EQ(rows("select SourceRef, Kind, Tax, Taxable from Taxable"),
              QStringList{"GJ-00001|S|10.00|100.00"});
    // There are five ledger lines, one for each data row of the CSV.
    EXPECT_EQ(rows("select count(*) from TransLine"), QStringList{"5"});
    EXPECT_EQ(cli({"verify", file_}).code, 0);
}

// In both files record 2 is refused while records 1 and 3 are saved.
TEST_F(Import, ABadEntryIsReportedByNumberAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        QByteArray text;
        const char* report;
    };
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
         "Record 2: new Journal Entry: Line entries' credits and debits are not balance!"},
        {"bad.csv",
         "Entry,Date,Description,AccountType,Account,Debit,Credit\n"
         "1,2026-03-10,first,0,27,10,\n"
         "1,,,0,12,,10\n"
         "2,2026-03-10,second,0,27,5,\n"
         "2,,,1,99,,5\n"
         "3,2026-03-10,third,0,27,7.01,\n"
         "3,,,0,12,,7.01\n",
         "Record 2: line 5: Account 99: CustAcct Id 99: Record not found!"},
    };
    for (const Case& c : cases) {
        // A fresh data file for each case keeps the Ref and balance checks to that case's three
        // records.
        prepare(QString(c.name) + ".gdb");
        const CliRun r = cli({"import", "gj", write(c.name, c.text), file_});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.err.contains(c.report)) << c.name << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("Saved 2 of 3 records."))
            << c.name << ": " << r.out.toStdString();
        // The third record gets GJ-00002, because the refused record used no number.
        EXPECT_EQ(rows("select Ref, Description from GJ order by Id"),
                  (QStringList{"GJ-00001|first", "GJ-00002|third"}))
            << c.name;
        EXPECT_EQ(rows("select count(*) from Trans where Description = 'second'"), QStringList{"0"})
            << c.name;
        // This is 10 from record 1 plus 7.01 from record 3, so "7.005" was taken as 7.01 and
        // record 2's 100.00 is absent.
        EXPECT_EQ(rows("select Balance from GLAcct where Id = 27"), QStringList{"17.01"}) << c.name;
    }
    // With the data file argument left out the command exits 2, not the 1 used for refused
    // records.
    EXPECT_EQ(cli({"import", "gj", file_}).code, 2);
}

} // namespace

namespace {

TEST_F(Import, AccountsAndItemsAreSavedThroughTheirRecords) {
    // 49 letters and an emoji are 50 characters, as the Name column counts them.
    const QString longName = QString(49, 'x') + QString::fromUcs4(U"\U0001F4E6", 1);
    // Kind is accepted by name or by number, and the quoted description keeps its comma.
    const CliRun accounts = cli({"import", "accounts",
                                 write("accounts.csv", "Name,Parent,Kind,Description\n"
                                                       "Spare Parts,1,Inventory,\"Parts, spare\"\n"
                                                       "Tools,1,0,\n"),
                                 file_});
    EXPECT_EQ(accounts.code, 0) << accounts.err.toStdString();
    // Ids above 50 select the accounts this import added. "Inventory" is stored as Kind 7.
    EXPECT_EQ(rows("select Name, Kind, ParentId from GLAcct where Id > 50 order by Id"),
              (QStringList{"Spare Parts|7|1", "Tools|0|1"}));

    // Restarting the item sequence makes the new items 11 to 14, the numbers that the Kit's parts
    // and the row checks refer to.
    withDataFile([](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr, "alter sequence ID_ITEMACCT restart with 10");
    });
    // %1 is replaced by the 50-character name. Record 5's part 13 is the Kit, an assembly, and
    // record 6 names account 12 as its control, so both are refused and the other four are saved.
    const QByteArray items = QString(R"({"items": [
        {"name": "Bolt", "kind": "Inventory Product", "costMethod": "FIFO", "costPrice": "0.25",
         "controlAcct": 51},
        {"name": "Nut", "kind": 2, "costPrice": 0.1},
        {"name": "Kit", "kind": "Assembly", "parts": [{"part": 11, "qty": 4}, {"part": 12}]},
        {"name": "%1", "kind": 0, "salesPrice": "12.50", "category": "Labour  "},
        {"name": "Bad kit", "kind": 3, "parts": [{"part": 13}]},
        {"name": "Stocked", "kind": 2, "controlAcct": 12}]})")
                                 .arg(longName)
                                 .toUtf8();
    const CliRun r = cli({"import", "items", write("items.json", items), file_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Record 5: Part '13': Part is not an inventory product!"))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Record 6: ControlAcct '12': Invalid value!"))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Saved 4 of 6 records.")) << r.out.toStdString();
    // Nut gets cost method 0 and control 14 by default, and 0.1 becomes 0.10. Kit's cost of 1.10
    // is 4 × 0.25 + 1 × 0.10, since part 12's quantity defaults to 1. The kind 0 item gets no cost
    // accounts, and its category loses its trailing blanks.
    EXPECT_EQ(
        rows("select Id, Name, Kind, CostMethodKind, ControlAccountId, CogsAcctId, CostPrice, "
             "Category from ItemAcct where Id > 10 order by Id"),
        (QStringList{"11|Bolt|2|1|51|22|0.25|", "12|Nut|2|0|14|22|0.10|", "13|Kit|3|0|14|22|1.10|",
                     "14|" + longName + "|0||||0.00|Labour"}));
    EXPECT_EQ(rows("select MasterId, PartId, Qty from Part order by PartId"),
              (QStringList{"13|11|4", "13|12|1"}));
    // A new average item starts with its one empty layer.
    EXPECT_EQ(rows("select ItemId, LineNo_, Qty, COG from Bucket order by ItemId"),
              (QStringList{"12|1|0|0.00", "13|1|0|0.00"}));
    EXPECT_EQ(cli({"verify", file_}).code, 0);
}

TEST_F(Import, CustomersAndVendorsAreSavedWithTheRulesOfTheirWindows) {
    // Restarting both sequences at 10 makes new rows start at 11, so Id > 10 selects only them.
    withDataFile([](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr, "alter sequence ID_CUSTACCT restart with 10");
        db::exec(db, tr, "alter sequence ID_VENDACCT restart with 10");
    });
    // Control account 15 is refused for a customer here, yet accepted for the vendor below. Beta's
    // Active value of F makes it inactive.
    const CliRun customers =
        cli({"import", "customers",
             write("customers.csv", "Name,ControlAcct,Terms,CreditLimit,BillToAddress,Active\n"
                                    "Acme,13,2,1500.00,\"1 Main St, Town\",\n"
                                    "Wrong control,15,2,0,,\n"
                                    "Beta,13,2,,,F\n"),
             file_});
    EXPECT_EQ(customers.code, 1);
    EXPECT_TRUE(customers.err.contains("Record 2: line 3: ControlAcct '15': Invalid value!"))
        << customers.err.toStdString();
    EXPECT_TRUE(customers.out.contains("Saved 2 of 3 records.")) << customers.out.toStdString();
    // PrintedName is copied from Name, an empty CreditLimit becomes 0.00 and an empty Active
    // becomes T. Beta gets Id 12, so the refused record took no Id.
    EXPECT_EQ(rows("select Id, Name, PrintedName, ControlAccountId, CreditLimit, BillToAddress, "
                   "IsActive, Balance from CustAcct where Id > 10 order by Id"),
              (QStringList{"11|Acme|Acme|13|1500.00|1 Main St, Town|T|0.00",
                           "12|Beta|Beta|13|0.00||F|0.00"}));

    const CliRun vendors = cli({"import", "vendors", write("vendors.json", R"({"vendors": [
                                    {"name": "Supplier", "controlAcct": 15, "terms": 2,
                                     "taxRegistrationNo": "TR-1", "address": "Port"}]})"),
                                file_});
    EXPECT_EQ(vendors.code, 0) << vendors.err.toStdString();
    // The vendor's IsActive defaults to T as well.
    EXPECT_EQ(rows("select Name, ControlAccountId, TaxRegistrationNo, Address, IsActive "
                   "from VendAcct where Id > 10"),
              QStringList{"Supplier|15|TR-1|Port|T"});
}

// A refused text is quoted by its first 40 characters, not repeated whole.
TEST_F(Import, ARefusedLongTextIsQuotedByItsBeginning) {
    // Fourteen characters repeated 360 times make 5040, cut to 5000, far beyond the 50 the Name
    // field allows.
    const QString name = QString("Name0123456789").repeated(360).left(5000);
    const CliRun r =
        cli({"import", "customers",
             write("long.csv", "Name,ControlAcct\n" + name.toUtf8() + ",13\n"), file_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Record 1: line 2: Name '" + name.left(40) +
                               "...': Value of field 'Name' is longer than 50 characters"))
        << r.err.toStdString();
    // Because the text repeats, finding its first 41 characters would mean that more than 40 were
    // quoted.
    EXPECT_FALSE(r.err.contains(name.left(41))) << r.err.toStdString();
}

TEST_F(Import, AFileThatCannotBeReadSavesNothing) {
    const CliRun r = cli({"import", "accounts",
                          write("open.csv", "Name,Parent\n"
                                            "Tools,1\n"
                                            "\"Never closed,1\n"
                                            "Spares,1\n"),
                          file_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("line 3: a quoted field is not closed")) << r.err.toStdString();
    EXPECT_EQ(rows("select count(*) from GLAcct where Id > 50"), QStringList{"0"});

    // An unknown kind exits 2, and the message lists the kinds that are known.
    const CliRun unknown = cli({"import", "things", write("x.csv", "Name\n"), file_});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains("accounts, gj, items, ") &&
                unknown.err.contains("customers, vendors"))
        << unknown.err.toStdString();

    // The help text names every kind, its columns and a sample row.
    const CliRun help = cli({"import", "--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* text :
         {"accounts:", "items:", "customers:", "vendors:", "gj:", "Opening balances of customers",
          "1,2026-01-01,Opening balances,Customer,3,250.00,", "ShipToAddress", "TaxRegistrationNo",
          "CostMethod", "PartQty", "TaxType", "--skip-existing"})
        EXPECT_TRUE(help.out.contains(text)) << text;
}

// An interrupted import runs again with --skip-existing without posting an
// entry twice.
TEST_F(Import, SkipExistingPostsEachReferenceOnce) {
    const QString csv = write("refs.csv", "Entry,Ref,Date,AccountType,Account,Debit,Credit\n"
                                          "1,R-1,2026-03-10,GL,27,10.00,\n"
                                          "1,,,GL,12,,10.00\n"
                                          "2,R-2,2026-03-10,GL,27,20.00,\n"
                                          "2,,,GL,12,,20.00\n");
    const QString first = write("first.csv", "Entry,Ref,Date,AccountType,Account,Debit,Credit\n"
                                             "1,R-1,2026-03-10,GL,27,10.00,\n"
                                             "1,,,GL,12,,10.00\n");
    // Importing R-1 alone plays the part of the run that was interrupted.
    ASSERT_EQ(cli({"import", "gj", first, file_}).code, 0);
    const CliRun again = cli({"import", "gj", csv, file_, "--skip-existing"});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.contains("Skipped record 1")) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains("Saved 1 of 2 records, skipped 1.")) << again.out.toStdString();
    EXPECT_EQ(rows("select Ref from GJ order by Ref"), (QStringList{"R-1", "R-2"}));
    // 10 + 20 = 30.00, so R-1 was posted only once.
    EXPECT_EQ(rows("select Balance from GLAcct where Id = 27"), QStringList{"30.00"});
}

TEST_F(Import, StockReportShowsQuantitiesLayersAndLedger) {
    // Item 20 uses cost method 1 and holds 7 units worth 31.5 in two layers: 3 for 7.50 and 4 for
    // 24.00. Each layer has a dated stock movement; the first falls before the as-of date used
    // below and the second after it.
    withDataFile([](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr,
                 "insert into ItemAcct (Id, Version, Kind, Name, ControlAccountId, CostMethodKind, "
                 "QtyOnHand, Balance, IsActive) values (20, 1, 2, 'Bolt, steel', 14, 1, 7, 31.5, "
                 "'T')");
        db::exec(db, tr, "insert into Bucket (ItemId, LineNo_, Qty, COG) values (20, 1, 3, 7.5)");
        db::exec(db, tr, "insert into Bucket (ItemId, LineNo_, Qty, COG) values (20, 2, 4, 24)");
        db::exec(db, tr,
                 "insert into ItemTrans (Id, Version, Date_, SourceKind, SourceId) values "
                 "(1, 1, '2026-03-01', 2, 1)");
        db::exec(db, tr,
                 "insert into ItemTransLine (MasterId, LineNo_, Version, Kind, ItemId, Qty, Cog) "
                 "values (1, 1, 1, 0, 20, 3, 7.5)");
        db::exec(db, tr,
                 "insert into ItemTrans (Id, Version, Date_, SourceKind, SourceId) values "
                 "(2, 1, '2026-03-05', 2, 2)");
        db::exec(db, tr,
                 "insert into ItemTransLine (MasterId, LineNo_, Version, Kind, ItemId, Qty, Cog) "
                 "values (2, 1, 1, 0, 20, 4, 24)");
    });
    const CliRun text = cli({"report", "stock", file_});
    EXPECT_EQ(text.code, 0) << text.err.toStdString();
    // 7.00 is 3 + 4, and 31.50 is both 7.50 + 24.00 and the item's stored Balance.
    EXPECT_TRUE(text.out.contains(QRegularExpression("20 Bolt, steel +7.00 +31.50 +31.50")))
        << text.out.toStdString();
    // Layer 2's unit cost of 6.00 is 24.00 / 4.
    EXPECT_TRUE(text.out.contains(QRegularExpression("layer 2 +4.00 +24.00  \\(unit 6.00\\)")))
        << text.out.toStdString();
    const CliRun csv = cli({"report", "stock", file_, "--format", "csv"});
    // The name is quoted because of its comma, and the row ends with layer 1: 3.00 at 7.50.
    EXPECT_TRUE(csv.out.contains("20,\"Bolt, steel\",7.00,31.50,31.50,1,3.00,7.50\n"))
        << csv.out.toStdString();
    // --format is accepted both as a separate argument and in the = form. As of that date only the
    // first movement counts, so the JSON shows 3 units worth 7.5.
    const CliRun json = cli({"report", "stock", file_, "--format=json", "--as-of", "2026-03-02"});
    EXPECT_EQ(json.code, 0) << json.err.toStdString();
    EXPECT_TRUE(json.out.contains("\"qtyOnHand\": 3,")) << json.out.toStdString();
    EXPECT_TRUE(json.out.contains("\"value\": 7.5")) << json.out.toStdString();
    EXPECT_TRUE(json.out.contains("\"asOf\": \"2026-03-02\"")) << json.out.toStdString();
    // A date that cannot be parsed exits 2.
    EXPECT_EQ(cli({"report", "stock", file_, "--as-of", "March"}).code, 2);
}

} // namespace

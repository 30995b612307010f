// Adjustments, builds, price groups and prices imported through the command
// line, each record saved as its window saves it.

#include "CliFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace clitest;

namespace {

// Fixture: a stock item (item 1, the widget), a service, and a kit made of two widgets, with
// negative quantities not allowed.
class StockImport : public CliDataFileTest {
protected:
    void SetUp() override {
        CliDataFileTest::SetUp();
        addStockItem();
        // The Part row makes item 3 an assembly of 2 of item 1. AllowNegativeQty 'F' is what makes
        // the over-large build below fail.
        withDataFile([](db::Database& db, db::Transaction& tr) {
            // A service, and an assembly of two widgets.
            db::exec(db, tr,
                     "insert into ItemAcct (Id, Version, Kind, Name, SalesPrice, SalesAcctId, "
                     "PurcAcctId, IsActive) values (2, 1, 0, 'Repair', 50, 19, 27, 'T')");
            db::exec(db, tr,
                     "insert into ItemAcct (Id, Version, Kind, Name, SalesPrice, CostPrice, "
                     "SalesAcctId, SalesReturnAcctId, ControlAccountId, CogsAcctId, "
                     "CostMethodKind, QtyOnHand, Balance, IsActive) "
                     "values (3, 1, 3, 'Kit', 30, 5, 19, 20, 14, 22, 0, 0, 0, 'T')");
            db::exec(db, tr,
                     "insert into Part (MasterId, PartId, Version, Qty) values (3, 1, 1, 2)");
            db::exec(db, tr, "update Preference set AllowNegativeQty = 'F' where Id = 1");
        });
    }
    // Checks that the verify command finds the data file consistent after the imports.
    void verifyClean() {
        const CliRun v = cli({"verify", file_});
        EXPECT_EQ(v.code, 0) << v.out.toStdString() << v.err.toStdString();
    }
};

// Stock found and counted, then built into kits and one unbuilt; a refused
// record names its line and writes nothing, and the others are saved.
TEST_F(StockImport, AdjustmentsAndBuildsMoveStockAtCost) {
    const QString csv =
        write("adj.csv", "Adjustment,Date,Description,AdjustAcct,Item,Qty,Counted,Cog\n"
                         "1,2026-03-01,Opening count,22,1,10,,25.00\n"
                         "2,2026-03-02,Count,22,1,,8,\n"
                         "3,2026-03-03,Wrong,22,1,1,,1.00\n"
                         "3,,,,2,1,,1.00\n");
    // The dry run still exits 1 because record 3 is refused, and it saves nothing.
    const CliRun dry = cli({"import", "adjustments", csv, file_, "--dry-run"});
    EXPECT_EQ(dry.code, 1);
    EXPECT_EQ(rows("select count(*) from InvAdj"), QStringList{"0"});

    const CliRun r = cli({"import", "adjustments", csv, file_});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains("Saved record 1 as IA-00001\nSaved record 2 as IA-00002\n"))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("Record 3: line 5: ")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Repair is not a stocked item!")) << r.err.toStdString();
    // Record 1 adds 10 at 25.00, which is 2.50 each. Record 2 counts 8, taking out 2 at 2.50,
    // leaving 8 worth 20.00.
    EXPECT_EQ(rows("select QtyOnHand, Balance from ItemAcct where Id = 1"), QStringList{"8|20.00"});
    EXPECT_EQ(rows("select count(*) from InvAdj"), QStringList{"2"});

    // Building 3 kits takes 6 widgets and leaves 2; taking one kit apart gives back 2, making 4.
    // The third build needs 6 and is refused.
    const CliRun b =
        cli({"import", "builds",
             write("builds.json", R"({"builds": [{"date": "2026-03-04", "item": 3, "qty": 3},
                                             {"date": "2026-03-05", "item": 3, "qty": -1},
                                             {"date": "2026-03-05", "item": 3, "qty": 3}]})"),
             file_});
    EXPECT_EQ(b.code, 1);
    EXPECT_TRUE(b.out.contains("Saved record 1 as BA-00001\nSaved record 2 as BA-00002\n"))
        << b.out.toStdString();
    EXPECT_TRUE(b.err.contains("Record 3: ") && b.err.contains("Not enough stock for Widget"))
        << b.err.toStdString();
    // 3 kits from 6 widgets at 2.50, one taken apart again.
    EXPECT_EQ(rows("select Id, QtyOnHand, Balance from ItemAcct where Id in (1, 3) order by Id"),
              (QStringList{"1|4|10.00", "3|2|10.00"}));
    verifyClean();

    const CliRun report = cli({"report", "stock", file_, "--format", "csv"});
    EXPECT_EQ(report.code, 0) << report.err.toStdString();
    EXPECT_TRUE(report.out.contains("Kit")) << report.out.toStdString();
}

// Price groups and breaks imported, a sales invoice imported for a customer
// of the group takes the break's price.
TEST_F(StockImport, PricesComeFromTheImportedBreaks) {
    // The group's Id is given by the database, so it is read back here and passed to the price
    // file.
    const CliRun g = cli({"import", "price-groups",
                          write("groups.csv", "Name,Description\nTrade,Trade customers\n"), file_});
    ASSERT_EQ(g.code, 0) << g.err.toStdString();
    const QString group = rows("select Id from SalesPriceGroup").value(0);
    // There is no where clause, so every customer joins the group and gets a credit limit.
    withDataFile([&](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr, "update CustAcct set PriceGroupId = :G, CreditLimit = 10000",
                 {{"G", group.toInt()}});
    });
    // The first two breaks are saved. Record 3 repeats MinQty 10 and record 4 has a negative
    // MinQty, so both are refused.
    const QString prices = write("prices.csv", QString("Table,Item,PriceGroup,MinQty,Price\n"
                                                       "1,1,%1,0,9.00\n"
                                                       "1,1,%1,10,8.00\n"
                                                       "1,1,%1,10,7.00\n"
                                                       "1,1,%1,-1,7.00\n")
                                                   .arg(group)
                                                   .toUtf8());
    const CliRun p = cli({"import", "prices", prices, file_});
    EXPECT_EQ(p.code, 1);
    EXPECT_TRUE(p.err.contains("Record 3: ") && p.err.contains("has two prices"))
        << p.err.toStdString();
    EXPECT_TRUE(p.err.contains("Record 4: ") && p.err.contains("Min. Qty must be positive"))
        << p.err.toStdString();
    EXPECT_EQ(rows("select MinQty, Price from SalesPrice1 order by MinQty"),
              (QStringList{"0|9.00", "10|8.00"}));
    // With --skip-existing the repeated break is reported as skipped and not as an error.
    const CliRun again = cli({"import", "prices", prices, file_, "--skip-existing"});
    EXPECT_TRUE(again.out.contains("Skipped record 3")) << again.out.toStdString();

    // This puts 20 widgets in stock, which the invoice below needs while negative quantities are
    // refused.
    const CliRun stock =
        cli({"import", "adjustments",
             write("adj.csv", "Adjustment,AdjustAcct,Item,Qty,Cog\n1,22,1,20,40.00\n"), file_});
    ASSERT_EQ(stock.code, 0) << stock.err.toStdString();
    const CliRun inv =
        cli({"import", "sales-invoices",
             write("sales.csv", "Invoice,Date,Customer,Item,Qty\n1,2026-03-10,1,1,10\n1,,,1,9\n"),
             file_});
    ASSERT_EQ(inv.code, 0) << inv.err.toStdString();
    // A quantity of 10 reaches the break at 10 and gets price 8; 9 stays below it and gets 9.
    EXPECT_EQ(rows("select Qty, UnitPrice from SalesInvLine order by Pos"),
              (QStringList{"10|8", "9|9"}));
    verifyClean();
}

} // namespace

namespace {

// An adjustment, a build and a price table print through their default
// templates.
TEST_F(StockImport, AdjustmentsBuildsAndPriceTablesPrint) {
    ASSERT_EQ(cli({"import", "adjustments",
                   write("adj.csv", "Adjustment,AdjustAcct,Item,Qty,Cog\n1,22,1,4,10.00\n"), file_})
                  .code,
              0);
    // Building one kit uses 2 of the 4 widgets just added.
    ASSERT_EQ(cli({"import", "builds", write("b.csv", "Item,Qty\n3,1\n"), file_}).code, 0);
    ASSERT_EQ(cli({"import", "price-groups", write("g.csv", "Name\nTrade\n"), file_}).code, 0);
    const QString group = rows("select Id from SalesPriceGroup").value(0);
    ASSERT_EQ(
        cli({"import", "prices",
             write("p.csv", QString("Item,PriceGroup,Price\n1,%1,9.00\n").arg(group).toUtf8()),
             file_})
            .code,
        0);
    // Record 1 of each kind is printed to its own PDF; the check is that the file is not empty.
    for (const char* kind : {"11", "12", "19"}) {
        SCOPED_TRACE(kind);
        const QString pdf = dir_.path() + "/out" + kind + ".pdf";
        const CliRun r = cli({"print", kind, "1", file_, "--pdf", pdf});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    }
    // The print help has to list the new kind by name.
    EXPECT_TRUE(cli({"print", "--help"}).out.contains("inventory adjustment"));
}

} // namespace

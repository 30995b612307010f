// Builds and unbuilds of assemblies: the assembly's value is what its
// components cost, the refusals write nothing, and the files stay whole.

#include "InventoryFixture.h"

#include "inventory/BuildBO.h"
#include "inventory/InventoryVerifier.h"
#include "inventory/ItemAcctBO.h"
#include "ledger/LedgerVerifier.h"
#include "util/Rounding.h"

namespace {

using namespace inventorytest;

class BuildTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // Item 3 is built from two of item 1 and one of item 2.
        execSql("update ItemAcct set Kind = 3 where Id = 3");
        execSql("insert into Part (MasterId, PartId, Version, Qty) values (3, 1, 1, 2)");
        execSql("insert into Part (MasterId, PartId, Version, Qty) values (3, 2, 1, 1)");
    }
    int build(TboBuild& b, double qty, int item = 3) {
        b.StartAppend();
        b.Table.FieldByName("Date_").setValue(QDate(2026, 3, 11));
        b.Table.FieldByName("Description").setValue("Kits");
        b.Table.FieldByName("ItemId").setValue(item);
        b.Table.FieldByName("Qty").setValue(qty);
        b.Save();
        return b.Table.FieldByName("Id").asInteger();
    }
    // What is on hand, at what cost, and the ledger's item balances.
    QString stock() {
        return testsupport::dumpRows("select Id, QtyOnHand, Balance from ItemAcct order by Id") +
               testsupport::dumpRows(
                   "select ItemId, Qty, COG from Bucket where Qty <> 0 order by ItemId, LineNo_") +
               testsupport::dumpRows(
                   "select Id, Balance from GLAcct where Balance <> 0 order by Id");
    }
    void verifiersClean() {
        EXPECT_EQ(TLedgerVerifier().Run().join('\n'), "");
        EXPECT_EQ(TInventoryVerifier().Run().join('\n'), "");
    }
    // Item 1 two at 1.00 then two at 2.00, item 2 one at 3.00 then one at
    // 5.00.
    int buyComponents(TboTestStock& purchases) {
        return post(purchases, {{MoveKind::StockIn, 1, 2, M("2.00")},
                                {MoveKind::StockIn, 1, 2, M("4.00")},
                                {MoveKind::StockIn, 2, 1, M("3.00")},
                                {MoveKind::StockIn, 2, 1, M("5.00")}});
    }
};

// One assembly issues two of item 1 and one of item 2; unbuilt, it leaves at
// what it cost and its components take that value back.
TEST_F(BuildTest, AssemblyCostsWhatItsComponentsIssued) {
    const struct Case {
        int method;
        const char *item1, *item2; // what each component issued
    } cases[] = {
        {CostMethod::Fifo, "2.00", "3.00"},
        {CostMethod::Lifo, "4.00", "5.00"},
        {CostMethod::Average, "3.00", "4.00"},
    };
    TboTestStock purchases;
    TboBuild b, u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        for (int item = 1; item <= 3; ++item)
            setMethod(item, c.method);
        const QString before = stock();
        const int bought = buyComponents(purchases);
        const int id = build(b, 1);
        const Money cost = M(c.item1) + M(c.item2);
        EXPECT_EQ(balance(1), M("6.00") - M(c.item1));
        EXPECT_EQ(balance(2), M("8.00") - M(c.item2));
        EXPECT_EQ(balance(3), cost);
        EXPECT_EQ(onHand(1), 2);
        EXPECT_EQ(onHand(2), 1);
        EXPECT_EQ(onHand(3), 1);
        verifiersClean();

        // Unbuilt: the assembly leaves at its cost; item 1 (2 x 2.50) and
        // item 2 (1 x 2.50) share it two to one.
        const int un = build(u, -1);
        EXPECT_EQ(onHand(3), 0);
        EXPECT_EQ(balance(3), Money());
        EXPECT_EQ((balance(1) + balance(2)).toString(2), "14.00");
        EXPECT_EQ(testsupport::dumpRows("select sum(Cog) from ItemTransLine where MasterId = "
                                        "(select ItemTransId from Build where Id = " +
                                        QString::number(un) + ") and ItemId = 2"),
                  (cost - RoundMoney(cost.times(2.0 / 3.0))).toString(4) + "\n");
        verifiersClean();

        // Everything deleted, the layers are as they were.
        for (TBusinessObject* doc :
             {static_cast<TBusinessObject*>(&u), static_cast<TBusinessObject*>(&b)}) {
            doc->Load(doc == &u ? un : id);
            doc->Delete();
        }
        purchases.Load(bought);
        purchases.Delete();
        EXPECT_EQ(stock(), before);
        verifiersClean();
    }
}

// A bill's quantity per assembly is multiplied out, not rounded to whole
// units: half a unit of item 2 per assembly, four assemblies, two units.
TEST_F(BuildTest, FractionalBillQuantitiesAreMultipliedOut) {
    execSql("update Part set Qty = 0.5 where MasterId = 3 and PartId = 2");
    TboTestStock purchases;
    buyComponents(purchases);
    post(purchases, {{MoveKind::StockIn, 1, 6, M("12.00")}});
    TboBuild b;
    build(b, 4);
    EXPECT_EQ(onHand(2), 0);
    EXPECT_EQ(onHand(1), 2);
    EXPECT_EQ(onHand(3), 4);
    verifiersClean();
}

// Re-saved, a build follows the bill of materials as it is then.
TEST_F(BuildTest, ResaveFollowsTheCurrentBill) {
    TboTestStock purchases;
    buyComponents(purchases);
    TboBuild b;
    const int id = build(b, 1);
    execSql("delete from Part where MasterId = 3 and PartId = 2");
    b.Load(id);
    b.EnsureEditing();
    b.Table.FieldByName("Description").setValue("Kits, again");
    b.Save();
    EXPECT_EQ(onHand(2), 2);
    EXPECT_EQ(onHand(1), 2);
    EXPECT_EQ(balance(3).toString(2), "2.00"); // first in, first out: 2 x 1.00
    verifiersClean();
}

// Each refusal names its cause and writes nothing.
TEST_F(BuildTest, RefusalsWriteNothing) {
    TboTestStock purchases;
    post(purchases, {{MoveKind::StockIn, 1, 2, M("2.00")}, {MoveKind::StockIn, 2, 1, M("3.00")}});
    setAllowNegative(false);
    const struct Case {
        const char* setup;
        int item;
        double qty;
        const char* message;
    } cases[] = {
        {nullptr, 3, 2, "Not enough stock for Item 1.  Qty on hand: 2"},
        {nullptr, 3, -1, "Not enough stock for Item 3.  Qty on hand: 0"},
        {"delete from Part", 3, 1, "Item 3 has no components to build from!"},
        {"insert into Part (MasterId, PartId, Version, Qty) values (3, 3, 1, 1)", 3, 1,
         "Item 3 is a component of itself!"},
        {nullptr, 1, 1, "Item 1 is not an assembly!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.setup)
            execSql(c.setup);
        const QString before = everything();
        TboBuild b;
        const QString message = messageOf([&] { build(b, c.qty, c.item); });
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(testsupport::dumpRows("select count(*) from Build"), "0\n");
    }
}

} // namespace

namespace {

// The assembly's stock card lists the build and the unbuild by their codes
// and numbers, with what was on hand after each.
TEST_F(BuildTest, TheStockCardShowsBuildsAndUnbuilds) {
    TboTestStock purchases;
    buyComponents(purchases);
    TboBuild b, u;
    build(b, 1);
    build(u, -1);
    TboItemAcct item;
    item.Load(3);
    QStringList rows;
    DataSet& m = item.Movements;
    for (m.First(); !m.Eof(); m.Next())
        rows << QString("%1 %2 %3 %4")
                    .arg(m.FieldByName("Source").asString(), m.FieldByName("SourceRef").asString())
                    .arg(m.FieldByName("Qty").asFloat())
                    .arg(m.FieldByName("RunningQty").asFloat());
    EXPECT_EQ(rows, (QStringList{"BA BA-00001 1 1", "BA BA-00002 -1 0"}));
}

} // namespace

namespace {

// A component without a cost price takes no share of an unbuilt assembly:
// the others take all of it, and no share is negative.
TEST_F(BuildTest, UnbuildSharesFollowTheCostPrices) {
    execSql("update ItemAcct set CostPrice = 0 where Id = 2");
    TboTestStock purchases;
    buyComponents(purchases);
    TboBuild b, u;
    build(b, 1); // first in, first out: 2 x 1.00 + 3.00
    const int un = build(u, -1);
    EXPECT_EQ(testsupport::dumpRows("select ItemId, Qty, Cog from ItemTransLine where MasterId = "
                                    "(select ItemTransId from Build where Id = " +
                                    QString::number(un) + ") order by LineNo_"),
              "3|-1|-5.0000\n1|2|5.0000\n2|1|0.0000\n");
    EXPECT_EQ(TLedgerVerifier().Run().join('\n'), "");
    EXPECT_EQ(TInventoryVerifier().Run().join('\n'), "");
}

} // namespace

// Inventory adjustments: stock found and lost at cost, counts typed as what
// is on the shelf, the refusals that write nothing, the opening-balance mode.

#include "InventoryFixture.h"

#include "framework/DocumentFamily.h"
#include "inventory/InvAdjBO.h"
#include "inventory/InventoryVerifier.h"
#include "ledger/LedgerVerifier.h"

namespace {

using namespace inventorytest;

constexpr int kAdjustAcct = 22;
constexpr int kControl = 14;

struct AdjLine {
    int item;
    double qty;
    const char* cog = "0";
};

class InvAdjTest : public InventoryTest {
protected:
    int adjust(TboInvAdj& a, const std::vector<AdjLine>& lines, QDate date = QDate(2026, 3, 12)) {
        a.StartAppend();
        a.Table.FieldByName("Date_").setValue(date);
        a.Table.FieldByName("Description").setValue("Count");
        a.Table.FieldByName("AdjustAcctId").setValue(kAdjustAcct);
        for (const AdjLine& l : lines) {
            a.tblLine.Append();
            a.tblLine.FieldByName("ItemId").setValue(l.item);
            a.tblLine.FieldByName("Qty").setValue(l.qty);
            a.tblLine.FieldByName("Cog").setValue(QVariant::fromValue(M(l.cog)));
            a.tblLine.Post();
        }
        a.Save();
        const int id = a.Table.FieldByName("Id").asInteger();
        a.Load(id);
        return id;
    }
    QString transLines(TboInvAdj& a) {
        return testsupport::dumpRows(
            "select AccountKind, AccountId, SubAccountId, Debit, Credit from TransLine where "
            "MasterId = " +
            a.Table.FieldByName("TransId").asString() + " order by AccountKind, SubAccountId");
    }
    QString moves(TboInvAdj& a) {
        return testsupport::dumpRows("select Kind, ItemId, Qty, Cog from ItemTransLine where "
                                     "MasterId = " +
                                     a.Table.FieldByName("ItemTransId").asString() +
                                     " order by LineNo_");
    }
    void verifiersClean() {
        EXPECT_EQ(TLedgerVerifier().Run().join('\n'), "");
        EXPECT_EQ(TInventoryVerifier().Run().join('\n'), "");
    }
};

// Stock found at a typed cost debits the item; stock lost at the cost
// method's cost credits it; the adjustment account takes the difference.
TEST_F(InvAdjTest, FoundAndLostStockPostAtCost) {
    setMethod(2, CostMethod::Average);
    TboTestStock purchases;
    post(purchases, {{MoveKind::StockIn, 2, 4, M("120.00")}});
    TboInvAdj a;
    const auto version = [&] { return scalar("select Version from ItemAcct where Id = 2").toInt(); };
    const int v = version();
    adjust(a, {{1, 5, "100.00"}, {2, -2}});
    EXPECT_EQ(version(), v + 1); // the item's row is written once: quantity and balance
    EXPECT_EQ(transLines(a), QString("0|%1|||40.0000\n"
                                     "3|%2|1|100.0000|\n"
                                     "3|%2|2||60.0000\n")
                                 .arg(kAdjustAcct)
                                 .arg(kControl));
    EXPECT_EQ(moves(a), "0|1|5|100.0000\n1|2|-2|-60.0000\n");
    EXPECT_EQ(onHand(1), 5);
    EXPECT_EQ(onHand(2), 2);
    EXPECT_EQ(balance(2), M("60.00"));
    a.tblLine.Last();
    EXPECT_EQ(a.tblLine.FieldByName("Cog").asMoney(), Money()); // not written back
    verifiersClean();

    // Edited to drop the first line: its stock goes again.
    a.EnsureEditing();
    a.tblLine.First();
    a.Lines.DeleteCurrent();
    a.Save();
    EXPECT_EQ(onHand(1), 0);
    EXPECT_EQ(balance(1), Money());
    verifiersClean();

    // Deleted: everything as bought.
    a.Load(a.Table.FieldByName("Id").asInteger());
    a.Delete();
    EXPECT_EQ(onHand(2), 4);
    EXPECT_EQ(balance(2), M("120.00"));
    verifiersClean();
}

// Lines that cancel in value write nothing on the adjustment account; a
// zero quantity moves nothing; stock found at no cost writes a movement and
// no ledger line.
TEST_F(InvAdjTest, ZeroLinesAndCancellingValues) {
    TboTestStock purchases;
    post(purchases, {{MoveKind::StockIn, 2, 4, M("40.00")}});
    TboInvAdj a;
    adjust(a, {{1, 2, "20.00"}, {2, -2, "20.00"}, {3, 0}, {3, 1}});
    EXPECT_EQ(transLines(a), QString("3|%1|1|20.0000|\n3|%1|2||20.0000\n").arg(kControl));
    EXPECT_EQ(moves(a), "0|1|2|20.0000\n1|2|-2|-20.0000\n0|3|1|0.0000\n");
    EXPECT_EQ(onHand(3), 1);
    verifiersClean();
}

// A count is typed as what is on the shelf: the line moves the difference
// from what was on hand as of the adjustment's date (a later purchase does
// not count), found stock at the value per unit on hand.
TEST_F(InvAdjTest, CountsBelowAndAboveStock) {
    setMethod(1, CostMethod::Average);
    setMethod(2, CostMethod::Average);
    TboTestStock purchases;
    post(purchases,
         {{MoveKind::StockIn, 1, 10, M("50.00")}, {MoveKind::StockIn, 2, 4, M("40.00")}});
    TboTestStock later;
    later.StartAppend();
    later.Table.FieldByName("Date_").setValue(QDate(2026, 4, 1));
    later.tblLine.Append();
    later.tblLine.FieldByName("Kind").setValue(MoveKind::StockIn);
    later.tblLine.FieldByName("ItemId").setValue(1);
    later.tblLine.FieldByName("Qty").setValue(3.0);
    later.tblLine.FieldByName("Cost").setValue(QVariant::fromValue(M("15.00")));
    later.tblLine.Post();
    later.Save();

    TboInvAdj a;
    a.StartAppend();
    a.Table.FieldByName("Date_").setValue(QDate(2026, 3, 31));
    a.Table.FieldByName("AdjustAcctId").setValue(kAdjustAcct);
    const auto count = [&](int item, double counted) {
        a.tblLine.Append();
        a.tblLine.FieldByName("ItemId").setValue(item);
        a.tblLine.FieldByName("Counted").setValue(counted);
        a.tblLine.Post();
    };
    count(1, 7);   // 10 on hand on 31 March: 3 missing
    count(2, 6.5); // 4 on hand: 2.5 found, at 10.00 a unit
    a.tblLine.First();
    EXPECT_EQ(a.tblLine.FieldByName("Qty").asFloat(), -3);
    EXPECT_EQ(a.tblLine.FieldByName("Cog").asMoney(), Money());
    a.tblLine.Next();
    EXPECT_EQ(a.tblLine.FieldByName("Qty").asFloat(), 2.5);
    EXPECT_EQ(a.tblLine.FieldByName("Cog").asMoney(), M("25.00"));
    a.Save();
    a.Load(a.Table.FieldByName("Id").asInteger());
    EXPECT_EQ(moves(a), "1|1|-3|-15.0000\n0|2|2.5|25.0000\n");
    EXPECT_EQ(onHand(1), 10);
    EXPECT_EQ(onHand(2), 6.5);
    // Counted again on the saved adjustment, its own movement does not count.
    EXPECT_EQ(a.OnHandAsOf(1, QDate(2026, 3, 31)), 10);
    EXPECT_EQ(a.OnHandAsOf(1, QDate(2026, 4, 1)), 13);
    verifiersClean();
}

// Each refusal names its cause and writes nothing.
TEST_F(InvAdjTest, RefusalsWriteNothing) {
    TboTestStock purchases;
    // First in, first out: 4 at 4.00, then 10 at 15.00.
    post(purchases, {{MoveKind::StockIn, 1, 4, M("4.00")}, {MoveKind::StockIn, 1, 10, M("15.00")}});
    setAllowNegative(false);
    const struct Case {
        std::vector<AdjLine> lines;
        const char* message;
    } cases[] = {
        {{{1, -15}}, "Not enough stock for Item 1.  Qty on hand: 14"},
        {{{2, 1, "5.00"}, {1, -3, "25.00"}},
         "The cost 25.00 typed for Item 1 is more than its value on hand, 19.00!"},
        {{{1, 1, "-1.00"}}, "Cost Of Goods must be positive!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString before = everything();
        TboInvAdj a;
        const QString message = messageOf([&] { adjust(a, c.lines); });
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(testsupport::dumpRows("select count(*) from InvAdj"), "0\n");
    }
    // A service is no stocked item.
    execSql("update ItemAcct set Kind = 0 where Id = 3");
    TboInvAdj a;
    EXPECT_EQ(messageOf([&] { adjust(a, {{3, 1}}); }), "Item Item 3 is not a stocked item!");
    // Within the value on hand, a typed cost is taken off the layers.
    TboInvAdj ok;
    adjust(ok, {{1, -3, "19.00"}});
    EXPECT_EQ(layers(1), "1:11.00@0.00");
    verifiersClean();
}

// In the opening-balance mode the lines are recorded without moving stock
// or balances.
TEST_F(InvAdjTest, OpeningBalanceModeRecordsOnly) {
    TboInvAdj a;
    a.SetOpeningBalanceMode(true);
    const QString before = testsupport::dumpRows("select * from Bucket") +
                           testsupport::dumpRows("select Id, QtyOnHand, Balance from ItemAcct") +
                           testsupport::dumpRows("select Id, Balance from GLAcct");
    adjust(a, {{1, 5, "50.00"}});
    EXPECT_EQ(moves(a), "0|1|5|50.0000\n");
    EXPECT_EQ(testsupport::dumpRows("select * from Bucket") +
                  testsupport::dumpRows("select Id, QtyOnHand, Balance from ItemAcct") +
                  testsupport::dumpRows("select Id, Balance from GLAcct"),
              before);
}

} // namespace

namespace {

// Registered as families, adjustments and builds have their names, and an
// adjustment account in use cannot be deleted.
TEST(InventoryFamilies, AreRegisteredWithTheirNamesAndAccounts) {
    EXPECT_EQ(SourceKind::Code(SourceKind::InventoryAdjustment), "IA");
    EXPECT_EQ(SourceKind::LongName(SourceKind::InventoryAdjustment), "Inventory Adjustment");
    EXPECT_EQ(SourceKind::Code(SourceKind::BuildAssembly), "BA");
    EXPECT_EQ(SourceKind::BusinessObjectName(SourceKind::BuildAssembly), "Build");
    EXPECT_EQ(DocumentFamilies::Named("Build")->Label(), "Build/Unbuild:");
    bool adjustAcct = false;
    for (const DocumentFamilies::TUse& use : DocumentFamilies::ReferencesTo("GLAcct"))
        adjustAcct |= use.table == "InvAdj" && use.column == "AdjustAcctId" &&
                      use.what == "inventory adjustments";
    EXPECT_TRUE(adjustAcct);
}

} // namespace

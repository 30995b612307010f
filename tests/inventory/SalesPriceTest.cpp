// Price groups and price tables, and the prices invoices take from them.

#include "InventoryFixture.h"

#include "core/dmLookup.h"
#include "inventory/SalesPriceBO.h"
#include "inventory/SalesPriceGroupBO.h"

namespace {

using namespace inventorytest;

struct Break {
    int item;
    int group;
    double minQty;
    const char* price;
};

class SalesPriceTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        execSql("update ItemAcct set SalesPrice = 10 where Id = 1");
        group_ = addGroup("Trade");
        const char* customer =
            "insert into CustAcct (Id, Version, Name, ControlAccountId, PriceGroupId, Balance, "
            "CreditLimit, TermsId, TaxAfterDisc, IsActive) values (:Id, 1, :Name, 13, :Group, 0, "
            "0, 2, 'F', 'T')";
        execSql(customer, {{"Id", 600}, {"Name", "Trade"}, {"Group", group_}});
        execSql(customer, {{"Id", 601}, {"Name", "Walk-in"}, {"Group", QVariant()}});
        dmLookup = &lookup_;
    }
    void TearDown() override {
        dmLookup = nullptr;
        InventoryTest::TearDown();
    }
    int addGroup(const char* name) {
        TboSalesPriceGroup g;
        g.StartAppend();
        g.Table.FieldByName("Name").setValue(name);
        g.Save();
        return g.Table.FieldByName("Id").asInteger();
    }
    void addBreaks(TboSalesPrice& p, int table, const std::vector<Break>& breaks) {
        p.Load(table);
        p.EnsureEditing();
        for (const Break& b : breaks) {
            p.tblLine.Append();
            p.tblLine.FieldByName("ItemId").setValue(b.item);
            p.tblLine.FieldByName("PriceGroupId").setValue(b.group);
            p.tblLine.FieldByName("MinQty").setValue(b.minQty);
            p.tblLine.FieldByName("Price").setValue(QVariant::fromValue(M(b.price)));
            p.tblLine.Post();
        }
        p.Save();
        p.Load(table);
    }
    QString price(int customer, double qty) {
        return lookup_.GetItemPrice(1, customer, qty).toString(2);
    }
    QString rows(int table) {
        return testsupport::dumpRows(
            QString("select ItemId, MinQty, Version, Price from SalesPrice%1 order by MinQty")
                .arg(table));
    }
    TdmLookup lookup_;
    int group_ = 0;
};

// The largest break not above the quantity gives the price; below the
// first break, without a group or without rows, the item's own price.
TEST_F(SalesPriceTest, BreaksPriceTheQuantity) {
    TboSalesPrice p;
    addBreaks(p, 1, {{1, group_, 10, "8.00"}, {1, group_, 0, "9.00"}, {1, group_, 50, "7.00"}});
    EXPECT_EQ(p.tblLine.RecordCount(), 3);
    const struct Case {
        int customer;
        double qty;
        const char* price;
    } cases[] = {
        {600, 5, "9.00"},  {600, 9.99, "9.00"}, {600, 10, "8.00"},   {600, 49.5, "8.00"},
        {600, 50, "7.00"}, {600, 100, "7.00"},  {601, 100, "10.00"}, {999, 100, "10.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(price(c.customer, c.qty), c.price) << c.customer << " x " << c.qty;

    // Rows from 10 only: below that, the item's price.
    execSql("delete from SalesPrice1 where MinQty = 0");
    EXPECT_EQ(price(600, 5), "10.00");
}

// Only the table the preference names is used, from the moment the
// preference is read (a data file opened with it), without a save.
TEST_F(SalesPriceTest, ThePreferenceChoosesTheTable) {
    TboSalesPrice one, two;
    addBreaks(one, 1, {{1, group_, 0, "9.00"}});
    addBreaks(two, 2, {{1, group_, 0, "6.50"}});
    EXPECT_EQ(price(600, 1), "9.00");
    execSql("update Preference set SalesPriceId = 2 where Id = 1");
    dmApp->RefreshSharedTables();
    EXPECT_EQ(price(600, 1), "6.50");
}

// A changed key updates the stored row found by its old key; a deleted row
// goes; the versions count the changes.
TEST_F(SalesPriceTest, RowsAreWrittenByTheirOldKeys) {
    TboSalesPrice p;
    addBreaks(p, 1, {{1, group_, 0, "9.00"}, {1, group_, 10, "8.00"}});
    p.EnsureEditing();
    p.tblLine.First();
    p.tblLine.Edit();
    p.tblLine.FieldByName("MinQty").setValue(5.0);
    p.tblLine.Post();
    p.tblLine.Next();
    p.Lines.DeleteCurrent();
    p.Save();
    EXPECT_EQ(rows(1), "1|5|2|9.0000\n");
    // Rows written by other means (without a version) can be changed too.
    execSql("update SalesPrice1 set Version = null");
    p.Load(1);
    p.EnsureEditing();
    p.tblLine.Edit();
    p.tblLine.FieldByName("Price").setValue(QVariant::fromValue(M("8.505")));
    p.tblLine.Post();
    p.Save();
    EXPECT_EQ(rows(1), "1|5|1|8.5100\n");
}

// Bad breaks are refused with a clear message and write nothing; a price
// table is neither added nor deleted.
TEST_F(SalesPriceTest, RefusalsWriteNothing) {
    TboSalesPrice p;
    addBreaks(p, 1, {{1, group_, 0, "9.00"}});
    const QString before = rows(1);
    const struct Case {
        double minQty;
        const char* price;
        const char* message;
    } cases[] = {
        {-1, "1.00", "Min. Qty must be positive"},
        {1, "-1.00", "Price cannot be negative!"},
        {0, "8.00", "Item 1 has two prices for price group Trade from quantity 0!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString message = messageOf([&] {
            addBreaks(p, 1, {{1, group_, c.minQty, c.price}});
        });
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        p.Load(1);
        EXPECT_EQ(rows(1), before);
    }
    // Rows name an item sold by quantity and a group that exist.
    execSql("insert into ItemAcct (Id, Version, Kind, Name, IsActive) values (8, 1, 8, 'Note', "
            "'T')");
    for (const auto& [item, group, message] :
         {std::tuple{99, group_, "ItemAcct Id 99"}, std::tuple{8, group_, "Item Note has no price"},
          std::tuple{1, 999, "SalesPriceGroup Id 999"}}) {
        const QString text = messageOf([&] { addBreaks(p, 1, {{item, group, 2, "1.00"}}); });
        EXPECT_TRUE(text.contains(message)) << text.toStdString();
        p.Load(1);
        EXPECT_EQ(rows(1), before);
    }
    EXPECT_THROW(p.StartAppend(), EAbort); // silent: the list's New does nothing
    EXPECT_EQ(p.Table.FieldByName("Id").asInteger(), 1);
    EXPECT_EQ(messageOf([&] { p.Delete(); }), "Function not implemented yet!");
    EXPECT_EQ(scalar("select count(*) from SalesPriceTable").toInt(), 3);
    EXPECT_EQ(rows(1), before);
}

// A group that customers or price rows name stays.
TEST_F(SalesPriceTest, AGroupInUseCannotBeDeleted) {
    TboSalesPriceGroup g;
    g.Load(group_);
    EXPECT_EQ(messageOf([&] { g.Delete(); }),
              "Cannot delete record: the price group is used by customers!");
    execSql("update CustAcct set PriceGroupId = null");
    TboSalesPrice p;
    addBreaks(p, 2, {{1, group_, 0, "9.00"}});
    g.Load(group_);
    EXPECT_EQ(messageOf([&] { g.Delete(); }),
              "Cannot delete record: the price group has prices in a price table!");
    execSql("delete from SalesPrice2");
    g.Load(group_);
    g.Delete();
    EXPECT_EQ(scalar("select count(*) from SalesPriceGroup").toInt(), 0);
}

} // namespace

namespace {

// The filter narrows the rows a load reads; saving the narrowed table keeps
// the rows it does not show.
TEST_F(SalesPriceTest, AFilterNarrowsTheRowsLoaded) {
    TboSalesPrice p;
    addBreaks(p, 1, {{1, group_, 0, "9.00"}, {2, group_, 0, "4.00"}, {2, group_, 5, "3.00"}});
    p.Filter().SetRow(u"I.Name", true, TWhereDef::cEqual, "Item 2");
    p.Load(1);
    EXPECT_EQ(p.tblLine.RecordCount(), 2);
    p.EnsureEditing();
    p.tblLine.First();
    p.Lines.DeleteCurrent();
    p.Save();
    EXPECT_EQ(
        testsupport::dumpRows("select ItemId, MinQty from SalesPrice1 order by ItemId, MinQty"),
        "1|0\n2|5\n");
    p.Filter().Reset();
    p.Load(1);
    EXPECT_EQ(p.tblLine.RecordCount(), 2);
}

} // namespace

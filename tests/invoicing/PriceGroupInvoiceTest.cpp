// Sales invoices take their prices from the customer's price group and the
// quantity breaks of the price table the preference names.

#include "TradeInvFixture.h"

#include "inventory/SalesPriceBO.h"
#include "inventory/SalesPriceGroupBO.h"

namespace {

using namespace tradeinv;

TEST_F(TradeInvTest, ALinePricedFromThePriceGroupIsSavedAtThatPrice) {
    TboSalesPriceGroup group;
    group.StartAppend();
    group.Table.FieldByName("Name").setValue("Trade");
    group.Save();
    const int groupId = group.Table.FieldByName("Id").asInteger();
    execSql("update CustAcct set PriceGroupId = :G where Id = 1", {{"G", groupId}});
    TboSalesPrice table;
    table.Load(2);
    table.EnsureEditing();
    for (const auto& [minQty, price] : {std::pair{0.0, "9.00"}, std::pair{10.0, "8.00"}}) {
        table.tblLine.Append();
        table.tblLine.FieldByName("ItemId").setValue(1);
        table.tblLine.FieldByName("PriceGroupId").setValue(groupId);
        table.tblLine.FieldByName("MinQty").setValue(minQty);
        table.tblLine.FieldByName("Price").setValue(
            QVariant::fromValue(*Money::parse(QString::fromLatin1(price))));
        table.tblLine.Post();
    }
    table.Save();
    execSql("update Preference set SalesPriceId = 2 where Id = 1");
    dmApp->RefreshSharedTables();
    post(*purc_, {{1, 20, 2.0}}, "P-1"); // stock to sell

    start(*sales_, {{1, 10}, {1, 9}, {2, 1}});
    DataSet& t = sales_->tblLine;
    t.First();
    EXPECT_EQ(t.FieldByName("UnitPrice").asMoney().toString(2), "8.00"); // on the break
    t.Next();
    EXPECT_EQ(t.FieldByName("UnitPrice").asMoney().toString(2), "9.00"); // one below
    t.Next();
    EXPECT_EQ(t.FieldByName("UnitPrice").asMoney().toString(2), "50.00"); // no rows: its own
    sales_->Save();
    EXPECT_EQ(dump("select Qty, UnitPrice from SalesInvLine order by Pos"), "10|8\n9|9\n1|50\n");
    verifiersClean();
}

} // namespace

// Items: kind rules and their defaults, the rules that protect a saved item,
// the bill of materials and the assembly's cost price, and what a save writes.
#include "InventoryFixture.h"

#include "inventory/ItemAcctBO.h"

namespace inventorytest {
namespace {

class ItemAcct : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        item_ = std::make_unique<TboItemAcct>();
    }
    void TearDown() override {
        item_.reset();
        InventoryTest::TearDown();
    }
    Field f(const char* name) { return item_->Table.FieldByName(name); }
    QString text(const char* name) {
        return f(name).isNull() ? "null" : f(name).value().toString();
    }
    // The fields that follow the kind, as "name=value" text.
    QString kindFields() {
        QStringList out;
        for (const char* n :
             {"Taxable", "SalesAcctId", "SalesReturnAcctId", "PurcAcctId", "ControlAccountId",
              "CogsAcctId", "CostMethodKind", "QtyOnHand", "MinimumQty", "ReorderQty"})
            out << QString("%1=%2").arg(n, text(n));
        return out.join(' ');
    }
    int save(const char* name) {
        f("Name").setValue(name);
        item_->Save();
        const int id = f("Id").asInteger();
        item_->Load(id);
        return id;
    }
    void addPart(int partId, double qty) {
        DataSet& l = item_->tblLine;
        l.Append();
        l.FieldByName("PartId").setValue(partId);
        l.FieldByName("Qty").setValue(qty);
        l.Post();
    }

    std::unique_ptr<TboItemAcct> item_;
};

TEST_F(ItemAcct, KindSetsTaxableQuantitiesAndAccountsFromThePreferences) {
    item_->StartAppend();
    EXPECT_EQ(text("Kind"), "0");
    EXPECT_EQ(text("IsActive"), "T");
    EXPECT_EQ(kindFields(), "Taxable=T SalesAcctId=19 SalesReturnAcctId=20 PurcAcctId=23 "
                            "ControlAccountId=null CogsAcctId=null CostMethodKind=null "
                            "QtyOnHand=null MinimumQty=null ReorderQty=null");
    f("Kind").setValue(ItemKind::InventoryProduct);
    EXPECT_EQ(kindFields(), "Taxable=T SalesAcctId=19 SalesReturnAcctId=20 PurcAcctId=null "
                            "ControlAccountId=14 CogsAcctId=22 CostMethodKind=0 QtyOnHand=0 "
                            "MinimumQty=0 ReorderQty=0");
    EXPECT_EQ(item_->RequiredByKind().size(), 5);
    f("Kind").setValue(ItemKind::Subtotal);
    EXPECT_EQ(kindFields(), "Taxable=F SalesAcctId=null SalesReturnAcctId=null PurcAcctId=null "
                            "ControlAccountId=null CogsAcctId=null CostMethodKind=0 "
                            "QtyOnHand=null MinimumQty=null ReorderQty=null");

    // A stocked item needs its accounts.
    f("Kind").setValue(ItemKind::InventoryProduct);
    f("ControlAccountId").setValue(QVariant());
    f("Name").setValue("Widget");
    EXPECT_EQ(messageOf([&] { item_->Save(); }), "Control Account field is required!");
    f("ControlAccountId").setValue(14);
    f("Category").setValue("Tools   ");
    f("Subcategory").setValue("   ");
    const int id = save("Widget");
    EXPECT_EQ(text("Category"), "Tools");
    EXPECT_EQ(text("Subcategory"), "null");
    EXPECT_EQ(scalar("select Kind from ItemAcct where Id = :Id", {{"Id", id}}).toInt(), 2);
}

// Tax is owed, not earned: a new tax item posts to the tax account the other
// tax items use, else to the chart's "Sales Tax Payable"; only without
// either does it take the preferences' item accounts.
TEST_F(ItemAcct, ANewTaxItemPostsToTheTaxAccount) {
    const auto accounts = [&] {
        return QString("%1 %2 %3")
            .arg(text("SalesAcctId"), text("SalesReturnAcctId"), text("PurcAcctId"));
    };
    const auto newTaxItem = [&] {
        item_->Clear();
        item_->StartAppend();
        f("Kind").setValue(ItemKind::Tax);
    };
    newTaxItem();
    EXPECT_EQ(accounts(), "16 16 16");
    // Back to another kind: the preferences' accounts again.
    f("Kind").setValue(ItemKind::Service);
    EXPECT_EQ(accounts(), "19 20 23");

    execSql("update GLAcct set Name = 'VAT Payable' where Id = 16");
    newTaxItem();
    EXPECT_EQ(accounts(), "19 20 23");
    // The user's choice for one tax item is the default of the next.
    for (const char* field : {"SalesAcctId", "SalesReturnAcctId"})
        f(field).setValue(16);
    f("PurcAcctId").setValue(11);
    save("VAT 20");
    newTaxItem();
    EXPECT_EQ(accounts(), "16 16 11");
}

TEST_F(ItemAcct, ASavedItemKeepsItsKindControlAccountAndStockFigures) {
    item_->StartAppend();
    f("Kind").setValue(ItemKind::InventoryProduct);
    const int id = save("Widget");
    // Stock and ledger change these behind the window.
    execSql("update ItemAcct set QtyOnHand = 5, Balance = 12.5, Version = Version + 1 where Id = "
            ":Id",
            {{"Id", id}});
    item_->Load(id);
    item_->EnsureEditing();
    EXPECT_EQ(messageOf([&] { f("Kind").setValue(ItemKind::Assembly); }),
              "Change of 'Type' value is not allowed!");
    EXPECT_EQ(messageOf([&] { f("ControlAccountId").setValue(13); }),
              "Changing of control account is not allowed during update!");
    EXPECT_EQ(messageOf([&] { f("IsActive").setValue("F"); }),
              "Item's balance is not zero!  Cannot set to inactive!");
    f("SalesPrice").setValue(QVariant::fromValue(M("9.99")));
    item_->Save();
    EXPECT_EQ(onHand(id), 5.0);
    EXPECT_EQ(balance(id), M("12.50"));
    EXPECT_EQ(messageOf([&] { item_->Delete(); }),
              "Cannot delete record because balance is not zero!");

    execSql("update ItemAcct set Balance = 0, Version = Version + 1 where Id = :Id", {{"Id", id}});
    item_->Load(id);
    item_->EnsureEditing();
    EXPECT_EQ(messageOf([&] { f("IsActive").setValue("F"); }),
              "Item's quantity is not zero!  Cannot set to inactive!");
    item_->Delete(); // a quantity alone does not keep an item
    EXPECT_EQ(scalar("select count(*) from ItemAcct where Id = :Id", {{"Id", id}}).toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from Bucket where ItemId = :Id", {{"Id", id}}).toInt(), 0);

    // Inactive is allowed with nothing on hand and no balance.
    item_->Load(1);
    item_->EnsureEditing();
    f("IsActive").setValue("F");
    item_->Save();
    EXPECT_EQ(scalar("select IsActive from ItemAcct where Id = 1").toString(), "F");
}

TEST_F(ItemAcct, AnAssemblyCostsWhatItsPartsCost) {
    execSql("update ItemAcct set CostPrice = 1.2 where Id = 2");
    item_->StartAppend();
    f("Kind").setValue(ItemKind::Assembly);
    addPart(1, 3);   // 2.50 each
    addPart(2, 0.5); // 1.20 each
    EXPECT_EQ(f("CostPrice").value().value<Money>(), M("8.10"));
    EXPECT_EQ(messageOf([&] { f("CostPrice").setValue(QVariant::fromValue(M("1.00"))); }),
              "Changing of Cost Price is not allowed because it is computed automatically by the "
              "system for Assembly!");

    // Parts are existing inventory products with a quantity of zero or more.
    DataSet& l = item_->tblLine;
    l.Append();
    EXPECT_EQ(messageOf([&] { l.FieldByName("PartId").setValue(99); }),
              "ItemAcct Id 99: Item not found!");
    execSql("insert into ItemAcct (Id, Version, Kind, Name, IsActive) values (9, 1, 0, 'Labour', "
            "'T')");
    EXPECT_EQ(messageOf([&] { l.FieldByName("PartId").setValue(9); }),
              "Part is not an inventory product!");
    EXPECT_EQ(messageOf([&] { l.FieldByName("Qty").setValue(-1); }), "Qty must be greate then 0!");
    l.Cancel();

    const int id = save("Kit");
    EXPECT_EQ(item_->tblLine.RecordCount(), 2);
    // Changing a part's quantity and deleting the other.
    item_->EnsureEditing();
    l.First();
    l.Edit();
    l.FieldByName("Qty").setValue(4);
    l.Post();
    l.Next();
    item_->Lines.DeleteCurrent();
    EXPECT_EQ(f("CostPrice").value().value<Money>(), M("10.00"));
    item_->Save();
    EXPECT_EQ(db::selectRows(dmApp->Db(), dmApp->Tr(),
                             "select PartId, Qty, Version from Part where MasterId = :Id",
                             {{"Id", id}})
                  .size(),
              1);
    EXPECT_EQ(scalar("select Qty from Part where MasterId = :Id", {{"Id", id}}).toDouble(), 4.0);
    EXPECT_EQ(scalar("select CostPrice from ItemAcct where Id = :Id", {{"Id", id}}).value<Money>(),
              M("10.00"));
}

// Turning an item to average cost merges its layers into one.
TEST_F(ItemAcct, ChangingToAverageMergesTheLayers) {
    execSql("insert into Bucket (ItemId, LineNo_, Qty, COG) values (1, 1, 0.1, 1)");
    execSql("insert into Bucket (ItemId, LineNo_, Qty, COG) values (1, 2, 0.2, 2.5)");
    item_->Load(1);
    EXPECT_EQ(item_->StockCard.RecordCount(), 2);
    item_->EnsureEditing();
    f("CostMethodKind").setValue(CostMethod::Lifo);
    item_->Save();
    EXPECT_EQ(layers(1), "1:0.10@1.00 2:0.20@2.50");
    item_->Load(1);
    item_->EnsureEditing();
    f("CostMethodKind").setValue(CostMethod::Average);
    item_->Save();
    EXPECT_EQ(layers(1), "1:0.30@3.50");
    item_->Load(1);
    EXPECT_EQ(item_->StockCard.FieldByName("UnitPrice").value().value<Money>(), M("11.67"));
}

} // namespace
} // namespace inventorytest

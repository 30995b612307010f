// Customer prices: the price-group row with the largest quantity break not
// above the quantity, else the item's own price; the table follows the
// preference record.
#include "DataFileFixture.h"

#include "core/Exceptions.h"
#include "core/dmLookup.h"

namespace {

class ItemPrice : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        execSql("insert into ItemAcct (Id, Version, Kind, Name, SalesPrice, IsActive) "
                "values (500, 1, 2, 'Widget', 10.00, 'T')");
        const char* customer =
            "insert into CustAcct (Id, Version, Name, ControlAccountId, PriceGroupId, Balance, "
            "CreditLimit, TermsId, TaxAfterDisc, IsActive) values (:Id, 1, :Name, 13, :Group, 0, "
            "0, 2, 'F', 'T')";
        execSql(customer, {{"Id", 600}, {"Name", "Trade"}, {"Group", 7}});
        execSql(customer, {{"Id", 601}, {"Name", "Walk-in"}, {"Group", QVariant()}});
        const char* price = "insert into SalesPrice1 (ItemId, PriceGroupId, MinQty, Price) "
                            "values (500, 7, :MinQty, :Price)";
        execSql(price, {{"MinQty", 1.0}, {"Price", "9.50"}});
        execSql(price, {{"MinQty", 10.0}, {"Price", "9.00"}});
        execSql(price, {{"MinQty", 100.0}, {"Price", "8.25"}});
        execSql("insert into SalesPrice2 (ItemId, PriceGroupId, MinQty, Price) "
                "values (500, 7, 1, 7.77)");
        lookup_.RetargetPriceTable();
    }
    TdmLookup lookup_;
};

TEST_F(ItemPrice, PicksTheBreakForTheQuantity) {
    struct Case {
        QVariant customer;
        double qty;
        const char* price;
    } cases[] = {
        {600, 0.5, "10.00"},    // below the first break: the item's price
        {600, 1, "9.50"},       // on a break
        {600, 99.999, "9.00"},  // between breaks
        {600, 250, "8.25"},     // above the last break
        {601, 250, "10.00"},    // customer without a price group
        {QVariant(), 250, "10.00"}, // no customer
        {999, 250, "10.00"},    // unknown customer
    };
    for (const Case& c : cases)
        EXPECT_EQ(lookup_.GetItemPrice(500, c.customer, c.qty).toString(2), c.price)
            << c.customer.toString().toStdString() << " x " << c.qty;
    EXPECT_THROW(lookup_.GetItemPrice(4242, 600, 1), Exception);
}

TEST_F(ItemPrice, FollowsThePreferencePriceTable) {
    execSql("update Preference set SalesPriceId = 2 where Id = 1");
    dmApp->RefreshSharedTables();
    // As read at opening, without a retarget by whoever opened the file.
    EXPECT_EQ(lookup_.GetItemPrice(500, 600, 5).toString(2), "7.77");
    EXPECT_EQ(lookup_.PriceTableName(), "SalesPrice2");
}

} // namespace

// Sales and purchases paid on the spot: what they post to the cash
// account, the ledger, stock and the tax records, and what they refuse.

#include "TradeInvFixture.h"

#include "framework/DocumentFamily.h"
#include "invoicing/CashTradeBO.h"
#include "reports/dmAge.h"

namespace {

using namespace tradeinv;

// How the rest of the program names the two families: journals by code,
// the protection dates window by label.
TEST(CashFamilies, AreNamedByTheirDescriptors) {
    const struct {
        int kind;
        const char *code, *name, *label;
    } families[] = {{SourceKind::CashSales, "CS", "CashSales", "Cash Sales"},
                    {SourceKind::CashPurchase, "CP", "CashPurc", "Cash Purchase:"}};
    for (const auto& f : families) {
        EXPECT_EQ(SourceKind::Code(f.kind), f.code);
        EXPECT_EQ(SourceKind::BusinessObjectName(f.kind), f.name);
        ASSERT_NE(DocumentFamilies::OfKind(f.kind), nullptr);
        EXPECT_EQ(DocumentFamilies::OfKind(f.kind)->Label(), f.label);
    }
}

class CashSaleTest : public TradeInvTest {
protected:
    QString books() {
        return dump("select Id, QtyOnHand, Balance from ItemAcct where Id = 1") +
               dump("select Id, Balance from GLAcct where Balance <> 0 order by Id") +
               dump("select Total, Tax, Cogs, PaymentMethodId, ReceiptAcctId from CashSales") +
               dump("select Kind, Tax, Taxable from Taxable where SourceKind = 5") +
               dump("select sum(Debit) - sum(Credit) from TransLine");
    }
};

// Three widgets (bought at 2.00) and a repair, with 10 % tax, paid in cash;
// an edit sells two widgets, by cheque; the delete takes everything back.
TEST_F(CashSaleTest, SavesEditsAndDeletesWithExactBalances) {
    post(*purc_, {{Stock, 10, 2.0}}, "V-1");
    const QString bought = books();
    TboCashSales sale;
    const int id = post(sale, {{Stock, 3}, {Service, 1}});
    EXPECT_EQ(sale.Table.FieldByName("Ref").asString(), "CS-00001");
    // Paid on the spot, the sale of a customer with an account owes nothing.
    TdmARAge age;
    age.Refresh(QDate(2026, 3, 31));
    ASSERT_EQ(age.Summary().size(), 1);
    EXPECT_EQ(age.Summary()[0].All(), Money());
    // Balances on each account's normal side (16, the tax, a liability); 1 to
    // 5 are the groups.
    EXPECT_EQ(books(), "1|7|14.0000\n"
                       "1|102.0000\n2|28.0000\n4|80.0000\n5|6.0000\n"
                       "11|88.0000\n14|14.0000\n15|22.0000\n16|6.0000\n19|80.0000\n22|6.0000\n"
                       "88.0000|8.0000|6.0000|1|11\n"
                       "S|8.0000|80.0000\n"
                       "0.0000\n");

    edit(sale, id, 0, 2, 1); // two widgets, no repair
    sale.Load(id);
    sale.EnsureEditing();
    sale.Table.FieldByName("PaymentMethodId").setValue(2);
    sale.Save();
    EXPECT_EQ(books(), "1|8|16.0000\n"
                       "1|38.0000\n2|22.0000\n4|20.0000\n5|4.0000\n"
                       "12|22.0000\n14|16.0000\n15|22.0000\n19|20.0000\n22|4.0000\n"
                       "22.0000|2.0000|4.0000|2|12\n"
                       "S|2.0000|20.0000\n"
                       "0.0000\n");

    sale.Load(id);
    sale.Delete();
    EXPECT_EQ(books(), bought);
    allVerifiersClean();
}

// Selling more than is on hand is refused, naming the sale and the line,
// and writes nothing.
TEST_F(CashSaleTest, ShortStockWritesNothing) {
    post(*purc_, {{Stock, 2, 2.0}}, "V-1");
    const QString before = everything() + dump("select count(*) from CashSales");
    TboCashSales sale;
    start(sale, {{Service, 1}, {Stock, 3}});
    EXPECT_EQ(messageOf([&] { sale.Save(); }),
              "new Cash Sales, line 2 (Widget): Not enough stock for Widget.  Qty on hand: 2.00");
    EXPECT_EQ(everything() + dump("select count(*) from CashSales"), before);
}

// The till's arithmetic: change follows the tender and the total; cleared,
// the tender takes the change with it; a tender short of the total is
// refused and writes nothing.
TEST_F(CashSaleTest, TenderAndChange) {
    TboCashSales sale;
    start(sale, {{Service, 1, 41.30}});
    sale.Table.FieldByName("TaxId").setValue(QVariant());
    const auto change = [&] { return sale.Table.FieldByName("Change").asString(); };
    sale.Table.FieldByName("Tender").setValue(QVariant::fromValue(Money::fromDouble(50.004)));
    EXPECT_EQ(money(sale, "Tender"), "50.00");
    EXPECT_EQ(money(sale, "Change"), "8.70");
    fill(sale, {{Service, 1, 5.00}});
    EXPECT_EQ(money(sale, "Change"), "3.70");
    sale.Table.FieldByName("Tender").setValue(QVariant());
    EXPECT_EQ(change(), "");

    sale.Table.FieldByName("Tender").setValue(QVariant::fromValue(Money::fromDouble(46.29)));
    const QString before = everything() + dump("select count(*) from CashSales");
    EXPECT_EQ(messageOf([&] { sale.Save(); }), "new Cash Sales: Tender is less than the total!");
    EXPECT_EQ(everything() + dump("select count(*) from CashSales"), before);
    sale.Table.FieldByName("Tender").setValue(QVariant::fromValue(Money::fromDouble(46.30)));
    sale.Save();
    EXPECT_EQ(dump("select Total, Tender, Change from CashSales"), "46.3000|46.3000|0.0000\n");
}

// A sale needs a line; a cash purchase without lines may be kept.
TEST_F(CashSaleTest, LinesRequiredOnlyForASale) {
    TboCashSales sale;
    start(sale, {});
    EXPECT_EQ(messageOf([&] { sale.Save(); }), "new Cash Sales: No item line!");
    TboCashPurc purc;
    post(purc, {}, "R-0");
    EXPECT_EQ(dump("select Ref, Total from CashPurc"), "R-0|0.0000\n");
    EXPECT_EQ(dump("select count(*) from TransLine"), "0\n");
}

// Voiding keeps the sale and its number and takes back everything it
// posted: stock, cost, money, tax.
TEST_F(CashSaleTest, VoidTakesBackEveryPosting) {
    post(*purc_, {{Stock, 10, 2.0}}, "V-1");
    const QString bought = books();
    TboCashSales sale;
    const int id = post(sale, {{Stock, 3}, {Service, 1}});
    sale.VoidSale();
    sale.Save();
    sale.Load(id);
    EXPECT_EQ(sale.Table.FieldByName("Ref").asString(), "CS-00001");
    EXPECT_EQ(bought, "1|10|20.0000\n"
                      "1|20.0000\n2|20.0000\n14|20.0000\n15|22.0000\n16|-2.0000\n"
                      "0.0000\n");
    EXPECT_EQ(books(), "1|10|20.0000\n"
                       "1|20.0000\n2|20.0000\n14|20.0000\n15|22.0000\n16|-2.0000\n"
                       "0.0000|0.0000|0.0000|1|11\n"
                       "0.0000\n");
    EXPECT_EQ(dump("select count(*) from TransLine l join Trans t on t.Id = l.MasterId "
                   "where t.SourceKind = 5"),
              "0\n");
    allVerifiersClean();

    // The verifier sees a cash sale whose ledger transaction is gone.
    execSql("delete from Trans where SourceKind = 5");
    EXPECT_EQ(TInvoiceVerifier().Run().join('\n'),
              QString("Cash sale CS-00001 (Id %1): its ledger transaction is missing").arg(id));
}

// The till finds an item by its code, case ignored, else by the one
// description that starts with what was typed; anything else adds nothing
// and the sale goes on.
TEST_F(CashSaleTest, TheTillFindsItemsByCodeOrDescription) {
    execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
            "SalesAcctId, IsActive) values (4, 1, 0, 'W-2', 'Widget polish', 'F', 3, 19, 'T')");
    execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
            "SalesAcctId, IsActive) values (5, 1, 0, 'OLD', 'Retired', 'F', 3, 19, 'F')");
    TboCashSales sale;
    sale.AddItemLine(" widget ", 2);
    const struct {
        const char* code;
        const char* message;
    } refused[] = {{"wid", "Item wid not found!"}, // two descriptions start so
                   {"OLD", "Item OLD not found!"},
                   {"", "Item  not found!"}};
    for (const auto& r : refused)
        EXPECT_EQ(messageOf([&] { sale.AddItemLine(r.code, 1); }), r.message) << r.code;
    sale.AddItemLine("widget p", 3);
    sale.AddItemLine("rep", 1);
    sale.AddItemLine("vat", 1); // a tax line, on the taxable lines above it
    QStringList lines;
    sale.Lines.ForEachLine([&](DataSet& l) {
        lines << l.FieldByName("ItemId").asString() + " " + l.FieldByName("Qty").asString() + " " +
                     l.FieldByName("Amount").asMoney().toString(2);
    });
    EXPECT_EQ(lines.join(", "), "1 2 20.00, 4 3 9.00, 2 1 50.00, 10  7.00");
    EXPECT_EQ(money(sale, "SubTotal"), "86.00");
}

// A customer's price group prices the till's lines by quantity break; the
// quantity changed, the price follows; the customer cleared, the list price
// comes back.
TEST_F(CashSaleTest, ATradeCustomerPaysTheQuantityBreak) {
    post(*purc_, {{Stock, 20, 2.0}}, "V-1");
    execSql("update CustAcct set PriceGroupId = 7 where Id = 1");
    for (const char* row : {"insert into SalesPrice1 (ItemId, PriceGroupId, MinQty, Price) "
                            "values (1, 7, 1, 9.50)",
                            "insert into SalesPrice1 (ItemId, PriceGroupId, MinQty, Price) "
                            "values (1, 7, 10, 8.00)"})
        execSql(row);
    lookup_.RetargetPriceTable();
    TboCashSales sale;
    start(sale, {{Stock, 4}});
    EXPECT_EQ(money(sale, "SubTotal"), "38.00");
    sale.tblLine.First();
    sale.tblLine.Edit();
    sale.tblLine.FieldByName("Qty").setValue(12.0);
    sale.tblLine.Post();
    EXPECT_EQ(money(sale, "SubTotal"), "96.00");
    sale.Table.FieldByName("CustAcctId").setValue(QVariant());
    EXPECT_EQ(money(sale, "SubTotal"), "120.00");
    sale.Table.FieldByName("CustAcctId").setValue(1); // with its tax item: none
    sale.Save();
    EXPECT_EQ(dump("select Total, Tax, Cogs, Customer from CashSales"),
              "96.0000|0.0000|24.0000|Acme Ltd\n");
}

class CashPurchaseTest : public TradeInvTest {
protected:
    QString books() {
        return dump("select Id, QtyOnHand, Balance from ItemAcct where Id = 1") +
               dump("select ItemId, Qty, COG from Bucket") +
               dump("select Id, Balance from GLAcct where Id > 10 and Balance <> 0 order by Id") +
               dump("select Kind, TaxId, Tax, Taxable from Taxable where SourceKind = 7") +
               dump("select Total, Tax, PaymentMethodId, DisburseAcctId, Vendor from CashPurc");
    }
};

// Ten widgets at 2.00 into stock and a repair, with 10 % tax, paid from the
// cash account; an edit buys four widgets only; the delete takes all back.
TEST_F(CashPurchaseTest, PostsStockTaxAndCash) {
    const QString before = books();
    TboCashPurc purc;
    const int id = post(purc, {{Stock, 10, 2.0}, {Service, 1}}, "R-1");
    EXPECT_EQ(transLines(field(purc, "TransId")), "0|11|||44.0000\n"
                                                  "0|27||20.0000|\n"
                                                  "3|14|1|20.0000|\n"
                                                  "0|16||4.0000|\n");
    EXPECT_EQ(books(), "1|10|20.0000\n"
                       "1|10|20.0000\n"
                       "11|-44.0000\n14|20.0000\n16|-4.0000\n27|20.0000\n"
                       "P|10|4.0000|40.0000\n"
                       "44.0000|4.0000|1|11|Supplier Inc\n");

    edit(purc, id, 0, 4, 1);
    EXPECT_EQ(books(), "1|4|8.0000\n"
                       "1|4|8.0000\n"
                       "11|-8.8000\n14|8.0000\n16|-0.8000\n"
                       "P|10|0.8000|8.0000\n"
                       "8.8000|0.8000|1|11|Supplier Inc\n");
    allVerifiersClean();

    purc.Load(id);
    purc.Delete();
    EXPECT_EQ(books(), before);
    allVerifiersClean();
}

// A stocked line that bills an amount for no quantity would debit the item
// and move no stock, parting the item's balance from its layers: refused,
// naming the line, with nothing written.
TEST_F(CashPurchaseTest, StockedLineWithoutQuantityIsRefused) {
    TboCashPurc purc;
    start(purc, {{Stock, 1, 2.0}}, "R-2");
    purc.SetConverting(true);
    DataSet& line = purc.tblLine;
    line.First();
    line.Edit();
    line.FieldByName("Qty").setValue(0.0);
    line.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(5)));
    line.Post();
    purc.SetConverting(false);
    purc.Recalc();
    EXPECT_EQ(money(purc, "Total"), "5.50");
    const QString before = everything() + dump("select count(*) from CashPurc");
    EXPECT_EQ(messageOf([&] { purc.Save(); }),
              "R-2, line 1 (Widget): a stocked item's line needs a quantity");
    EXPECT_EQ(everything() + dump("select count(*) from CashPurc"), before);
}

} // namespace

// A cash sale declared here on the document base and its parts: priced item
// lines, costed stock lines, tax records, the ledger and paid on the spot,
// with no open-item state. It is its fields, its columns and its ledger
// lines.

#include "TradeInvFixture.h"

#include "inventory/ItemKinds.h"
#include "ledger/PaidOnTheSpot.h"

namespace {

using namespace tradeinv;

ItemDocSide cashSaleSide() {
    ItemDocSide s;
    s.table = "CashSales";
    s.partyField = "CustAcctId";
    s.partyTable = "CustAcct";
    s.printedName = "Customer";
    s.caption = "Cash Sales";
    s.refLabel = "Invoice No";
    s.sourceKind = SourceKind::CashSales;
    s.stockMove = MoveKind::StockOut;
    return s;
}

// The money goes into the payment method's account; the lines to their
// items' sales accounts, the tax to the tax item's, the goods' cost from
// the items to cost of goods.
class TboTestCashSale : public TboItemDoc {
public:
    TboTestCashSale()
        : TboItemDoc("TboCashSales", cashSaleSide()), paid_(*this, posting_, "ReceiptAcctId") {
        for (const char* f : {"ReceiptAcctId", "PaymentMethodId"})
            Table.AddField(FieldDef(f, FieldType::Integer).setRequired());
        Table.AddField(FieldDef("PaymentRef", FieldType::String, 20));
        Table.AddField(FieldDef("Cogs", FieldType::Currency));
        tblLine.AddField(FieldDef("Cogs", FieldType::Currency));
        Table.SetRequired("CustAcctId", false); // a walk-in customer
        DeclareStatements();
        SetAutoRef(true);
        OpenBuffers();
    }

protected:
    void OpenBufferTables() override {
        TboItemDoc::OpenBufferTables();
        paid_.InstallRules();
    }
    void TableNewRecord(DataSet& t) override {
        TboItemDoc::TableNewRecord(t);
        LoadingBracket loading(*this);
        paid_.TakeDefaultMethod();
        t.FieldByName("Cogs").setValue(QVariant::fromValue(Money()));
    }
    void PartyChanged() override {
        Table.FieldByName("Customer").setValue(
            LookupRow("CustAcct", "PrintedName", Table.FieldByName("CustAcctId").value())
                .value(u"PrintedName"));
    }
    void AddPostingLines() override {
        paid_.AddCashLine(1, Table.FieldByName("Total").asMoney(), Money());
        ForEachNamedLine([this](DataSet& line) {
            if (IsPostedLineKind(line.FieldByName("Kind").asInteger()))
                AddAmount(2, AcctKind::GeneralLedger,
                          ItemAccount(line.FieldByName("ItemId").value(), "SalesAcctId"),
                          line.FieldByName("Amount").asMoney(), false);
        });
        AddAmount(3, AcctKind::GeneralLedger,
                  ItemAccount(Table.FieldByName("TaxId").value(), "SalesAcctId"),
                  Table.FieldByName("Tax").asMoney(), false);
    }
    int GroupCount() const override { return 5; }

private:
    TPaidOnTheSpot paid_;
};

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
    TboTestCashSale sale;
    const int id = post(sale, {{Stock, 3}, {Service, 1}});
    EXPECT_EQ(sale.Table.FieldByName("Ref").asString(), "CS-00001");
    // Balances on each account's normal side; 1 to 5 are the groups.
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
    verifiersClean();
}

// Selling more than is on hand is refused, naming the sale and the line,
// and writes nothing.
TEST_F(CashSaleTest, ShortStockWritesNothing) {
    post(*purc_, {{Stock, 2, 2.0}}, "V-1");
    const QString before = everything() + dump("select count(*) from CashSales");
    TboTestCashSale sale;
    start(sale, {{Service, 1}, {Stock, 3}});
    EXPECT_EQ(messageOf([&] { sale.Save(); }),
              "new Cash Sales, line 2 (Widget): Not enough stock for Widget.  Qty on hand: 2.00");
    EXPECT_EQ(everything() + dump("select count(*) from CashSales"), before);
}

} // namespace

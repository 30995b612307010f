// A build of an assembly declared here on the posting parts: its components
// leave stock at their cost method's cost, and the assembly comes in at the
// sum of what they cost, a cost known only once they were issued.

#include "InventoryFixture.h"

namespace {

using namespace inventorytest;

// Builds Qty of the assembly ItemId from its bill of materials (Part): each
// component's line credits the component, the assembly's line debits the
// assembly with their sum.
class TboTestBuild : public TBusinessObject {
public:
    TboTestBuild()
        : TBusinessObject(QStringLiteral("TboBuild")), Stock(*this), Posting(*this),
          sql_(TableSql::ForRecord("Build", {"Id", "Version", "Ref", "CreationDate",
                                             "LastModifiedDate", "Date_", "Description",
                                             "ItemId", "Qty", "TransId", "ItemTransId"})) {
        Table.AddField(FieldDef("Ref", FieldType::String, 20));
        for (const char* f : {"CreationDate", "LastModifiedDate", "Date_"})
            Table.AddField(FieldDef(f, FieldType::DateTime));
        Table.AddField(FieldDef("Description", FieldType::String, 100));
        for (const char* f : {"ItemId", "TransId", "ItemTransId", "OldItemTransId"})
            Table.AddField(FieldDef(f, FieldType::Integer));
        Table.AddField(FieldDef("Qty", FieldType::Float));
        SetDated(true);
        SetAutoRef(true);
        OpenBuffers();
    }

    TStockPosting Stock;
    TLedgerPosting Posting;

protected:
    void BuildPosting() override {
        const QVariant date = Table.FieldByName("Date_").value();
        Posting.BeginSave(date, "Build", SourceKind::BuildAssembly, 0, 1);
        Stock.BeginSave(date, "Build", SourceKind::BuildAssembly);
        const int assembly = Table.FieldByName("ItemId").asInteger();
        const double qty = Table.FieldByName("Qty").asFloat();
        issued_ = Money();
        for (const db::Row& part :
             db::selectRows(dmApp->Db(), dmApp->Tr(),
                            "select PartId, Qty from Part where MasterId = :Id order by PartId",
                            {{"Id", assembly}})) {
            const int item = part.value(u"PartId").toInt();
            Stock.AddMove(MoveKind::StockOut, item, part.value(u"Qty").toDouble() * qty,
                          std::optional<Money>(), [this, item](Money cost) {
                              issued_ += cost;
                              Posting.Lines.AddLine(AcctKind::Item, 14, 1, {}, 0, Money(), cost,
                                                    item);
                          });
        }
        Stock.AddMove(
            MoveKind::StockIn, assembly, qty, [this] { return issued_; },
            [this, assembly](Money cost) {
                Posting.Lines.AddLine(AcctKind::Item, 14, 1, {}, 0, cost, Money(), assembly);
            });
    }
    void LoadRecord(int id) override { LoadWith(Sql.get(sql_.load), id); }
    void DoPost() override { PostWith(Sql.get(sql_.insert), Sql.get(sql_.update)); }
    void DeleteRecord() override { DeleteWith(Sql.get(sql_.remove)); }

private:
    TableSql sql_;
    Money issued_;
};

class BuildTest : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // Item 3 is built from two of item 1 and one of item 2.
        execSql("update ItemAcct set Kind = 3 where Id = 3");
        execSql("insert into Part (MasterId, PartId, Version, Qty) values (3, 1, 1, 2)");
        execSql("insert into Part (MasterId, PartId, Version, Qty) values (3, 2, 1, 1)");
    }
    int build(TboTestBuild& b, double qty) {
        b.StartAppend();
        b.Table.FieldByName("Date_").setValue(QDate(2026, 3, 11));
        b.Table.FieldByName("ItemId").setValue(3);
        b.Table.FieldByName("Qty").setValue(qty);
        b.Save();
        return b.Table.FieldByName("Id").asInteger();
    }
    // What is on hand, at what cost, and the ledger's item balances.
    QString stock() {
        return testsupport::dumpRows("select Id, QtyOnHand, Balance from ItemAcct order by Id") +
               testsupport::dumpRows("select ItemId, Qty, COG from Bucket where Qty <> 0 order by ItemId, LineNo_") +
               testsupport::dumpRows("select Id, Balance from GLAcct where Balance <> 0 order by Id");
    }
};

// Layers bought: item 1 two at 1.00 then two at 2.00, item 2 one at 3.00
// then one at 5.00. One assembly issues two of item 1 and one of item 2.
TEST_F(BuildTest, AssemblyCostsWhatItsComponentsIssued) {
    const struct Case {
        int method;
        const char* cost;
    } cases[] = {
        {CostMethod::Fifo, "5.00"},    // 2 x 1.00 + 3.00
        {CostMethod::Lifo, "9.00"},    // 2 x 2.00 + 5.00
        {CostMethod::Average, "7.00"}, // 2 x 1.50 + 4.00
    };
    TboTestStock purchases;
    TboTestBuild b;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        for (int item = 1; item <= 3; ++item)
            setMethod(item, c.method);
        const QString before = stock();
        const int bought =
            post(purchases, {{MoveKind::StockIn, 1, 2, M("2.00")}, {MoveKind::StockIn, 1, 2, M("4.00")},
                             {MoveKind::StockIn, 2, 1, M("3.00")}, {MoveKind::StockIn, 2, 1, M("5.00")}});
        const int id = build(b, 1);
        EXPECT_EQ(balance(3).toString(2), c.cost);
        EXPECT_EQ(onHand(3), 1);
        EXPECT_EQ((balance(1) + balance(2) + balance(3)).toString(2), "14.00");
        EXPECT_EQ(testsupport::dumpRows("select sum(Debit), sum(Credit) from TransLine"),
                  testsupport::dumpRows("select sum(Credit), sum(Debit) from TransLine"));
        // Taken apart again, the components' layers are as they were bought.
        b.Load(id);
        b.Delete();
        EXPECT_EQ(onHand(3), 0);
        EXPECT_EQ(balance(3), Money());
        purchases.Load(bought);
        purchases.Delete();
        EXPECT_EQ(stock(), before);
    }
}

// Short of a component, the build is refused and nothing is written.
TEST_F(BuildTest, ShortComponentWritesNothing) {
    setAllowNegative(false);
    TboTestStock purchases;
    post(purchases, {{MoveKind::StockIn, 1, 2, M("2.00")}, {MoveKind::StockIn, 2, 1, M("3.00")}});
    const QString before = everything();
    TboTestBuild b;
    EXPECT_EQ(messageOf([&] { build(b, 2); }).contains("Not enough stock for Item 1"), true)
        << messageOf([&] { build(b, 2); }).toStdString();
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(testsupport::dumpRows("select count(*) from Build"), "0\n");
}

} // namespace

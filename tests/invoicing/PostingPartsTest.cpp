// A document built only from the posting parts: a stock adjustment declared
// here, its header and lines stated, each line's move and the cost it posts.
// Its saves, edits and deletes leave exact stock and balances, and a refusal
// names the document, the line and the item.

#include "TradeInvFixture.h"

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "inventory/ItemKinds.h"
#include "inventory/StockPosting.h"
#include "inventory/dmItemAcct.h"
#include "ledger/LedgerPosting.h"

namespace {

using namespace tradeinv;

// Lines with a positive quantity add stock at their cost, a negative one
// issues it at the item's cost method; the difference goes to the
// adjustment account.
class TboTestAdj : public TCompositeBusinessObject {
public:
    // Declares the header fields and the line fields of the adjustment, and maps them to the
    // InvAdj and InvAdjLine columns listed for header_ and lines_. OldItemTransId is added to
    // Table but is not among header_'s columns. ItemName is looked up from ItemId, and
    // BuildPosting passes it on so refusals can name the item.
    TboTestAdj()
        : TCompositeBusinessObject(QStringLiteral("TboInvAdj")), stock_(*this), posting_(*this),
          header_(TableSql::ForRecord("InvAdj", {"Id", "Version", "Ref", "CreationDate",
                                                 "LastModifiedDate", "Date_", "Description",
                                                 "AdjustAcctId", "TransId", "ItemTransId"})),
          lines_(TableSql::ForLines("InvAdjLine", {"MasterId", "LineNo_", "Version", "Pos",
                                                   "ItemId", "Qty", "Cog"})) {
        Table.AddField(FieldDef("Ref", FieldType::String, 20));
        for (const char* f : {"CreationDate", "LastModifiedDate", "Date_"})
            Table.AddField(FieldDef(f, FieldType::DateTime));
        Table.AddField(FieldDef("Description", FieldType::String, 100));
        for (const char* f : {"AdjustAcctId", "TransId", "ItemTransId", "OldItemTransId"})
            Table.AddField(FieldDef(f, FieldType::Integer));
        for (const char* f : {"MasterId", "ItemId"})
            tblLine.AddField(FieldDef(f, FieldType::Integer));
        for (const char* f : {"LineNo_", "Pos"})
            tblLine.AddField(FieldDef(f, FieldType::SmallInt));
        tblLine.AddField(FieldDef("Qty", FieldType::Float));
        tblLine.AddField(FieldDef("Cog", FieldType::Currency));
        tblLine.AddField(FieldDef("ItemName", FieldType::String, 50)
                             .setLookup("ItemId", [this](const QVariant& id) {
                                 return LookupRow("ItemAcct", "Name", id).value(u"Name");
                             }));
        SetDated(true);
        SetAutoRef(true);
        Lines.NumberLines = true;
        Lines.RenumberPositions = true;
        OpenBuffers();
    }
    QString Caption() const override { return QStringLiteral("Inventory Adjustment"); }

protected:
    // Starts the ledger posting and the stock posting with the same date and description. It then
    // adds one stock move per line, in line order. The callback receives the cost that the stock
    // posting settled on and writes the two ledger lines for it.
    void BuildPosting() override {
        const QVariant date = Table.FieldByName("Date_").value();
        posting_.BeginSave(date, QStringLiteral("Adjustment"), SourceKind::InventoryAdjustment, 0, 2);
        stock_.BeginSave(date, QStringLiteral("Adjustment"), SourceKind::InventoryAdjustment);
        int lineNo = 0;
        Lines.ForEachLine([&](DataSet& line) {
            const double qty = line.FieldByName("Qty").asFloat();
            const bool in = qty > 0;
            // An incoming line brings its own total cost from Cog. An outgoing line passes no
            // cost, so the stock posting prices it from the item's layers.
            const std::optional<Money> cost =
                in ? std::optional(line.FieldByName("Cog").asMoney()) : std::nullopt;
            stock_.AddMove(
                in ? MoveKind::StockIn : MoveKind::StockOut, line.FieldByName("ItemId").asInteger(),
                in ? qty : -qty, cost,
                [this, in](Money c) {
                    const TdmItemAcct& item = stock_.Stock();
                    const int adjust = Table.FieldByName("AdjustAcctId").asInteger();
                    // Debits the item's control account for stock in and credits it for stock out,
                    // and the adjustment account takes the opposite side. For example, 4 in at a
                    // cost of 10.00 debits the control account 10.00 and credits account 26 10.00.
                    posting_.Lines.AddLine(AcctKind::Item, item.GetControlAccountId(), 1, {}, 0,
                                           in ? c : Money(), in ? Money() : c, item.Id());
                    posting_.Lines.AddLine(AcctKind::GeneralLedger, adjust, 2, {}, 0,
                                           in ? Money() : c, in ? c : Money());
                },
                ++lineNo, line.FieldByName("ItemName").asString());
        });
    }
    // Loading, storing and deleting go through header_ and lines_ together, so the header and its
    // lines are handled as a unit.
    void LoadRecord(int id) override { LoadWithLines(header_, lines_, id); }
    void DoPost() override { PostWithLines(header_, lines_); }
    void DeleteRecord() override { DeleteWithLines(header_, lines_); }

private:
    TStockPosting stock_;
    TLedgerPosting posting_;
    TableSql header_, lines_;
};

class PostingPartsTest : public TradeInvTest {
protected:
    // Appends one line for the stock item. cog is the line's total cost, not a unit price.
    void line(TboTestAdj& adj, double qty, double cog) {
        adj.tblLine.Append();
        adj.tblLine.FieldByName("ItemId").setValue(int(Stock));
        adj.tblLine.FieldByName("Qty").setValue(qty);
        adj.tblLine.FieldByName("Cog").setValue(QVariant::fromValue(Money::fromDouble(cog)));
        adj.tblLine.Post();
    }
    // Item 1's quantity on hand and balance, then the balances of GL accounts 14 and 26. In these
    // tests 14 matches the item balance and 26 is its negative.
    QString stock() {
        return dump("select QtyOnHand, Balance from ItemAcct where Id = 1") +
               dump("select Id, Balance from GLAcct where Id in (14, 26) order by Id");
    }
};

TEST_F(PostingPartsTest, NewDocumentSavesEditsAndDeletesExactly) {
    const auto adjust = [this](std::vector<std::pair<double, double>> lines) {
        TboTestAdj adj;
        adj.StartAppend();
        adj.Table.FieldByName("Date_").setValue(QDate(2026, 3, 1).startOfDay());
        adj.Table.FieldByName("AdjustAcctId").setValue(26);
        for (const auto& [qty, cog] : lines)
            line(adj, qty, cog);
        adj.Save();
        return adj.Table.FieldByName("Id").asInteger();
    };
    const int in = adjust({{4, 10.00}, {2, 6.00}}); // 4 at 2.50, 2 at 3.00
    const int out = adjust({{-5, 0}});              // 4 at 2.50 and 1 at 3.00
    // 4 for 10.00 plus 2 for 6.00 gives 16.00 in stock. Issuing 5 costs 4 × 2.50 + 1 × 3.00 =
    // 13.00, which leaves 1 item at 3.00.
    EXPECT_EQ(stock(), "1|3.0000\n14|3.0000\n26|-3.0000\n");

    TboTestAdj adj;
    adj.Load(out);
    adj.EnsureEditing();
    adj.tblLine.First();
    adj.tblLine.Edit();
    // The 5 taken back return to the head as one layer (5 at 2.60); 1 goes
    // out of it again.
    adj.tblLine.FieldByName("Qty").setValue(-1.0);
    adj.tblLine.Post();
    adj.Save();
    // The 5 returned for 13.00 go back as 5 at 2.60, and 1 is issued at 2.60. That leaves 4 × 2.60
    // + 1 × 3.00 = 13.40 across 5 items.
    EXPECT_EQ(stock(), "5|13.4000\n14|13.4000\n26|-13.4000\n");

    adj.Load(out);
    adj.Delete();
    adj.Load(in);
    adj.Delete();
    // Deleting both documents undoes every move and posting, and no ItemTrans rows remain.
    EXPECT_EQ(stock(), "0|0.0000\n14|0.0000\n26|0.0000\n");
    EXPECT_EQ(dump("select count(*) from ItemTrans"), "0\n");
    verifiersClean();
}

// A refusal names the document and the line it comes from, and writes
// nothing.
TEST_F(PostingPartsTest, RefusalNamesDocumentLineAndItem) {
    TboTestAdj adj;
    adj.StartAppend();
    adj.Table.FieldByName("Date_").setValue(QDate(2026, 3, 1).startOfDay());
    adj.Table.FieldByName("AdjustAcctId").setValue(26);
    line(adj, 2, 5.00);
    line(adj, -3, 0);
    const QString before = everything();
    EXPECT_EQ(messageOf([&] { adj.Save(); }),
              "new Inventory Adjustment, line 2 (Widget): Not enough stock for Widget.  Qty on "
              "hand: 2.00");
    EXPECT_EQ(everything(), before);

    // A sales invoice names its number once it has one.
    post(*purc_, {{Stock, 2, 2.0}}, "V-1");
    const int sale = post(*sales_, {{Service, 1}, {Stock, 1}});
    sales_->Load(sale);
    sales_->EnsureEditing();
    sales_->tblLine.Last();
    sales_->tblLine.Edit();
    sales_->tblLine.FieldByName("Qty").setValue(9.0);
    sales_->tblLine.Post();
    EXPECT_EQ(messageOf([&] { sales_->Save(); }),
              "INV-00001, line 2 (Widget): Not enough stock for Widget.  Qty on hand: 2.00");
}

} // namespace

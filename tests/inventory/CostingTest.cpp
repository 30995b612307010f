// The stock object's operations on cost layers, case by case, and the
// documents that drive them: edits and deletes take back exactly their old
// movements, refusals change nothing, and the verifier sees stock and ledger
// agree.
#include "InventoryFixture.h"

#include "inventory/InventoryVerifier.h"
#include "util/Rounding.h"

namespace inventorytest {
namespace {

// Each operation maps to one stock-object call in run.
enum class Op { Add, Return, Issue, IssueAtCost, Remove, UnitCost };

struct Layer {
    int lineNo;
    double qty;
    // A decimal text, turned into Money by M.
    const char* cog;
};

struct CostCase {
    const char* name;
    int method;
    bool allowNegative;
    std::vector<Layer> before;
    Op op;
    double qty;
    const char* cog; // the operation's cost, or the expected cost of an issue / unit cost
    // The item's layers after the operation, in the form layers() returns.
    const char* after;
    const char* error = nullptr;
};

class Costing : public InventoryTest {
protected:
    // The item's layers and QtyOnHand as the case gives them (Balance is not
    // looked at here).
    void arrange(const CostCase& c) {
        execSql("delete from Bucket");
        double qty = 0;
        for (const Layer& l : c.before) {
            execSql("insert into Bucket (ItemId, LineNo_, Qty, COG) values (1, :L, :Q, :C)",
                    {{"L", l.lineNo}, {"Q", l.qty}, {"C", QVariant::fromValue(M(l.cog))}});
            qty += l.qty;
        }
        execSql("update ItemAcct set QtyOnHand = :Q, CostMethodKind = :M where Id = 1",
                {{"Q", RoundFloat2(qty)}, {"M", c.method}});
        setAllowNegative(c.allowNegative);
    }

    // Runs the operation in a transaction of its own; returns the error text
    // or the cost ("" for operations without one).
    QString run(const CostCase& c) {
        TdmItemAcct stock;
        QString result;
        dmApp->StartTrans();
        try {
            stock.OpenItem(1);
            // Cases without a cost pass zero.
            const Money cog = c.cog ? M(c.cog) : Money();
            switch (c.op) {
            case Op::Add:
                stock.AddItem(cog, c.qty);
                break;
            case Op::Return:
                stock.ReturnItem(cog, c.qty);
                break;
            case Op::Issue:
                result = stock.IssueItem(c.qty).toString();
                break;
            case Op::IssueAtCost:
                stock.IssueItemAtCost(cog, c.qty);
                break;
            case Op::Remove:
                stock.RemoveAddedItem(cog, c.qty);
                break;
            case Op::UnitCost:
                result = stock.GetUnitCost().toString();
                break;
            }
            stock.CloseItem();
            dmApp->CommitTrans();
        } catch (const Exception& e) {
            stock.CloseItem();
            dmApp->RollbackTrans();
            return e.message();
        }
        return result;
    }
};

TEST_F(Costing, OperationsOnLayers) {
    using enum Op;
    const int avg = CostMethod::Average, fifo = CostMethod::Fifo, lifo = CostMethod::Lifo;
    const CostCase cases[] = {
        {"FIFO issue across layers",
         fifo,
         false,
         {{1, 4, "4.00"}, {2, 10, "15.00"}},
         Issue,
         10,
         "13.00",
         "2:4.00@6.00"},
        {"LIFO issue across layers",
         lifo,
         false,
         {{1, 4, "4.00"}, {2, 10, "15.00"}},
         Issue,
         12,
         "17.00",
         "1:2.00@2.00"},
        {"average issue rounds to cents",
         avg,
         false,
         {{1, 7, "10.00"}},
         Issue,
         3,
         "4.29",
         "1:4.00@5.71"},
        {"a half cent rounds away from zero",
         avg,
         false,
         {{1, 2, "6.67"}},
         Issue,
         1,
         "3.34",
         "1:1.00@3.33"},
        {"average issue of all keeps the empty layer",
         avg,
         false,
         {{1, 4, "10.00"}},
         Issue,
         4,
         "10.00",
         "1:0.00@0.00"},
        {"average issue beyond stock at cost price",
         avg,
         true,
         {{1, 2, "6.00"}},
         Issue,
         5,
         "13.50",
         "1:-3.00@-7.50"},
        {"average receipt merges into a negative layer",
         avg,
         false,
         {{1, -3, "-12.00"}},
         Add,
         5,
         "30.00",
         "1:2.00@18.00"},
        {"issue without layers at cost price", fifo, true, {}, Issue, 4, "10.00", "1:-4.00@-10.00"},
        {"issue beyond all layers",
         fifo,
         true,
         {{1, 1, "3.00"}, {2, 1, "4.00"}},
         Issue,
         3,
         "9.50",
         "1:-1.00@-2.50"},
        {"negative stock refused, nothing on hand",
         fifo,
         false,
         {},
         Issue,
         1,
         nullptr,
         "",
         "Not enough stock for Item 1.  Qty on hand: 0.00"},
        {"negative stock refused, too little",
         lifo,
         false,
         {{1, 2, "20.00"}},
         IssueAtCost,
         3,
         "30.00",
         "1:2.00@20.00",
         "Not enough stock for Item 1.  Qty on hand: 2.00"},
        {"FIFO return goes before the head",
         fifo,
         false,
         {{1, 5, "50.00"}},
         Return,
         2,
         "16.00",
         "0:2.00@16.00 1:5.00@50.00"},
        {"FIFO return before a returned head",
         fifo,
         false,
         {{0, 2, "16.00"}, {1, 5, "50.00"}},
         Return,
         1,
         "8.00",
         "-1:1.00@8.00 0:2.00@16.00 1:5.00@50.00"},
        {"LIFO return goes to the tail",
         lifo,
         false,
         {{1, 5, "50.00"}},
         Return,
         2,
         "16.00",
         "1:5.00@50.00 2:2.00@16.00"},
        {"receipt merges into an empty tail",
         fifo,
         false,
         {{1, 5, "50.00"}, {2, 0, "1.00"}},
         Add,
         3,
         "30.00",
         "1:5.00@50.00 2:3.00@31.00"},
        {"undo of a receipt after part was sold",
         fifo,
         true,
         {{1, 3, "30.00"}},
         Remove,
         5,
         "50.00",
         "1:-2.00@-20.00"},
        {"undo of a receipt at another cost leaves a zero layer",
         fifo,
         false,
         {{1, 5, "50.00"}},
         Remove,
         5,
         "45.00",
         "1:0.00@5.00"},
        {"undo of a receipt merges the layers it reaches",
         lifo,
         false,
         {{1, 5, "50.00"}, {2, 3, "30.00"}},
         Remove,
         3,
         "33.00",
         "1:5.00@47.00"},
        {"undo of a receipt that matches its layer",
         fifo,
         false,
         {{1, 5, "50.00"}, {2, 3, "30.00"}},
         Remove,
         3,
         "30.00",
         "1:5.00@50.00"},
        {"issue at cost from the head",
         fifo,
         false,
         {{1, 5, "50.00"}, {2, 3, "30.00"}},
         IssueAtCost,
         2,
         "20.00",
         "1:3.00@30.00 2:3.00@30.00"},
        {"zero-quantity head layer with a cost is consumed",
         fifo,
         false,
         {{1, 0, "5.00"}, {2, 3, "30.00"}},
         Issue,
         1,
         "15.00",
         "2:2.00@20.00"},
        {"issue from a lone zero-quantity layer",
         fifo,
         true,
         {{1, 0, "5.00"}},
         Issue,
         2,
         "5.00",
         "1:-2.00@0.00"},
        {"unit cost of a zero-quantity head is the cost price",
         fifo,
         false,
         {{1, 0, "5.00"}, {2, 3, "30.00"}},
         UnitCost,
         0,
         "2.50",
         "1:0.00@5.00 2:3.00@30.00"},
        {"unit cost of the LIFO tail",
         lifo,
         false,
         {{1, 3, "30.00"}, {2, 3, "36.00"}},
         UnitCost,
         0,
         "12.00",
         "1:3.00@30.00 2:3.00@36.00"},
        {"average with two layers refused",
         avg,
         false,
         {{1, 1, "1.00"}, {2, 1, "1.00"}},
         Issue,
         1,
         nullptr,
         "1:1.00@1.00 2:1.00@1.00",
         "More than one buckets were found while cost method is average!"},
        {"unknown cost method refuses issues",
         7,
         false,
         {{1, 1, "1.00"}},
         Issue,
         1,
         nullptr,
         "1:1.00@1.00",
         "Cost method not valid!"},
        {"unknown cost method leaves layers on receipt",
         7,
         false,
         {{1, 1, "1.00"}},
         Add,
         1,
         "1.00",
         "1:1.00@1.00"},
        {"negative receipt refused",
         fifo,
         false,
         {},
         Add,
         -1,
         "1.00",
         "",
         "AddItem: Quantity must be greater than 0!"},
        {"negative issue refused",
         fifo,
         false,
         {},
         Issue,
         -1,
         nullptr,
         "",
         "Qty must be positive!"},
    };
    for (const CostCase& c : cases) {
        arrange(c);
        const double before = onHand(1);
        const QString result = run(c);
        // A refused operation must leave the quantity on hand as it was.
        if (c.error) {
            EXPECT_EQ(result, c.error) << c.name;
            EXPECT_EQ(onHand(1), before) << c.name;
        } else if (c.op == Op::Issue || c.op == Op::UnitCost) {
            EXPECT_EQ(result, c.cog) << c.name;
        } else {
            EXPECT_EQ(result, "") << c.name;
        }
        EXPECT_EQ(layers(1), c.after) << c.name;
        // For successful cases with methods up to CostMethod::Lifo, the layer quantities must add
        // up to the stored quantity on hand.
        if (!c.error && c.method <= CostMethod::Lifo) {
            double sum = 0;
            for (const db::Row& r : db::selectRows(dmApp->Db(), dmApp->Tr(),
                                                   "select Qty from Bucket where ItemId = 1"))
                sum += r.value(u"Qty").toDouble();
            EXPECT_EQ(RoundFloat2(sum), onHand(1)) << c.name;
        }
    }
}

// Thirty receipts of 0.1 are 3.0 on hand exactly: issuing 3.0 with negative
// stock refused succeeds and leaves nothing behind.
TEST_F(Costing, TenthsAddUpExactly) {
    setAllowNegative(false);
    for (int method : {CostMethod::Average, CostMethod::Fifo, CostMethod::Lifo}) {
        execSql("delete from Bucket");
        execSql("update ItemAcct set QtyOnHand = 0, CostMethodKind = :M where Id = 1",
                {{"M", method}});
        TdmItemAcct stock;
        dmApp->StartTrans();
        stock.OpenItem(1);
        // Summed as plain doubles, thirty 0.1 are not exactly 3.0, so the exact comparison below
        // checks how the stock keeps its quantity.
        for (int i = 0; i < 30; ++i)
            stock.AddItem(M("0.10"), 0.1);
        EXPECT_EQ(stock.GetQtyOnHand(), 3.0) << method;
        EXPECT_EQ(stock.IssueItem(3.0), M("3.00")) << method;
        stock.CloseItem();
        dmApp->CommitTrans();
        EXPECT_EQ(onHand(1), 0.0) << method;
        // Average keeps its emptied layer; FIFO and LIFO drop it.
        EXPECT_EQ(layers(1), method == CostMethod::Average ? "1:0.00@0.00" : "") << method;
    }
}

class StockDocuments : public InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        // A new document object for each test; TearDown releases it before the base fixture tears
        // down.
        doc_ = std::make_unique<TboTestStock>();
    }
    void TearDown() override {
        doc_.reset();
        InventoryTest::TearDown();
    }
    // The verifier's messages; an empty list means stock, layers and ledger agree.
    QStringList problems() {
        QStringList p = TInventoryVerifier().Run();
        return p;
    }
    std::unique_ptr<TboTestStock> doc_;
};

TEST_F(StockDocuments, PurchaseAndSaleKeepStockLayersAndLedgerTogether) {
    const int purchase = post(*doc_, {{MoveKind::StockIn, 1, 4, M("4.00")},
                                      {MoveKind::StockIn, 1, 10, M("15.00")},
                                      {MoveKind::StockIn, 2, 7, M("10.00")}});
    setMethod(2, CostMethod::Average);
    post(*doc_, {{MoveKind::StockOut, 1, 10}, {MoveKind::StockOut, 2, 3}});
    EXPECT_EQ(layers(1), "2:4.00@6.00");
    EXPECT_EQ(layers(2), "1:4.00@5.71");
    EXPECT_EQ(balance(1), M("6.00"));
    EXPECT_EQ(balance(2), M("5.71"));
    EXPECT_EQ(scalar("select Balance from GLAcct where Id = 22").value<Money>(), M("17.29"));
    EXPECT_EQ(scalar("select count(*) from ItemTransLine").toInt(), 5);
    EXPECT_EQ(scalar("select SourceRef from ItemTrans where Id = (select ItemTransId from "
                     "TestStock where Id = :Id)",
                     {{"Id", purchase}})
                  .toString(),
              "TS-0001");
    EXPECT_EQ(problems(), QStringList());

    // The verifier sees a layer changed behind the stock object's back.
    execSql("update Bucket set Qty = 5 where ItemId = 1");
    execSql("update ItemAcct set Balance = 7 where Id = 2");
    EXPECT_EQ(problems(), (QStringList{"Item 1 (Item 1): quantity on hand 4.00, its cost layers "
                                       "hold 5.00",
                                       "Item 2 (Item 2): ledger balance 7.0000, its cost layers "
                                       "hold 5.7100"}));
}

// Saving a document whose lines did not change takes back its old movements
// and writes them again: the stock ends where it was.
TEST_F(StockDocuments, AnUnchangedEditEndsWithTheSameStock) {
    // Ten in at 110.00; FIFO sells 6 for 50.00 + 12.00, leaving 4 @ 48.00.
    post(*doc_, {{MoveKind::StockIn, 1, 5, M("50.00")}, {MoveKind::StockIn, 1, 5, M("60.00")}});
    // The zero-quantity line on item 2 writes no movement.
    const int sale = post(*doc_, {{MoveKind::StockOut, 1, 6}, {MoveKind::StockIn, 2, 0}});
    const QString stock = layers(1);
    const int oldLines = scalar("select count(*) from ItemTransLine").toInt();
    doc_->Load(sale);
    doc_->EnsureEditing();
    doc_->Table.FieldByName("Description").setValue("edited");
    doc_->Save();
    EXPECT_EQ(layers(1), stock);
    EXPECT_EQ(onHand(1), 4.0);
    EXPECT_EQ(balance(1), M("48.00"));
    EXPECT_EQ(scalar("select count(*) from ItemTransLine").toInt(), oldLines);
    EXPECT_EQ(scalar("select min(LineNo_) from ItemTransLine where MasterId = (select ItemTransId "
                     "from TestStock where Id = :Id)",
                     {{"Id", sale}})
                  .toInt(),
              2); // numbering continues; the zero line wrote nothing
    EXPECT_EQ(problems(), QStringList());
}

// Undoing a purchase of 5 at 50.00 after 2 were sold leaves -2 at -20.00;
// with negative stock refused the delete is refused before anything changes.
TEST_F(StockDocuments, DeletingAPurchaseAfterASale) {
    // After the sale, 3 @ 30.00 remain; removing 5 would go negative, so the delete is refused
    // with the document's reference in front of the message.
    const int purchase = post(*doc_, {{MoveKind::StockIn, 1, 5, M("50.00")}});
    post(*doc_, {{MoveKind::StockOut, 1, 2}});
    const QString before = everything();
    EXPECT_EQ(messageOf([&] {
                  doc_->Load(purchase);
                  doc_->Delete();
              }),
              "TS-0001: Not enough stock for Item 1.  Qty on hand: 3.00");
    EXPECT_EQ(everything(), before);

    setAllowNegative(true);
    doc_->Load(purchase);
    doc_->Delete();
    EXPECT_EQ(layers(1), "1:-2.00@-20.00");
    EXPECT_EQ(onHand(1), -2.0);
    EXPECT_EQ(balance(1), M("-20.00"));
    // Only the sale's movement record remains.
    EXPECT_EQ(scalar("select count(*) from ItemTrans").toInt(), 1);
    EXPECT_EQ(problems(), QStringList());
}

TEST_F(StockDocuments, EditsMoveOnlyTheDifferenceAndRefusalsChangeNothing) {
    const int doc = post(*doc_, {{MoveKind::StockIn, 1, 5, M("10.00")}});
    // The edit moves item 1 from 5 @ 10.00 to 3 @ 9.00 and adds item 3.
    replace(*doc_, doc,
            {{MoveKind::StockIn, 1, 3, M("9.00")}, {MoveKind::StockIn, 3, 1, M("1.00")}});
    EXPECT_EQ(layers(1), "1:3.00@9.00");
    EXPECT_EQ(layers(3), "1:1.00@1.00");
    EXPECT_EQ(problems(), QStringList());

    // Issuing more than is on hand: the whole save is refused.
    const QString before = everything();
    EXPECT_EQ(messageOf([&] {
                  // Item 3's line alone would pass, but item 1's fails, and nothing of the save is
                  // written.
                  post(*doc_, {{MoveKind::StockOut, 3, 1}, {MoveKind::StockOut, 1, 4}});
              }),
              "new TestStock: Not enough stock for Item 1.  Qty on hand: 3.00");
    EXPECT_EQ(everything(), before);

    // A document that no longer moves anything drops its movement record.
    replace(*doc_, doc, {{MoveKind::StockIn, 1, 0, M("1.00")}});
    EXPECT_EQ(layers(1), "");
    EXPECT_EQ(layers(3), "");
    EXPECT_EQ(scalar("select count(*) from ItemTrans").toInt(), 0);
    // With no movement left, the document's link to a movement record is cleared.
    EXPECT_TRUE(scalar("select ItemTransId from TestStock").isNull());
    EXPECT_EQ(problems(), QStringList());
}

} // namespace
} // namespace inventorytest

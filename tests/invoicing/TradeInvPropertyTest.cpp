// Random runs of purchase and sales invoices, their edits and deletes over
// three stock items, one per cost method, and tax lines, checked after every
// step against a model of the stock kept in memory (the cost layers of
// CostModel.h and what each invoice moved): the quantity on hand and the value
// of every item, and a refused save leaves every table as it was. The
// verifiers check the rest, the tax rows of the tax lines among it.

#include "CostModel.h"
#include "TradeInvFixture.h"

#include <random>

namespace {

using namespace tradeinv;

enum { AvgItem = 11, FifoItem = 12, LifoItem = 13 };
constexpr int kItems[] = {AvgItem, FifoItem, LifoItem};

// ---- the model ----

// One item's stock: its cost layers (CostModel.h) and its value, the
// balance its ledger account must show.
struct ItemModel {
    int method = CostMethod::Fifo;
    inventorytest::Model layers{CostMethod::Fifo, Money(), false};
    Money value;

    ItemModel() = default;
    ItemModel(int m, Money costPrice) : method(m), layers(m, costPrice, false) {}

    bool enough(double qty) const { return layers.issueAllowed(qty); }
    void receive(Money cog, double qty) {
        layers.add(cog, qty);
        value += cog;
    }
    Money issue(double qty) {
        const Money cost = layers.issue(qty);
        value -= cost;
        return cost;
    }
    // A sale at a known cost comes from where issues come from.
    void issueAt(Money cog, double qty) {
        layers.remove(cog, qty, method == CostMethod::Lifo);
        value -= cog;
    }
    // A sale given back goes where issues come from.
    void giveBack(Money cog, double qty) {
        layers.returned(cog, qty);
        value += cog;
    }
    bool undoReceipt(Money cog, double qty) {
        if (!enough(qty))
            return false;
        layers.remove(cog, qty, true);
        value -= cog;
        return true;
    }
};

// A stock line, or a tax line (item Vat), which moves no stock.
struct Line {
    int item;
    double qty;
    Money price;               // purchases
    std::optional<Money> cogs; // sales: the cost written back at the last save
    bool tax() const { return item == Vat; }
};

struct Move {
    int item;
    double qty;
    Money cost;
};

struct Doc {
    bool purchase = false;
    int id = 0;
    std::vector<Line> lines;
    std::vector<Move> moves; // the stored stock movement, in line order
};

using StockModel = std::map<int, ItemModel>;

// What a save of doc with `lines` does to the stock: the stored movement is
// taken back, then the lines move in order. False when refused (not enough
// on hand, a negative cost of goods); the caller then drops stock and doc.
bool modelSave(StockModel& stock, Doc& doc, std::vector<Line> lines) {
    for (const Move& m : doc.moves) {
        if (doc.purchase) {
            if (!stock[m.item].undoReceipt(m.cost, m.qty))
                return false;
        } else {
            stock[m.item].giveBack(m.cost, m.qty);
        }
    }
    std::vector<Move> moves;
    for (Line& l : lines) {
        if (l.tax())
            continue;
        ItemModel& item = stock[l.item];
        Money cost;
        if (doc.purchase) {
            cost = RoundMoney(l.price.times(l.qty)); // the line amount, in cents
            item.receive(cost, l.qty);
        } else {
            if (!item.enough(l.qty))
                return false;
            if (l.cogs) {
                cost = *l.cogs;
                item.issueAt(cost, l.qty);
            } else {
                cost = item.issue(l.qty);
            }
            // Layers bent by receipts taken back after sales can cost less
            // than nothing; such a sale is refused.
            if (cost < Money())
                return false;
            l.cogs = cost;
        }
        moves.push_back({l.item, l.qty, cost});
    }
    doc.lines = std::move(lines);
    doc.moves = std::move(moves);
    return true;
}

bool modelDelete(StockModel& stock, Doc& doc) {
    std::vector<Line> none;
    return modelSave(stock, doc, none);
}

// ---- the run ----

class TradeInvPropertyTest : public TradeInvTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        TradeInvTest::SetUp();
        execSql("update CustAcct set CreditLimit = 100000000 where Id = 1");
        const int methods[] = {CostMethod::Average, CostMethod::Fifo, CostMethod::Lifo};
        for (int i = 0; i < 3; ++i) {
            execSql(QString("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, "
                            "SalesPrice, CostPrice, SalesAcctId, PurcAcctId, ControlAccountId, "
                            "CogsAcctId, CostMethodKind, QtyOnHand, Balance, IsActive) values "
                            "(%1, 1, 2, 'Item %1', 'Item %1', 'T', 5, 1.5, 19, 23, 14, 22, %2, 0, "
                            "0, 'T')")
                        .arg(kItems[i])
                        .arg(methods[i]));
            model_[kItems[i]] = ItemModel(methods[i], Money::fromDouble(1.5));
        }
        dmApp->RefreshSharedTables();
        rng_.seed(GetParam());
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    template <typename T, std::size_t N> T pick(const T (&values)[N]) { return values[pick(N)]; }

    Line randomLine(bool purchase) {
        static const double kBuy[] = {2.5, 4, 6, 10};
        static const double kSell[] = {0.5, 1, 1.5, 2, 3, 4};
        static const double kPrice[] = {0.75, 1.37, 2, 3.33, 4.99};
        return {pick(kItems), purchase ? pick(kBuy) : pick(kSell), Money::fromDouble(pick(kPrice)),
                std::nullopt};
    }

    TboTradeInv& bo(const Doc& d) {
        return d.purchase ? static_cast<TboTradeInv&>(*purc_) : *sales_;
    }
    void writeLine(const Doc& d, const Line& l, bool itemToo) {
        DataSet& t = bo(d).tblLine;
        if (itemToo)
            t.FieldByName("ItemId").setValue(l.item);
        t.FieldByName("Qty").setValue(l.qty);
        if (d.purchase)
            t.FieldByName("UnitPrice").setValue(l.price.toDouble());
    }
    void appendLine(const Doc& d, const Line& l) {
        DataSet& t = bo(d).tblLine;
        t.Append();
        if (l.tax()) {
            t.FieldByName("ItemId").setValue(int(Vat));
            typeTax(t);
        } else {
            writeLine(d, l, true);
        }
        t.Post();
    }
    // A tax line keeps the base it proposes, or takes a typed amount or base.
    void typeTax(DataSet& t) {
        static const double kAmounts[] = {0.01, 1.37, 104};
        static const double kBases[] = {3.33, 25, 1300};
        switch (pick(3)) {
        case 0:
            break;
        case 1:
            t.FieldByName("Amount").setValue(pick(kAmounts));
            break;
        default:
            t.FieldByName("TaxableTotal").setValue(pick(kBases));
        }
    }
    Line taxLine() { return {int(Vat), 0, Money(), std::nullopt}; }

    // One random document change, made in the business object and in the
    // model; returns what was done.
    QString step() {
        const int roll = docs_.empty() ? 0 : pick(20);
        if (roll < 8 || (roll < 16 && docs_.size() < 2)) {
            Doc d;
            d.purchase = docs_.empty() || pick(3) == 0;
            std::vector<Line> lines;
            for (int i = pick(3); i >= 0; --i)
                lines.push_back(randomLine(d.purchase));
            if (pick(2) == 0)
                lines.insert(lines.begin() + pick(int(lines.size()) + 1), taxLine());
            TboTradeInv& inv = bo(d);
            inv.StartAppend();
            inv.Table.FieldByName("Date_").setValue(QDate(2026, 3, 10));
            inv.Table.FieldByName(inv.Side().partyField).setValue(1);
            inv.Table.FieldByName("TaxId").setValue(int(Vat));
            if (d.purchase)
                inv.Table.FieldByName("Ref").setValue(QString("V-%1").arg(++vendorRef_));
            for (const Line& l : lines)
                appendLine(d, l);
            const bool saved = attempt(
                d, [&](StockModel& s, Doc& m) { return modelSave(s, m, lines); },
                [&] { inv.Save(); });
            if (saved) {
                d.id = inv.Table.FieldByName("Id").asInteger();
                docs_.push_back(d);
            }
            return QString("new %1 invoice: %2").arg(d.purchase ? "purchase" : "sales").arg(saved);
        }
        // Half the changes go to a sales invoice when there is one.
        std::vector<std::size_t> candidates;
        const bool sales = pick(2) == 0;
        for (std::size_t i = 0; i < docs_.size(); ++i)
            if (docs_[i].purchase != sales)
                candidates.push_back(i);
        if (candidates.empty())
            candidates.resize(1, 0);
        const std::size_t index = candidates[pick(int(candidates.size()))];
        Doc& d = docs_[index];
        TboTradeInv& inv = bo(d);
        inv.Load(d.id);
        if (roll >= 16) {
            const bool deleted = attempt(d, modelDelete, [&] { inv.Delete(); });
            if (deleted)
                docs_.erase(docs_.begin() + index);
            return QString("delete %1 %2: %3")
                .arg(d.purchase ? "purchase" : "sales")
                .arg(d.id)
                .arg(deleted);
        }
        inv.EnsureEditing();
        std::vector<Line> lines = d.lines;
        QStringList what;
        for (int n = pick(2); n >= 0; --n) {
            DataSet& t = inv.tblLine;
            const int pos = pick(int(lines.size()) + 1);
            if (pos == int(lines.size())) {
                lines.push_back(pick(4) == 0 ? taxLine() : randomLine(d.purchase));
                appendLine(d, lines.back());
                what << "add";
                continue;
            }
            t.First();
            for (int i = 0; i < pos; ++i)
                t.Next();
            Line& l = lines[pos];
            if (l.tax()) {
                if (pick(2) == 0) {
                    inv.Lines.DeleteCurrent();
                    lines.erase(lines.begin() + pos);
                    what << "remove tax";
                } else {
                    t.Edit();
                    typeTax(t);
                    t.Post();
                    what << "tax";
                }
                continue;
            }
            switch (pick(3)) {
            case 0:
                // An invoice keeps a stock line.
                if (std::count_if(lines.begin(), lines.end(),
                                  [](const Line& o) { return !o.tax(); }) > 1) {
                    inv.Lines.DeleteCurrent();
                    lines.erase(lines.begin() + pos);
                    what << "remove";
                    break;
                }
                [[fallthrough]];
            case 1: {
                const Line other = randomLine(d.purchase);
                if (other.qty == l.qty)
                    continue;
                l.qty = other.qty;
                l.cogs.reset();
                t.Edit();
                writeLine(d, l, false);
                t.Post();
                what << "qty";
                break;
            }
            default:
                l.item = kItems[(std::find(std::begin(kItems), std::end(kItems), l.item) -
                                 std::begin(kItems) + 1 + pick(2)) %
                                3];
                l.cogs.reset();
                t.Edit();
                writeLine(d, l, true);
                t.Post();
                what << "item";
            }
        }
        const bool saved = attempt(
            d, [&](StockModel& s, Doc& m) { return modelSave(s, m, lines); }, [&] { inv.Save(); });
        return QString("edit %1 %2 (%3): %4")
            .arg(d.purchase ? "purchase" : "sales")
            .arg(d.id)
            .arg(what.join(','))
            .arg(saved);
    }

    // Runs the change in the model and in the business object; both accept
    // it, or both refuse it and nothing is written.
    bool attempt(Doc& doc, const std::function<bool(StockModel&, Doc&)>& model,
                 const std::function<void()>& save) {
        StockModel stock = model_;
        Doc changed = doc;
        const bool accepted = model(stock, changed);
        // Only a save the model refuses is expected to leave the tables alone.
        const QString before = accepted ? QString() : everything();
        const QString error = messageOf(save);
        if (error != "(no error)") {
            EXPECT_FALSE(accepted) << qPrintable(error);
            EXPECT_TRUE(error.contains(": Not enough stock for") ||
                        error.endsWith(": Cost of goods is negative!"))
                << qPrintable(error);
            if (!accepted) {
                EXPECT_EQ(everything(), before);
            }
            bo(doc).Clear();
            return false;
        }
        EXPECT_TRUE(accepted) << "saved although the model refuses";
        model_ = std::move(stock);
        doc = std::move(changed);
        return true;
    }

    void compare() {
        for (int item : kItems) {
            SCOPED_TRACE(item);
            const ItemModel& m = model_[item];
            const db::Row row =
                db::selectRows(dmApp->Db(), dmApp->Tr(),
                               "select QtyOnHand, Balance from ItemAcct where Id = :Id",
                               {{"Id", item}})
                    .value(0);
            EXPECT_DOUBLE_EQ(row.value(u"QtyOnHand").toDouble(), m.layers.onHand);
            EXPECT_EQ(row.value(u"Balance").value<Money>().toString(4), m.value.toString(4))
                << "stored layers:\n"
                << qPrintable(dump(qPrintable(
                       QString("select Qty, COG from Bucket where ItemId = %1 order by LineNo_")
                           .arg(item))))
                << "model layers: " << qPrintable(m.layers.text());
        }
    }

    std::mt19937 rng_;
    StockModel model_;
    std::vector<Doc> docs_;
    int vendorRef_ = 0;
};

TEST_P(TradeInvPropertyTest, StockFollowsTheModel) {
    constexpr int kSteps = 50;
    for (int i = 1; i <= kSteps; ++i) {
        SCOPED_TRACE(i);
        const QString done = step();
        SCOPED_TRACE(qPrintable(done));
        compare();
        if (i % 10 == 0)
            allVerifiersClean();
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TradeInvPropertyTest, ::testing::Values(1u, 2u, 3u));

} // namespace

// Random receipts, issues, returns and undos per cost method, each checked
// against the model of the layers in CostModel.h: after every step the item's
// quantity on hand and every layer's quantity and cost equal the model's, and
// a refusal (negative stock not allowed) changes nothing.
#include "CostModel.h"
#include "InventoryFixture.h"

#include <random>

namespace inventorytest {
namespace {

// A movement that can be undone later.
struct Done {
    // The kind chooses how the movement is undone.
    enum Kind { Receipt, Issue, Return } kind;
    double qty;
    // The given cost for receipts and returns; for issues, the cost the stock object returned.
    Money cog;
};

class CostingProperty : public InventoryTest {
protected:
    // Item 1's Bucket rows, formatted as Model::text formats its layers so the two strings can be
    // compared directly.
    QString stored() {
        QStringList out;
        for (const db::Row& r :
             db::selectRows(dmApp->Db(), dmApp->Tr(),
                            "select LineNo_, Qty, COG from Bucket where ItemId = 1 "
                            "order by LineNo_"))
            out << QString("%1:%2@%3")
                       .arg(r.value(u"LineNo_").toInt())
                       .arg(r.value(u"Qty").toDouble(), 0, 'f', 2)
                       .arg(r.value(u"COG").value<Money>().toString(4));
        return out.join(' ');
    }

    // Empties item 1 and sets its method. The fixed seed makes a failing step reproduce.
    void run(int method, bool allowNegative, int steps, unsigned seed) {
        execSql("delete from Bucket");
        execSql("update ItemAcct set QtyOnHand = 0, CostMethodKind = :M where Id = 1",
                {{"M", method}});
        setAllowNegative(allowNegative);
        // Issues beyond the layers are priced at 2.50 in the model, so the cost comparisons hold
        // only while the stock object prices item 1 the same way.
        Model model(method, M("2.50"), allowNegative);
        std::mt19937 rng(seed);
        // Draws a quantity in hundredths: most 2000 gives 0.01 to 20.00.
        const auto qtyOf = [&](int most) {
            return std::uniform_int_distribution<int>(1, most)(rng) / 100.0;
        };
        // Draws a non-negative cost, zero included, in steps of 100 raw units.
        const auto cogOf = [&] {
            return Money::fromRaw(std::uniform_int_distribution<qint64>(0, 50000)(rng) * 100);
        };
        std::vector<Done> done;
        TdmItemAcct stock;
        int refused = 0;
        for (int step = 0; step < steps; ++step) {
            // Picks 0–2 receive (30%), 3–5 issue, 6 return, and 7–9 undo; an undo with nothing
            // done does nothing.
            const int pick = std::uniform_int_distribution<int>(0, 9)(rng);
            QString what;
            bool allowed = true; // what the model says of a movement out of stock
            // Each transaction spans 100 steps and is committed at the step ending in 99 or at the
            // last step.
            if (step % 100 == 0)
                dmApp->StartTrans();
            stock.OpenItem(1);
            try {
                if (pick < 3) {
                    const double qty = qtyOf(2000);
                    const Money cog = cogOf();
                    what = QString("receive %1 at %2").arg(qty).arg(cog.toString());
                    stock.AddItem(cog, qty);
                    model.add(cog, qty);
                    done.push_back({Done::Receipt, qty, cog});
                } else if (pick < 6) {
                    // Larger issues without negative stock, so that some are refused.
                    const double qty = qtyOf(allowNegative ? 1500 : 3000);
                    what = QString("issue %1").arg(qty);
                    // The model's verdict is taken before the call. If the stock throws, the catch
                    // checks that the model refused too; if it does not throw, the model must
                    // allow it. The model is only changed after the stock succeeded.
                    allowed = model.issueAllowed(qty);
                    const Money cost = stock.IssueItem(qty);
                    ASSERT_TRUE(allowed) << what.toStdString();
                    ASSERT_EQ(cost, model.issue(qty)) << what.toStdString();
                    done.push_back({Done::Issue, qty, cost});
                } else if (pick < 7) {
                    const double qty = qtyOf(500);
                    const Money cog = cogOf();
                    what = QString("return %1 at %2").arg(qty).arg(cog.toString());
                    stock.ReturnItem(cog, qty);
                    model.returned(cog, qty);
                    done.push_back({Done::Return, qty, cog});
                } else if (!done.empty()) {
                    // Undoes a random earlier movement. It is erased only if the undo did not
                    // throw, so a refused undo can be tried again later.
                    const size_t i = std::uniform_int_distribution<size_t>(0, done.size() - 1)(rng);
                    const Done d = done[i];
                    switch (d.kind) {
                    case Done::Receipt: {
                        what = QString("undo receipt %1 at %2").arg(d.qty).arg(d.cog.toString());
                        // Undoing a receipt takes stock out, so it is subject to the same refusal.
                        allowed = model.issueAllowed(d.qty);
                        stock.RemoveAddedItem(d.cog, d.qty);
                        ASSERT_TRUE(allowed) << what.toStdString();
                        model.remove(d.cog, d.qty, true);
                        break;
                    }
                    // Undoing an issue puts the goods back at the cost they left with and cannot
                    // be refused.
                    case Done::Issue:
                        what = QString("undo issue %1 at %2").arg(d.qty).arg(d.cog.toString());
                        stock.ReturnItem(d.cog, d.qty);
                        model.returned(d.cog, d.qty);
                        break;
                    case Done::Return: {
                        what = QString("undo return %1 at %2").arg(d.qty).arg(d.cog.toString());
                        allowed = model.issueAllowed(d.qty);
                        stock.IssueItemAtCost(d.cog, d.qty);
                        ASSERT_TRUE(allowed) << what.toStdString();
                        // Under LIFO a return went to the tail, so it is taken back from there;
                        // other methods take it from the head, and average ignores the end.
                        model.remove(d.cog, d.qty, method == CostMethod::Lifo);
                        break;
                    }
                    }
                    done.erase(done.begin() + std::ptrdiff_t(i));
                }
            } catch (const EItemNotEnough&) {
                ++refused;
                // Refused before anything changed, as the model says it must be.
                ASSERT_FALSE(allowed) << what.toStdString();
            }
            stock.CloseItem();
            // The quantity on hand and every layer must match after every step, refusals included.
            ASSERT_EQ(onHand(1), model.onHand) << "step " << step << ": " << what.toStdString();
            ASSERT_EQ(stored(), model.text()) << "step " << step << ": " << what.toStdString();
            if (step % 100 == 99 || step == steps - 1)
                dmApp->CommitTrans();
        }
        // Without negative stock, issues are drawn up to twice as large; at least one must have
        // been refused, or the refusal path went untested.
        if (!allowNegative) {
            EXPECT_GT(refused, 0);
        }
    }
};

TEST_F(CostingProperty, AverageMatchesTheModel) {
    run(CostMethod::Average, true, 1500, 11);
    run(CostMethod::Average, false, 600, 12);
}

TEST_F(CostingProperty, FifoMatchesTheModel) {
    run(CostMethod::Fifo, true, 1500, 21);
    run(CostMethod::Fifo, false, 600, 22);
}

TEST_F(CostingProperty, LifoMatchesTheModel) {
    run(CostMethod::Lifo, true, 1500, 31);
    run(CostMethod::Lifo, false, 600, 32);
}

} // namespace
} // namespace inventorytest

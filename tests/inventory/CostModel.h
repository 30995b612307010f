/*
 * Keeps an item's cost layers in memory as a model for the FIFO, LIFO and average cost methods, so
 * property tests can compare the stored layers with what the method implies. Receipts and returns
 * go through receive, which either merges into the end layer or adds a new one at the head or
 * tail. Issue consumes layers from the head, or from the tail for LIFO, and prices any shortfall
 * at the cost price. Remove undoes a receipt or a return. onHand is tracked apart from the layers,
 * and text renders the layers as "line:qty@cost" in the same form the tests read from the Bucket
 * table.
 */
#pragma once
// A model of an item's cost layers kept in memory, for tests that check the
// stock a series of movements leaves against what the cost method says.

#include "inventory/ItemKinds.h"
#include "util/Money.h"
#include "util/Rounding.h"

#include <QString>
#include <QStringList>

#include <deque>

namespace inventorytest {

// The model: layers head first; quantities rounded to two decimals, costs
// exact.
struct ModelLayer {
    // Line numbers run down by one for layers added at the head and up by one at the tail.
    int lineNo;
    double qty;
    // The whole layer's cost, not a unit cost.
    Money cog;
};

class Model {
public:
    // costPrice prices the issues that go beyond the layers.
    Model(int method, Money costPrice, bool allowNegative)
        : method_(method), costPrice_(costPrice), allowNegative_(allowNegative) {}

    std::deque<ModelLayer> layers;
    double onHand = 0;

    // False when the model refuses the movement (not enough stock).
    bool issueAllowed(double qty) const { return allowNegative_ || qty <= onHand; }

    void receive(Money cog, double qty, bool atHead) {
        onHand = RoundFloat2(onHand + qty);
        if (layers.empty()) {
            layers.push_back({1, qty, cog});
            return;
        }
        ModelLayer& end = atHead ? layers.front() : layers.back();
        // Average keeps one layer, and a non-positive end layer absorbs the receipt: for example
        // -3 @ -12.00 plus 5 @ 30.00 gives 2 @ 18.00.
        if (method_ == CostMethod::Average || end.qty <= 0) {
            end.qty = RoundFloat2(end.qty + qty);
            end.cog += cog;
        } else if (atHead) {
            layers.push_front({end.lineNo - 1, qty, cog});
        } else {
            layers.push_back({end.lineNo + 1, qty, cog});
        }
    }
    void add(Money cog, double qty) { receive(cog, qty, false); }
    // Only FIFO puts a return at the head, so the next issue takes it first; LIFO and average add
    // it at the tail.
    void returned(Money cog, double qty) { receive(cog, qty, method_ == CostMethod::Fifo); }

    Money issue(double qty) {
        onHand = RoundFloat2(onHand - qty);
        // Every method but LIFO issues from the head.
        const bool fromHead = method_ != CostMethod::Lifo;
        // A lone layer with no stock prices the issue at the cost price: 2 at 2.50 costs 5.00, and
        // the layer goes 2 further negative.
        if (layers.size() == 1 && layers.front().qty <= 0) {
            const Money cost = RoundMoney(costPrice_.times(qty));
            layers.front().qty = RoundFloat2(layers.front().qty - qty);
            layers.front().cog -= cost;
            return cost;
        }
        Money cost;
        while (qty > 0 && !layers.empty()) {
            ModelLayer& l = fromHead ? layers.front() : layers.back();
            // Average uses <= so that issuing everything keeps the layer at zero; FIFO and LIFO
            // use < so an exactly emptied layer is popped. Example: 7 @ 10.00, issue 3 gives a
            // share of 4.29 and leaves 4 @ 5.71.
            const bool partial = method_ == CostMethod::Average ? qty <= l.qty : qty < l.qty;
            if (partial) {
                const Money share = RoundMoney(l.cog.times(qty / l.qty));
                l.qty = RoundFloat2(l.qty - qty);
                l.cog -= share;
                return cost + share;
            }
            cost += l.cog;
            qty = RoundFloat2(qty - l.qty);
            fromHead ? layers.pop_front() : layers.pop_back();
        }
        // A remainder is left only when the layers ran out, so the new negative layer is the only
        // one. Example: 1 @ 3.00 and 1 @ 4.00, issue 3 costs 9.50 and leaves 1:-1.00@-2.50.
        if (qty > 0) {
            const Money extra = RoundMoney(costPrice_.times(qty));
            layers.push_back({1, -qty, -extra});
            cost += extra;
        }
        return cost;
    }

    // Undo of a receipt (from the tail) or of a sales return (where issues go).
    void remove(Money cog, double qty, bool fromTail) {
        onHand = RoundFloat2(onHand - qty);
        if (method_ == CostMethod::Average || (layers.size() == 1 && layers.front().qty < 0)) {
            if (layers.empty()) {
                layers.push_back({1, -qty, -cog});
            } else {
                layers.front().qty = RoundFloat2(layers.front().qty - qty);
                layers.front().cog -= cog;
            }
            return;
        }
        double accQty = 0;
        Money accCog;
        while (!layers.empty()) {
            ModelLayer& l = fromTail ? layers.back() : layers.front();
            accQty = RoundFloat2(accQty + l.qty);
            accCog += l.cog;
            const bool coveredWithCost =
                (Money() <= cog && cog < accCog) || (accCog < cog && cog < Money());
            if (accQty > qty && coveredWithCost) {
                l.qty = RoundFloat2(accQty - qty);
                l.cog = accCog - cog;
                return;
            }
            fromTail ? layers.pop_back() : layers.pop_front();
            // An exact match of both quantity and cost ends the removal with those layers gone.
            if (accQty == qty && accCog == cog)
                return;
        }
        layers.push_back({1, RoundFloat2(accQty - qty), RoundMoney(accCog - cog)});
    }

    QString text() const {
        QStringList out;
        for (const ModelLayer& l : layers)
            out << QString("%1:%2@%3").arg(l.lineNo).arg(l.qty, 0, 'f', 2).arg(l.cog.toString(4));
        return out.join(' ');
    }

private:
    int method_;
    Money costPrice_;
    bool allowNegative_;
};

} // namespace inventorytest

/*
 * Stores and consumes one item's cost layers (Bucket rows) through cached statements run in the
 * application's transaction. Each operation starts with peek, which reads at most two layers from
 * the chosen end: LineNo_ ascending for the head, descending for the tail. Issue and Remove then
 * delete used-up layers and peek the same end again. Every write throws unless exactly one row is
 * affected. Quantities are rounded to two decimals when written, while Cog stays exact money.
 */
#include "inventory/CostLayers.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "util/Rounding.h"

#include <QVariant>

namespace {

// Reading two rows is enough for peek to learn whether a second layer exists without loading the
// whole queue.
const QString kHead =
    QStringLiteral("select first 2 LineNo_, Qty, COG from Bucket where ItemId = :ItemId "
                   "order by ItemId, LineNo_");
const QString kTail =
    QStringLiteral("select first 2 LineNo_, Qty, COG from Bucket where ItemId = :ItemId "
                   "order by ItemId desc, LineNo_ desc");
const QString kAll = QStringLiteral(
    "select LineNo_, Qty, COG from Bucket where ItemId = :ItemId order by ItemId, LineNo_");
const QString kInsert = QStringLiteral(
    "insert into Bucket (ItemId, LineNo_, Qty, COG) values (:ItemId, :LineNo_, :Qty, :COG)");
const QString kUpdate = QStringLiteral(
    "update Bucket set Qty = :Qty, COG = :COG where ItemId = :ItemId and LineNo_ = :LineNo_");
const QString kDelete =
    QStringLiteral("delete from Bucket where ItemId = :ItemId and LineNo_ = :LineNo_");

const QString kMoreThanOne =
    QStringLiteral("More than one buckets were found while cost method is average!");

TLayer layerOf(const db::Statement& q) {
    TLayer l;
    l.LineNo = q.value(0).toInt();
    l.Qty = q.value(1).toDouble();
    l.Cog = q.value(2).value<Money>();
    return l;
}

} // namespace

Money TLayer::UnitCost() const {
    // A quantity that rounds to zero (such as 0.004) gives zero cost, so no division by a
    // near-zero quantity takes place.
    if (RoundFloat2(Qty) == 0)
        return Money();
    return RoundMoney(Cog.dividedBy(Qty));
}

// The second layer is read only when the caller needs to know of it: an
// issue from a head that holds stock never does.
TCostLayers::Peek TCostLayers::peek(LayerEnd end, const std::function<bool(const TLayer&)>& askMore) {
    db::Statement& q = sql_.get(end == LayerEnd::Head ? kHead : kTail);
    q.close();
    q.setParam(u"ItemId", itemId_);
    q.open(dmApp->Tr());
    Peek p;
    if (q.fetch()) {
        p.layer = layerOf(q);
        // askMore is asked only when a first layer exists, and the second row is fetched only when
        // it says yes.
        p.more = askMore && askMore(*p.layer) && q.fetch();
    }
    q.close();
    return p;
}

std::optional<TLayer> TCostLayers::At(LayerEnd end) {
    return peek(end, {}).layer;
}

std::vector<TLayer> TCostLayers::All() {
    db::Statement& q = sql_.get(kAll);
    q.close();
    q.setParam(u"ItemId", itemId_);
    q.open(dmApp->Tr());
    std::vector<TLayer> layers;
    while (q.fetch())
        layers.push_back(layerOf(q));
    q.close();
    return layers;
}

// A single-layer policy that finds two rows is refused rather than merged. Add, Issue and Remove
// all ask peek for the second row whenever the policy is single.
void TCostLayers::checkSingle(const TLayerPolicy& policy, const Peek& p) {
    if (policy.Single && p.more)
        throw Exception(kMoreThanOne);
}

void TCostLayers::insert(const TLayer& layer) {
    db::Statement& q = sql_.get(kInsert);
    q.setParam(u"ItemId", itemId_);
    q.setParam(u"LineNo_", layer.LineNo);
    q.setParam(u"Qty", RoundFloat2(layer.Qty));
    q.setParam(u"COG", QVariant::fromValue(layer.Cog));
    if (q.execute(dmApp->Tr()) != 1)
        throw Exception(Msg::ErrorAdding);
}

void TCostLayers::update(const TLayer& layer) {
    db::Statement& q = sql_.get(kUpdate);
    q.setParam(u"ItemId", itemId_);
    q.setParam(u"LineNo_", layer.LineNo);
    q.setParam(u"Qty", RoundFloat2(layer.Qty));
    q.setParam(u"COG", QVariant::fromValue(layer.Cog));
    if (q.execute(dmApp->Tr()) != 1)
        throw Exception(Msg::ChangedByAnother);
}

void TCostLayers::remove(const TLayer& layer) {
    db::Statement& q = sql_.get(kDelete);
    q.setParam(u"ItemId", itemId_);
    q.setParam(u"LineNo_", layer.LineNo);
    if (q.execute(dmApp->Tr()) != 1)
        throw Exception(Msg::CannotDelete);
}

void TCostLayers::Add(const TLayerPolicy& policy, Money cog, double qty) {
    const Peek p = peek(policy.End, [&](const TLayer&) { return policy.Single; });
    if (!p.layer) {
        insert({1, qty, cog});
        return;
    }
    checkSingle(policy, p);
    TLayer l = *p.layer;
    // A queue gets a new layer only when its end layer holds stock. An empty or negative end layer
    // absorbs the receipt instead: a tail at -3 for -30.00 plus 5 for 60.00 becomes 2 for 30.00.
    if (!policy.Single && RoundFloat2(l.Qty) > 0) {
        insert({policy.End == LayerEnd::Tail ? l.LineNo + 1 : l.LineNo - 1, qty, cog});
        return;
    }
    l.Qty = RoundFloat2(l.Qty + qty);
    l.Cog += cog;
    update(l);
}

Money TCostLayers::Issue(const TLayerPolicy& policy, double qty, Money costPrice) {
    Peek p = peek(policy.End,
                  [&](const TLayer& l) { return policy.Single || RoundFloat2(l.Qty) <= 0; });
    checkSingle(policy, p);
    // A lone layer without stock: the whole issue is costed at the cost price.
    if (p.layer && !p.more && RoundFloat2(p.layer->Qty) <= 0) {
        // With costPrice 2.50, an issue of 4 costs 10.00, and a layer at quantity 0 drops to -4
        // for -10.00.
        const Money cost = RoundMoney(costPrice.times(qty));
        TLayer l = *p.layer;
        l.Qty = RoundFloat2(l.Qty - qty);
        l.Cog -= cost;
        update(l);
        return cost;
    }
    Money cost;
    double left = qty;
    std::optional<TLayer> layer = p.layer;
    while (left > 0 && layer) {
        TLayer l = *layer;
        const double lq = RoundFloat2(l.Qty);
        // The single average layer also serves an issue of all it holds, and
        // stays (empty) for the next receipt to merge into.
        const bool part = policy.Single ? left <= lq : left < lq;
        if (part) {
            // Taking 4 of a layer of 10 at 25.00 gives a share of 10.00, leaving 6 at 15.00.
            // Rounding only affects the share, so the layer keeps the exact remainder.
            const Money share = RoundMoney(l.Cog.times(left / lq));
            l.Qty = RoundFloat2(lq - left);
            l.Cog -= share;
            update(l);
            cost += share;
            left = 0;
        } else {
            // A fully used layer gives its whole Cog, so no rounding is lost. The next layer is
            // peeked after the delete.
            cost += l.Cog;
            remove(l);
            left = RoundFloat2(left - lq);
            layer = peek(policy.End, {}).layer;
        }
    }
    // The loop can stop with quantity still owed only when no layer is left, so LineNo_ 1 is free
    // for the negative layer.
    if (left > 0) {
        const Money extra = RoundMoney(costPrice.times(left));
        insert({1, -left, -extra});
        cost += extra;
    }
    return cost;
}

void TCostLayers::Remove(const TLayerPolicy& policy, Money cog, double qty) {
    const Peek p = peek(policy.End,
                        [&](const TLayer& l) { return policy.Single || RoundFloat2(l.Qty) < 0; });
    checkSingle(policy, p);
    // With a single policy or a lone negative end layer, the given cost and quantity come straight
    // off that layer, or start a negative layer when there is none.
    if (policy.Single || (p.layer && !p.more && RoundFloat2(p.layer->Qty) < 0)) {
        if (!p.layer) {
            insert({1, -qty, -cog});
            return;
        }
        TLayer l = *p.layer;
        l.Qty = RoundFloat2(l.Qty - qty);
        l.Cog -= cog;
        update(l);
        return;
    }
    const Money zero;
    double accQty = 0;
    Money accCog;
    std::optional<TLayer> layer = p.layer;
    while (qty > 0 && layer) {
        TLayer l = *layer;
        accQty = RoundFloat2(accQty + RoundFloat2(l.Qty));
        accCog += l.Cog;
        // The split happens once the accumulated layers hold more than qty and cog lies between
        // zero and accCog. Removing 3 at 30.00 from tail layers 2 at 20.00 and then 4 at 44.00
        // leaves 3 at 34.00.
        if (accQty > qty && ((zero <= cog && cog < accCog) || (accCog < cog && cog < zero))) {
            l.Qty = RoundFloat2(accQty - qty);
            l.Cog = accCog - cog;
            update(l);
            return;
        }
        remove(l);
        // An exact match of quantity and cost leaves nothing behind.
        if (accQty == qty && accCog == cog)
            return;
        layer = peek(policy.End, {}).layer;
    }
    // This is reached only after every layer was deleted, so LineNo_ 1 is free. The mismatch stays
    // behind, possibly with quantity zero.
    if (qty > 0)
        insert({1, RoundFloat2(accQty - qty), RoundMoney(accCog - cog)});
}

// Raw quantities are summed and rounded once. An item without layers still gets one empty layer.
void TCostLayers::MergeAll() {
    double qty = 0;
    Money cog;
    for (const TLayer& l : All()) {
        qty += l.Qty;
        cog += l.Cog;
        remove(l);
    }
    insert({1, RoundFloat2(qty), cog});
}

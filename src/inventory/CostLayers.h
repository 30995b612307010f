#pragma once

#include "core/StatementCache.h"
#include "util/Money.h"

#include <functional>
#include <optional>
#include <vector>

// One cost layer of an item (a Bucket row): LineNo_ orders the layers from
// the oldest (the head, lowest number) to the newest (the tail).
struct TLayer {
    int LineNo = 0;
    double Qty = 0;
    Money Cog;

    // Cog / Qty rounded to cents; zero for a layer without quantity.
    Money UnitCost() const;
};

enum class LayerEnd { Head, Tail };

// Which end of the queue an operation works on, and whether the item keeps a
// single layer (average cost) instead of a queue.
struct TLayerPolicy {
    LayerEnd End = LayerEnd::Tail;
    bool Single = false;
};

// The cost layers of one item, worked on at one end. The three cost methods
// differ only in the policy they pass: average keeps one layer that every
// movement merges into; first in, first out issues from the head; last in,
// first out from the tail. Quantities are stored rounded to two decimals and
// costs are exact money, rounded to cents where a share of a layer is taken.
//
// Each step reads only the layers it consumes (indexed by ItemId, LineNo_ in
// both directions), so an issue costs the same however long the queue is.
// The caller holds the item's row lock while it works here.
class TCostLayers {
public:
    void Open(int itemId) { itemId_ = itemId; }
    void Close() { itemId_ = 0; }
    int ItemId() const { return itemId_; }

    // Stock in at a known total cost: merged into the end layer when the
    // policy is single or the end layer holds no stock, else a new layer
    // beyond the end.
    void Add(const TLayerPolicy& policy, Money cog, double qty);
    // Stock out; returns the cost taken off the layers. Whatever the layers
    // do not cover is costed at costPrice and left as a negative layer.
    Money Issue(const TLayerPolicy& policy, double qty, Money costPrice);
    // Stock out at a given cost (the undo of a receipt or a return): the
    // layers are consumed from the end and merged until they cover qty with
    // more cost than cog; the rest of the layer keeps the difference. A cost
    // the consumed layers do not match stays behind as a layer, possibly of
    // quantity zero.
    void Remove(const TLayerPolicy& policy, Money cog, double qty);

    // The layer at an end, if any.
    std::optional<TLayer> At(LayerEnd end);
    // Every layer, head to tail (reports and the stock card; not for posting).
    std::vector<TLayer> All();
    // Merges every layer into one with LineNo_ 1 (the change to average cost).
    void MergeAll();

private:
    struct Peek {
        std::optional<TLayer> layer; // the end layer
        bool more = false;           // a second layer exists (when asked)
    };
    // The end layer, and whether a second exists when askMore says, given the
    // end layer, that it matters.
    Peek peek(LayerEnd end, const std::function<bool(const TLayer&)>& askMore);
    void checkSingle(const TLayerPolicy& policy, const Peek& p);
    void insert(const TLayer& layer);
    void update(const TLayer& layer);
    void remove(const TLayer& layer);

    int itemId_ = 0;
    StatementCache sql_;
};

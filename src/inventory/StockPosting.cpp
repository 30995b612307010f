/*
 * Drives a document's stock side through the base's posting steps. BeginSave opens the stored
 * movement record or starts a new one and sets its header, and AddMove only queues moves. Plan
 * locks the items, reverses the stored lines and makes the queued moves through the stock object.
 * Write then writes the deferred item rows and saves or deletes the record. Start and PlanDelete
 * drop whatever a save left that never reached Write. The record and the stock object are created
 * on first use and kept for the part's lifetime; saving_, hasStored_ and finish_ carry Plan's
 * outcome to Write.
 */
#include "inventory/StockPosting.h"

#include "core/Exceptions.h"
#include "framework/BusinessObject.h"
#include "inventory/ItemKinds.h"
#include "inventory/ItemTransBO.h"
#include "inventory/dmItemAcct.h"
#include "ledger/LedgerPosting.h"
#include "util/Rounding.h"

TStockPosting::TStockPosting(TBusinessObject& document, QString itemTransIdField)
    : document_(document), idField_(std::move(itemTransIdField)) {
    document_.AddPostingPart(*this);
}

TStockPosting::~TStockPosting() = default;

void TStockPosting::TakeItemBalancesFrom(TLedgerPosting& ledger) {
    // The ledger part calls back with its item balance changes, and they are kept in itemBalances_
    // until Write hands them to the stock object.
    ledger.HandItemBalancesTo([this](const std::map<int, Money>& changes) { TakeItemBalances(changes); });
}

TboItemTrans& TStockPosting::ItemTrans() {
    if (!trans_)
        trans_ = std::make_unique<TboItemTrans>();
    return *trans_;
}

TdmItemAcct& TStockPosting::Stock() {
    if (!stock_)
        stock_ = std::make_unique<TdmItemAcct>();
    return *stock_;
}

QVariant TStockPosting::storedItemTransId() const {
    DataSet& doc = document_.Table;
    if (doc.State() == DataSetState::Insert)
        return {};
    // When the document has an Old twin of the id field, the stored record is the one that field
    // names, not the value an edit may have changed. An Id of null or 0 counts as no stored
    // record.
    const auto old = doc.FindField(QStringLiteral("Old") + idField_);
    const QVariant id = old ? old->value() : doc.FieldByName(idField_).value();
    return id.isNull() || id.toInt() == 0 ? QVariant() : id;
}

void TStockPosting::BeginSave(const QVariant& date, const QString& description, int sourceKind) {
    deleting_ = false;
    saving_ = true;
    moves_.clear();
    finish_ = Finish::Nothing;
    description_ = description;
    TboItemTrans& trans = ItemTrans();
    const QVariant stored = storedItemTransId();
    // hasStored_ decides whether Plan reverses old lines and whether a save left without lines
    // deletes the record.
    hasStored_ = !stored.isNull();
    if (hasStored_) {
        trans.Load(stored.toInt());
        trans.EnsureEditing();
    } else {
        trans.StartAppend();
    }
    DataSet& t = trans.Table;
    t.FieldByName(QStringLiteral("Date_")).setValue(date);
    // Only the record header is cut to 100 characters. The full text stays in description_ and
    // goes on every line.
    t.FieldByName(QStringLiteral("Description")).setValue(description.left(100));
    t.FieldByName(QStringLiteral("SourceKind")).setValue(sourceKind);
    t.FieldByName(QStringLiteral("SourceId"))
        .setValue(document_.Table.FieldByName(QStringLiteral("Id")).value());
}

void TStockPosting::AddMove(int kind, int itemId, double qty, std::optional<Money> cost,
                            std::function<void(Money)> onCost, int lineNo, const QString& name) {
    moves_.push_back({kind, itemId, qty, cost, {}, std::move(onCost), lineNo, name});
}

void TStockPosting::AddMove(int kind, int itemId, double qty, std::function<Money()> costInPlan,
                            std::function<void(Money)> onCost, int lineNo, const QString& name) {
    moves_.push_back(
        {kind, itemId, qty, std::nullopt, std::move(costInPlan), std::move(onCost), lineNo, name});
}

// Clears moves, balances and deferred rows from any earlier save, so an aborted one cannot leak
// into this save.
void TStockPosting::Start() {
    saving_ = false;
    deleting_ = false;
    moves_.clear();
    itemBalances_.clear();
    if (stock_)
        stock_->DiscardDeferred();
}

void TStockPosting::Plan() {
    if (!saving_)
        return;
    TboItemTrans& trans = ItemTrans();
    TdmItemAcct& stock = Stock();
    // The new moves' items and the stored record's items are locked together. LockItems sorts them
    // and drops duplicates before any stock changes.
    std::vector<int> itemIds;
    for (const PlannedMove& m : moves_)
        itemIds.push_back(m.itemId);
    if (hasStored_) {
        const std::vector<int> old = trans.StoredItemIds();
        itemIds.insert(itemIds.end(), old.begin(), old.end());
    }
    // The rows are written once, in Write, with the ledger's balance changes.
    stock.DeferRowWrites();
    stock.LockItems(std::move(itemIds));
    if (hasStored_)
        trans.ReverseLines(stock, !recordOnly_);
    for (PlannedMove& m : moves_) {
        std::optional<TLineContext> line;
        if (m.lineNo > 0)
            line.emplace(document_, m.lineNo, m.name);
        if (m.costInPlan)
            m.cost = m.costInPlan();
        const Money cost = move(m);
        if (m.onCost)
            m.onCost(cost);
    }
    finishMoves();
}

Money TStockPosting::move(const PlannedMove& m) {
    const int kind = m.kind;
    const int itemId = m.itemId;
    const std::optional<Money>& cog = m.cost;
    // Example: a qty of 0.004 rounds to 0 and gives a zero cost with no line, unless the move is
    // record-only and carries a non-zero cost.
    const double qty = RoundFloat2(m.qty);
    // Only a recorded movement may carry value without quantity (an opening
    // balance).
    if (qty == 0 && !(recordOnly_ && cog && !cog->isZero()))
        return Money();
    // Incoming kinds keep their sign on the line, and outgoing ones are written negative in both
    // quantity and cost. For example, a StockOut of 3 costing 30 gives a line of -3 and -30.
    const bool in = kind == MoveKind::StockIn || kind == MoveKind::SalesReturn;
    if (recordOnly_) {
        const Money cost = cog.value_or(Money());
        ItemTrans().AppendLine(kind, itemId, in ? qty : -qty, in ? cost : -cost, description_);
        return cost;
    }
    TdmItemAcct& stock = Stock();
    try {
        stock.OpenItem(itemId);
        Money cost;
        switch (kind) {
        case MoveKind::StockIn:
            cost = cog.value_or(Money());
            stock.AddItem(cost, qty);
            break;
        case MoveKind::StockOut:
        case MoveKind::UnbuildOut:
            if (cog) {
                cost = *cog;
                stock.IssueItemAtCost(cost, qty);
            } else {
                cost = stock.IssueItem(qty);
            }
            break;
        case MoveKind::PurchaseReturn:
            cost = cog.value_or(Money());
            stock.RemoveAddedItem(cost, qty);
            break;
        case MoveKind::SalesReturn:
            cost = cog ? *cog : RoundMoney(stock.GetUnitCost().times(qty));
            stock.ReturnItem(cost, qty);
            break;
        default:
            throw Exception(Msg::KindNotSupported);
        }
        ItemTrans().AppendLine(kind, itemId, in ? qty : -qty, in ? cost : -cost, description_);
        return cost;
    } catch (...) {
        stock.CloseItem();
        throw;
    }
}

void TStockPosting::finishMoves() {
    // The last item moved is still open after Plan's loop.
    Stock().CloseItem();
    TboItemTrans& trans = ItemTrans();
    bool anyLine = false;
    trans.Lines.ForEachLine([&](DataSet&) { anyLine = true; });
    DataSet& doc = document_.Table;
    if (!anyLine) {
        // Nothing moves: no record; a stored one (already reversed) goes.
        finish_ = hasStored_ ? Finish::DeleteStored : Finish::Nothing;
        // The document's link is cleared in both cases, so it never names a record that is not
        // written or is being deleted.
        doc.FieldByName(idField_).setValueForce(QVariant());
        return;
    }
    finish_ = Finish::Save;
    trans.ValidateForSave();
    document_.PrepareOwnedRecord(trans, idField_);
}

void TStockPosting::Write() {
    // The item rows first: items lead the lock order.
    if (saving_ || !itemBalances_.empty())
        Stock().WriteDeferredRows(itemBalances_);
    itemBalances_.clear();
    if (!saving_)
        return;
    saving_ = false;
    switch (finish_) {
    case Finish::Save:
        ItemTrans().Save(false);
        break;
    case Finish::DeleteStored:
        ItemTrans().Delete(false);
        break;
    case Finish::Nothing:
        break;
    }
}

void TStockPosting::PlanDelete() {
    // deleting_ is set only after the stored record has loaded and passed ValidateForDelete, so
    // WriteDelete does nothing for a document without a movement.
    saving_ = false;
    deleting_ = false;
    itemBalances_.clear();
    if (stock_)
        stock_->DiscardDeferred();
    const QVariant stored = storedItemTransId();
    if (stored.isNull())
        return;
    TboItemTrans& trans = ItemTrans();
    trans.Load(stored.toInt());
    trans.ValidateForDelete();
    deleting_ = true;
}

void TStockPosting::WriteDelete() {
    if (!deleting_)
        return;
    deleting_ = false;
    TboItemTrans& trans = ItemTrans();
    // The items are locked in the same ascending order a save uses. Only then are the lines
    // reversed and the record deleted.
    Stock().LockItems(trans.StoredItemIds());
    trans.ReverseLines(Stock(), !recordOnly_);
    trans.Delete(false);
}

/*
 * Implements the stock object over one ItemAcct row and its cost layers. LockItems locks a save's
 * items up front and records them in held_, which an end-of-transaction event empties. After that,
 * OpenItem reads a deferred or held row instead of locking it again. Each stock operation checks
 * its quantity, moves QtyOnHand through setQtyOnHand and changes the layers by a policy derived
 * from the cost method. While deferring, setQtyOnHand keeps changed rows in memory, and
 * WriteDeferredRows writes each one once, together with the ledger's balance delta.
 */
#include "inventory/dmItemAcct.h"

#include "core/Exceptions.h"
#include "core/EndTransactionEvent.h"
#include "core/dmApp.h"
#include "core/db/Statement.h"
#include "inventory/ItemKinds.h"
#include "util/Rounding.h"

#include <QVariant>

#include <algorithm>

namespace {

// LockAndReturn reads these columns back with each lock, and the getters read them from the
// current row.
const QStringList kColumns = {QStringLiteral("Id"),
                              QStringLiteral("Name"),
                              QStringLiteral("Kind"),
                              QStringLiteral("QtyOnHand"),
                              QStringLiteral("CostMethodKind"),
                              QStringLiteral("CostPrice"),
                              QStringLiteral("ControlAccountId"),
                              QStringLiteral("CogsAcctId"),
                              QStringLiteral("Balance")};

const QString kQtyOnHand = QStringLiteral("QtyOnHand");

// Zero passes; only a negative quantity is refused.
void checkPositive(double qty, const char* message) {
    if (qty < 0)
        throw Exception(QString::fromLatin1(message));
}

} // namespace

TdmItemAcct::TdmItemAcct() : TdmAccount(QStringLiteral("ItemAcct")) {}

void TdmItemAcct::LockRecord(int id, bool bumpVersion) {
    LockAndReturn(id, bumpVersion, kColumns);
}

namespace {
// Forgets the items held when their transaction ends.
class TForgetHeldItems : public TEndTransactionEvent {
public:
    explicit TForgetHeldItems(std::weak_ptr<std::vector<int>> ids) : ids_(std::move(ids)) {}
    void EndTransaction(bool) override {
        // The weak pointer lets the event outlive the stock object; if the object is gone, there
        // is nothing to clear.
        if (const auto ids = ids_.lock())
            ids->clear();
    }

private:
    std::weak_ptr<std::vector<int>> ids_;
};
} // namespace

void TdmItemAcct::LockItems(std::vector<int> itemIds) {
    std::sort(itemIds.begin(), itemIds.end());
    // Sorting and removing duplicates lock each row once, in ascending id order. For example, {7,
    // 3, 7} locks 3 and then 7.
    itemIds.erase(std::unique(itemIds.begin(), itemIds.end()), itemIds.end());
    CloseItem();
    for (int id : itemIds) {
        LockRecord(id, true);
        // The row as just read is kept, so later moves change this copy instead of the database
        // row.
        if (deferring_)
            deferredRows_[id] = CurrentRow();
    }
    CloseItem();
    std::vector<int>& held = *held_;
    // The forgetting event is registered only when the list goes from empty to filled, which
    // happens once per transaction.
    if (held.empty())
        dmApp->AddEndTransactionEvent(std::make_unique<TForgetHeldItems>(held_));
    held.insert(held.end(), itemIds.begin(), itemIds.end());
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
}

void TdmItemAcct::OpenItem(int itemId, bool bumpVersion) {
    if (IsLocked() && Id() == itemId)
        return;
    CloseItem();
    // A deferred copy wins over the database row, which still holds the quantity from before this
    // save's moves. A held row is read without a second lock or Version bump.
    if (const auto kept = deferredRows_.find(itemId); deferring_ && kept != deferredRows_.end())
        HoldRow(itemId, kept->second);
    else if (std::binary_search(held_->begin(), held_->end(), itemId))
        ReadHeld(itemId, kColumns);
    else
        LockRecord(itemId, bumpVersion);
    layers_.Open(itemId);
}

void TdmItemAcct::CloseItem() {
    layers_.Close();
    ReleaseRecord();
}

QString TdmItemAcct::GetName() const {
    return Value(u"Name").toString();
}
int TdmItemAcct::GetControlAccountId() const {
    return Value(u"ControlAccountId").toInt();
}
int TdmItemAcct::GetCogsAcctId() const {
    return Value(u"CogsAcctId").toInt();
}
double TdmItemAcct::GetQtyOnHand() const {
    return Value(kQtyOnHand).toDouble();
}
int TdmItemAcct::GetCostMethod() const {
    return Value(u"CostMethodKind").toInt();
}

Money TdmItemAcct::GetCostPrice() const {
    const QVariant v = Value(u"CostPrice");
    // A null cost price counts as zero.
    return v.isNull() ? Money() : v.value<Money>();
}

bool TdmItemAcct::knownMethod() const {
    const int m = GetCostMethod();
    return m == CostMethod::Average || m == CostMethod::Fifo || m == CostMethod::Lifo;
}

TLayerPolicy TdmItemAcct::issuePolicy(bool fromTail) const {
    if (!knownMethod())
        throw Exception(QStringLiteral("Cost method not valid!"));
    return {fromTail ? LayerEnd::Tail : LayerEnd::Head, GetCostMethod() == CostMethod::Average};
}

void TdmItemAcct::setQtyOnHand(double qty) {
    SetValue(kQtyOnHand, RoundFloat2(qty));
    // For a kept row, the copy is refreshed and marked changed, and the method returns before
    // Post. The write waits for WriteDeferredRows.
    if (const auto kept = deferredRows_.find(Id()); deferring_ && kept != deferredRows_.end()) {
        kept->second = CurrentRow();
        changedRows_.insert(Id());
        ForgetChanges();
        return;
    }
    Post();
}

void TdmItemAcct::DeferRowWrites() {
    DiscardDeferred();
    deferring_ = true;
}

void TdmItemAcct::DiscardDeferred() {
    CloseItem();
    deferring_ = false;
    deferredRows_.clear();
    changedRows_.clear();
}

void TdmItemAcct::WriteDeferredRows(const std::map<int, Money>& balanceDeltas) {
    CloseItem();
    // Every changed row gets an entry even without a delta, and a zero delta adds none. Example:
    // changed {3} with deltas {3: 10, 5: 0, 8: -4} writes row 3 with its quantity and +10. Row 8
    // is written with -4 alone, through the balance-only update if it was not locked here.
    std::map<int, Money> writes; // every row to write, by Id
    for (int id : changedRows_)
        writes[id];
    for (const auto& [id, delta] : balanceDeltas)
        if (!delta.isZero())
            writes[id] += delta;
    db::Statement& kept = writes_.get(QStringLiteral(
        "update ItemAcct set QtyOnHand = :QtyOnHand, Balance = coalesce(Balance, 0) + :Delta "
        "where Id = :Id"));
    // This row was not bumped by LockItems, so the update raises Version itself.
    db::Statement& other = writes_.get(
        QStringLiteral("update ItemAcct set Balance = coalesce(Balance, 0) + :Delta, Version = "
                       "Version + 1 where Id = :Id"));
    for (const auto& [id, delta] : writes) {
        const auto row = deferredRows_.find(id);
        db::Statement& write = row != deferredRows_.end() ? kept : other;
        if (row != deferredRows_.end())
            write.setParam(u"QtyOnHand", row->second.value(kQtyOnHand));
        write.setParam(u"Delta", QVariant::fromValue(delta));
        write.setParam(u"Id", id);
        // A row locked here is ours already; another is waited for.
        RetryWhileLocked(
            [&] {
                // Exactly one row must change; none means the item row is gone.
                if (write.execute(dmApp->Tr()) != 1)
                    throw ERecordNotFound(QStringLiteral("ItemAcct Id %1: Record not found!").arg(id));
            },
            dmApp->LockAttempts);
    }
    deferring_ = false;
    deferredRows_.clear();
    changedRows_.clear();
}

double TdmItemAcct::checkedIssue(double qty) {
    const double onHand = RoundFloat2(GetQtyOnHand());
    // Negative stock is allowed only when the preference is exactly T. Example: with 5 on hand,
    // issuing 7 is refused, or leaves -2 if allowed.
    if (qty > onHand && dmApp->Preference().value(u"AllowNegativeQty").toString() != u"T")
        throw EItemNotEnough(GetName(), onHand);
    return onHand - qty;
}

void TdmItemAcct::AddItem(Money cog, double qty) {
    checkPositive(qty, "AddItem: Quantity must be greater than 0!");
    qty = RoundFloat2(qty);
    // The quantity moves first. An unknown cost method changes the quantity but no layers.
    setQtyOnHand(GetQtyOnHand() + qty);
    if (knownMethod())
        layers_.Add({LayerEnd::Tail, GetCostMethod() == CostMethod::Average}, cog, qty);
}

// Goods that come back go where their method took them from: the head under
// first in, first out, the tail under last in, first out.
void TdmItemAcct::ReturnItem(Money cog, double qty) {
    checkPositive(qty, "ReturnItem: Quantity must be greater than 0!");
    qty = RoundFloat2(qty);
    setQtyOnHand(GetQtyOnHand() + qty);
    if (knownMethod())
        layers_.Add({GetCostMethod() == CostMethod::Fifo ? LayerEnd::Head : LayerEnd::Tail,
                     GetCostMethod() == CostMethod::Average},
                    cog, qty);
}

Money TdmItemAcct::IssueItem(double qty) {
    checkPositive(qty, "Qty must be positive!");
    qty = RoundFloat2(qty);
    // Under last in, first out the issue comes from the tail, otherwise from the head. The policy
    // is built before anything changes, so an unknown method is refused with the row untouched.
    const TLayerPolicy policy = issuePolicy(GetCostMethod() == CostMethod::Lifo);
    setQtyOnHand(checkedIssue(qty));
    return layers_.Issue(policy, qty, GetCostPrice());
}

void TdmItemAcct::IssueItemAtCost(Money cog, double qty) {
    checkPositive(qty, "Quantity must be greater than 0!");
    qty = RoundFloat2(qty);
    const TLayerPolicy policy = issuePolicy(GetCostMethod() == CostMethod::Lifo);
    setQtyOnHand(checkedIssue(qty));
    layers_.Remove(policy, cog, qty);
}

// A receipt being undone was added at the tail under either queue method.
void TdmItemAcct::RemoveAddedItem(Money cog, double qty) {
    checkPositive(qty, "Quantity must be greater than 0!");
    qty = RoundFloat2(qty);
    // The tail end, whatever the queue method.
    const TLayerPolicy policy = issuePolicy(true);
    setQtyOnHand(checkedIssue(qty));
    layers_.Remove(policy, cog, qty);
}

Money TdmItemAcct::GetUnitCost() {
    // Example: with 0 or -1 on hand the cost price is returned. If there is no layer at the chosen
    // end, an error is raised.
    if (RoundFloat2(GetQtyOnHand()) <= 0)
        return GetCostPrice();
    LayerEnd end;
    switch (GetCostMethod()) {
    case CostMethod::Average:
    case CostMethod::Fifo:
        end = LayerEnd::Head;
        break;
    case CostMethod::Lifo:
        end = LayerEnd::Tail;
        break;
    default:
        throw Exception(QStringLiteral("Cost method not supported!"));
    }
    const std::optional<TLayer> layer = layers_.At(end);
    if (!layer)
        throw Exception(end == LayerEnd::Head ? QStringLiteral("Error in GetCogAtQueueHead!")
                                              : QStringLiteral("Error in GetCogAtQueueTail!"));
    // A layer that holds a cost but no quantity has no unit cost of its own.
    if (RoundFloat2(layer->Qty) == 0)
        return GetCostPrice();
    return layer->UnitCost();
}

#pragma once

#include "inventory/CostLayers.h"
#include "ledger/dmAccount.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

// The stock object: one item row at a time, locked inside the calling
// document's transaction, with its cost layers. It moves the quantity on hand
// and the layers by the item's cost method and yields the cost of goods that
// leave; the money side is posted by the document to the item's control
// account with the item as sub-account, so the item's ledger Balance stays
// the sum of its layers' costs and QtyOnHand the sum of their quantities.
//
// Quantity arguments are positive (the operation gives the direction) and are
// taken rounded to two decimals. Every refusal is raised before the row or a
// layer changes; the document's transaction is rolled back on any failure.
class TdmItemAcct : public TdmAccount {
public:
    TdmItemAcct();

    // Items are debit-normal accounts.
    bool IsDebitBalance() override { return true; }
    // Locks and reads the item row in one statement (see LockAndReturn).
    void LockRecord(int id, bool bumpVersion) override;

    // Locks every item a save is going to move, in ascending id order, so two
    // saves that touch the same items always wait for each other in the same
    // order. Call it before the first stock change of the save.
    void LockItems(std::vector<int> itemIds);

    // Locks (with a Version bump) and reads the item; its layers become the
    // current ones. An item LockItems locked in this transaction is only
    // read: it is held already and its Version was raised once. Reopening
    // the item that is open keeps it as it is.
    void OpenItem(int itemId, bool bumpVersion = true);
    void CloseItem();
    bool IsOpen() const { return IsLocked(); }

    void AddItem(Money cog, double qty);
    void ReturnItem(Money cog, double qty);
    Money IssueItem(double qty);
    void IssueItemAtCost(Money cog, double qty);
    void RemoveAddedItem(Money cog, double qty);

    // The unit cost of the layer the next issue comes from (average and first
    // in, first out: the head; last in, first out: the tail), or the cost
    // price when nothing is on hand or that layer holds no quantity.
    Money GetUnitCost();

    QString GetName() const;
    int GetControlAccountId() const;
    int GetCogsAcctId() const;
    double GetQtyOnHand() const;
    int GetCostMethod() const;
    Money GetCostPrice() const;

    TCostLayers& Layers() { return layers_; }

    // One write per item row and save: from DeferRowWrites on, the rows
    // LockItems locks are kept in memory as the moves change them (an item
    // opened again is not read again), and WriteDeferredRows writes each
    // changed one once, its quantity together with its ledger balance
    // change (balanceDeltas, by item Id, in the item's normal side; an item
    // there that was not locked here is changed by its delta alone), in
    // ascending Id order. DiscardDeferred forgets them (a save that did not
    // get that far is rolled back anyway).
    void DeferRowWrites();
    void WriteDeferredRows(const std::map<int, Money>& balanceDeltas);
    void DiscardDeferred();

private:
    // The quantity after the preference's negative-stock rule: EItemNotEnough
    // when qty is more than is on hand and negative stock is not allowed.
    double checkedIssue(double qty);
    void setQtyOnHand(double qty);
    // The policy of an outgoing movement under the item's method; "Cost
    // method not valid!" for an unknown one.
    TLayerPolicy issuePolicy(bool fromTail) const;
    bool knownMethod() const;

    TCostLayers layers_;
    bool deferring_ = false;
    std::map<int, db::Row> deferredRows_; // held items as the moves left them
    std::set<int> changedRows_;
    StatementCache writes_;
    // The items LockItems locked (ascending), until the transaction ends.
    std::shared_ptr<std::vector<int>> held_ = std::make_shared<std::vector<int>>();
};

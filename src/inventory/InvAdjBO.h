#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "inventory/StockPosting.h"
#include "ledger/LedgerPosting.h"

#include <QDate>

// An inventory adjustment: stock counted, written off or found, outside
// buying and selling. Each line adds stock of a stocked item (positive Qty,
// at the cost typed in Cog) or removes it (negative Qty, at the typed cost,
// or at the item's cost method when Cog is zero); the value moves between
// the item (under its control account) and the adjustment account.
//
// Lines can also be typed as a count: setting a line's Counted makes its Qty
// the difference from what was on hand as of the adjustment's date, and a
// count above stock proposes the value on hand per unit as its cost.
//
// Refusals, before anything is written: a line without a stocked item; a
// negative cost; stock that would go below zero while negative stock is not
// allowed (the stock part's message names the item and what is on hand); a
// typed removal cost that is more than the item's value on hand, which
// would leave a layer with stock and a negative value.
//
// In the opening-balance mode (condensing only) the lines are recorded as
// movements and ledger lines without changing any quantity, layer or
// balance: they stand for the history they replace.
class TboInvAdj : public TCompositeBusinessObject {
public:
    TboInvAdj();
    ~TboInvAdj() override;

    QString Caption() const override { return QStringLiteral("Inventory Adjustment"); }

    void SetOpeningBalanceMode(bool on);
    bool OpeningBalanceMode() const { return openingBalance_; }

    // The quantity of the item on hand as of the end of date, without this
    // adjustment's own stored movements.
    double OnHandAsOf(int itemId, const QDate& date);

protected:
    void LoadRecord(int id) override;
    void ValidateRules() override;
    void DoPost() override;
    void DeleteRecord() override;
    void BuildPosting() override;

private:
    void wireLineRules();
    QVariant itemColumn(const QVariant& id, const char* column);
    void validateItem(const Field& f);
    void countEntered(const Field& counted);
    void checkRemovalCost(Money cost);
    void addOpeningMove(int item, double qty, Money cog, int adjustAcct, int lineNo,
                        const QString& name);

    // Stock first: its moves post their costs before the ledger plans.
    TStockPosting stock_;
    TLedgerPosting posting_;
    TableSql header_, lines_;
    bool openingBalance_ = false;
    int quiet_ = 0;
};

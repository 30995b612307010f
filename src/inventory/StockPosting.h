#pragma once

#include "framework/PostingPart.h"
#include "util/Money.h"

#include <QString>
#include <QVariant>

#include <functional>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class TBusinessObject;
class TboItemTrans;
class TLedgerPosting;
class TdmItemAcct;

// The stock part of a document that moves goods: its stock-movement record
// (TboItemTrans), the stock object (TdmItemAcct) and the steps the
// business-object base drives. The document states its moves in
// BuildPosting:
//
//   Stock.BeginSave(Date_, text, sourceKind);
//   Stock.AddMove(kind, itemId, qty, cost, onCost, line) for each stock line
//
// Plan locks every item the save touches (those of the stored movement and
// the new ones) in ascending id order, takes the stored movements back, then
// makes the moves in order, handing each cost to its onCost (where the
// document posts it), so an edited document ends with exactly its new
// movements; Write writes the record. A document with a stored movement and
// no stock lines left calls BeginSave without moves: the stored record is
// reversed and deleted. Everything runs in the document's transaction.
class TStockPosting : public TPostingPart {
public:
    // The document's Table supplies Id, its reference field and the field
    // that keeps the movement record's Id (its "Old" twin, when the document
    // has one, names the stored record).
    explicit TStockPosting(TBusinessObject& document,
                           QString itemTransIdField = QStringLiteral("ItemTransId"));
    ~TStockPosting() override;
    TStockPosting(const TStockPosting&) = delete;
    TStockPosting& operator=(const TStockPosting&) = delete;

    TboItemTrans& ItemTrans();
    TdmItemAcct& Stock();

    // Movements are recorded without moving stock, and stored ones are
    // replaced or deleted without taking stock back: opening balances that
    // stand for removed history. A move then takes the cost it is given.
    void SetRecordOnly(bool on) { recordOnly_ = on; }
    bool RecordOnly() const { return recordOnly_; }

    // Starts the save's movements: a new document (or one without movements
    // yet) starts a new record, a stored one loads its record for editing;
    // then the header.
    void BeginSave(const QVariant& date, const QString& description, int sourceKind);

    // One movement of a positive quantity (MoveKind), made in Plan. StockIn
    // and PurchaseReturn need the cost; StockOut and UnbuildOut issue at the
    // cost method's cost unless one is given; SalesReturn takes the item's
    // unit cost times the quantity unless one is given. onCost receives the
    // cost (always positive for a positive cost) with the item still open
    // (Stock() names its accounts). A quantity of zero moves nothing and
    // writes no line. lineNo and name say which document line a refusal
    // comes from.
    void AddMove(int kind, int itemId, double qty, std::optional<Money> cost,
                 std::function<void(Money)> onCost = {}, int lineNo = 0, const QString& name = {});

    // A move whose cost is known only once the moves before it were made (an
    // assembly built from the components issued just before): costInPlan is
    // asked for it in Plan, when this move's turn comes.
    void AddMove(int kind, int itemId, double qty, std::function<Money()> costInPlan,
                 std::function<void(Money)> onCost = {}, int lineNo = 0, const QString& name = {});

    // The ledger's changes of the items' own balances in this save, written
    // with the items' quantities: one write per item row (see
    // TLedgerPosting::HandItemBalancesTo).
    void TakeItemBalances(const std::map<int, Money>& changes) { itemBalances_ = changes; }
    // Takes them from the document's ledger part, every save.
    void TakeItemBalancesFrom(TLedgerPosting& ledger);

    void Start() override;
    void Plan() override;
    void Write() override;
    void PlanDelete() override;
    void WriteDelete() override;

private:
    struct PlannedMove {
        int kind = 0;
        int itemId = 0;
        double qty = 0;
        std::optional<Money> cost;
        std::function<Money()> costInPlan;
        std::function<void(Money)> onCost;
        int lineNo = 0;
        QString name;
    };

    QVariant storedItemTransId() const;
    Money move(const PlannedMove& m);
    void finishMoves();

    TBusinessObject& document_;
    QString idField_;
    std::unique_ptr<TboItemTrans> trans_;
    std::unique_ptr<TdmItemAcct> stock_;
    std::vector<PlannedMove> moves_;
    std::map<int, Money> itemBalances_;
    QString description_;
    bool saving_ = false;
    bool hasStored_ = false;
    bool deleting_ = false;
    bool recordOnly_ = false;
    enum class Finish { Save, DeleteStored, Nothing } finish_ = Finish::Nothing;
};

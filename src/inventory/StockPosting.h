#pragma once

#include "util/Money.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class TBusinessObject;
class TboItemTrans;
class TdmItemAcct;

// The stock side of a document that moves goods: its stock-movement record
// (TboItemTrans), the stock object (TdmItemAcct) and the order in which they
// are driven. A document owns one beside its TLedgerPosting and calls it from
// its own save and delete steps:
//
//   ValidateForSave():   inherited checks, then Stock.BeginSave(Date_, text, kind)
//   PrepareForPost():    inherited step (Id, Version, Ref), then
//                        Stock.StartMoves(the item ids of the stock lines);
//                        cost = Stock.Move(...) per stock line (and the ledger
//                        lines for that cost); Stock.FinishMoves();
//                        then the ledger posting's PrepareForPost
//   DoPost():            the document's own rows, then Stock.Post()
//   ValidateForDelete(): inherited checks, then Stock.BeginDelete()
//   DeleteRecord():      the document's own rows, then Stock.Delete()
//
// StartMoves locks every item the save touches (those of the stored movements
// and the new ones) in ascending id order and then takes the stored movements
// back, so an edited document ends with exactly its new movements. Everything
// runs in the document's database transaction.
class TStockPosting {
public:
    // The document's Table supplies Id, its reference field and the field
    // that keeps the movement record's Id (its "Old" twin, when the document
    // has one, names the stored record).
    explicit TStockPosting(TBusinessObject& document,
                           QString itemTransIdField = QStringLiteral("ItemTransId"));
    ~TStockPosting();
    TStockPosting(const TStockPosting&) = delete;
    TStockPosting& operator=(const TStockPosting&) = delete;

    TboItemTrans& ItemTrans();
    TdmItemAcct& Stock();

    // Save, step 1: a new document (or one without movements yet) starts a
    // new record, a stored one loads its record for editing; then the header.
    void BeginSave(const QVariant& date, const QString& description, int sourceKind);

    // Save, step 2: locks the items, then reverses the stored movements.
    void StartMoves(std::vector<int> itemIds);
    // One movement of a positive quantity (MoveKind). StockIn and
    // PurchaseReturn need the cost; StockOut and UnbuildOut issue at the cost
    // method's cost unless one is given; SalesReturn takes the item's unit
    // cost times the quantity unless one is given. Returns the cost (always
    // positive for a positive cost). A quantity of zero moves nothing and
    // writes no line.
    Money Move(int kind, int itemId, double qty, std::optional<Money> cog = std::nullopt);
    // Save, step 2 (end): the record receives SourceRef, SourceId, its Id and
    // Version; a new one's Id goes into the document. A document that moved
    // nothing writes no record (its stored one, reversed, is deleted).
    void FinishMoves();
    // Save, step 3, after the document's own rows.
    void Post();

    // Delete, step 1: loads the stored record and checks it can go.
    void BeginDelete();
    // Delete, step 2: locks its items, reverses its movements, deletes it.
    void Delete();

private:
    QVariant storedItemTransId() const;

    TBusinessObject& document_;
    QString idField_;
    std::unique_ptr<TboItemTrans> trans_;
    std::unique_ptr<TdmItemAcct> stock_;
    QString description_;
    bool hasStored_ = false;
    bool deleting_ = false;
    enum class Finish { Save, DeleteStored, Nothing } finish_ = Finish::Nothing;
};

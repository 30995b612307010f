#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"

#include <QHash>
#include <QSet>
#include <QStringList>

// An item: anything that can stand on a document line, and for the stocked
// kinds also an account of the ledger under its control account. Its lines
// are the bill of materials of an assembly (table Part).
//
// Rules while editing:
// - a new kind sets the taxable default, the stock quantities, which accounts
//   are required, clears the accounts that are not, and fills empty ones from
//   the preferences (a tax item's from the tax account the other tax items
//   or the chart name);
// - a saved item keeps its kind and its control account; an assembly's cost
//   price is computed from its parts and cannot be typed;
// - an item with a balance, or a stocked item with a quantity, cannot be made
//   inactive;
// - the accounts are posting accounts of their kind: the control account an
//   inventory account, the COGS account a cost-of-goods account, the sales
//   and purchase accounts any but the control kinds;
// - bill-of-materials lines name existing inventory products with a quantity
//   of zero or more.
// QtyOnHand and Balance are written only when the item is inserted: stock
// movements and ledger posting keep them afterwards. A change of the cost
// method to average merges the item's layers into one.
class TboItemAcct : public TCompositeBusinessObject {
public:
    TboItemAcct();
    ~TboItemAcct() override;

    // The stock card: the cost layers of the loaded item, head to tail, with
    // fields Qty, COG and UnitPrice (COG / Qty, zero without quantity).
    DataSet StockCard;
    // The stock movements of the loaded item by date (then as they were
    // written): Date_, Source (the source kind's code), SourceRef,
    // Description, Qty and Cog as moved (out negative), and the quantity and
    // value on hand after each (RunningQty, RunningValue).
    DataSet Movements;

    // The fields the kind makes required (for the window's labels and tests).
    QStringList RequiredByKind() const { return requiredByKind_; }
    // Display names of the kinds and cost methods (ItemKind, CostMethodKind).
    QString KindName(int kind);
    QString CostMethodName(int method);

    // Sums the parts' cost prices into an assembly's CostPrice (rule of the
    // bill of materials; also run after every line change).
    void ComputeAssemblyCost();

protected:
    void LoadRecord(int id) override;
    void StampForSave() override;
    void CheckRequiredFields() override;
    void DoPost() override;
    void BeforeDeleteRecord() override;
    void DeleteRecord() override;
    void NotifyRefresh() override;
    void EmptyBuffers() override;

private:
    bool isStored();
    int kind();
    void setQuietly(DataSet& t, const QString& field, const QVariant& value);
    void kindChanged();
    void setRequiredByKind();
    void clearNotRequired();
    void defaultsFromPreferences();
    void defaultsForTax();
    void validatePart(const Field& f);
    void validateAccount(const Field& f, bool (*fits)(int kind));
    void loadStockCard(int itemId);
    void loadMovements(int itemId);
    QString lookupName(const QString& table, const QVariant& id);

    TableSql header_, parts_;
    QStringList requiredByKind_;
    int quiet_ = 0;
    QHash<QString, QString> names_;
};

#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "util/Money.h"

class TdmItemAcct;

// The stock movements of one source document: an ItemTrans header linked to
// the document by SourceKind and SourceId, and one ItemTransLine per item
// movement with its signed quantity and cost. Lines are only ever added or
// deleted: every save of the document reverses all stored lines (taking their
// stock effect back exactly) and writes new ones.
//
// The record has no rights, dates or numbering of its own: the source
// document's apply.
class TboItemTrans : public TCompositeBusinessObject {
public:
    TboItemTrans();
    ~TboItemTrans() override;

    using TCompositeBusinessObject::PrepareForPost;

    bool CheckViewRight() override { return true; }
    bool CheckAddRight() override { return true; }
    bool CheckUpdateRight() override { return true; }
    bool CheckDeleteRight() override { return true; }

    // Appends a movement line as given (signed quantity and cost).
    void AppendLine(int kind, int itemId, double qty, Money cog, const QString& description);

    // Takes back the stock effect of every stored line through stock, in line
    // order, and marks each line deleted. The items must be locked by the
    // caller's transaction (TdmItemAcct::LockItems); the open item is closed
    // at the end, also when an undo fails. Without takeBackStock the lines
    // are only marked deleted (they never moved stock: opening balances).
    void ReverseLines(TdmItemAcct& stock, bool takeBackStock = true);

    // The item ids of the stored lines.
    std::vector<int> StoredItemIds();

protected:
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    TableSql header_, lines_;
};

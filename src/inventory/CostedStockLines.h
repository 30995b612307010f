#pragma once

#include "core/StatementCache.h"
#include "core/db/Row.h"
#include "util/Money.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class DataSet;
class TBusinessObject;
class TLedgerPosting;
class TLineSet;
class TStockPosting;

// The columns of a stock line.
struct TStockLineColumns {
    QString kind = QStringLiteral("Kind");
    QString item = QStringLiteral("ItemId");
    QString qty = QStringLiteral("Qty");
    QString name = QStringLiteral("ItemName");
    QString amount = QStringLiteral("Amount");
    QString cost = QStringLiteral("Cogs");
};


// The stock lines of a composite document, moved and costed by its stock
// part: one move per stock line, in line order. Where the header and the
// lines carry a cost column (Cogs), a line's cost is the one it was stored
// with or, for a new or changed line, what the move issued; each costed move
// posts its cost between the item's cost-of-goods account and the item, the
// costs are written back into the lines and the header before the rows are
// written, and a rolled-back save restores the costs from before it. Without
// the cost column a line moves at its Amount (purchases).
//
// The component also reads the accounts of the items a document names, all
// at once at the start of the save, and wires the ledger's item balances to
// the stock part, so each item row is written once.
//
// The document creates it beside its stock and ledger parts and calls it
// from its own steps: InstallLineRules (buffers open), AddLineMoves
// (BuildPosting), BeginSave (PrepareForPost), WriteBackCosts (DoPost).
class TCostedStockLines {
public:
    using Columns = TStockLineColumns;

    TCostedStockLines(TBusinessObject& document, TLineSet& lines, TStockPosting& stock,
                      TLedgerPosting& ledger, Columns columns = {});

    // True when the header and the lines keep the cost of the goods moved.
    bool Costed() const;
    // Another item or quantity on a line takes its cost from the stock
    // records again.
    void InstallLineRules();

    // One move of kind moveKind per visible stock line (isStockLine), a line
    // without a quantity counting as one unit. A costed move posts its cost
    // to the ledger in groups cogsGroup (the cost-of-goods account) and
    // itemGroup (the item): out of stock debits cost of goods, into stock
    // credits it.
    void AddLineMoves(int moveKind, const std::function<bool(DataSet&)>& isStockLine,
                      int cogsGroup = 4, int itemGroup = 5);
    // The cost of the moves made so far in this save.
    Money Cost() const { return cost_; }

    // Inside the save's transaction, before the moves are stated: the save's
    // cost starts from nothing, and a rollback brings the costs from before
    // the save back into the buffers.
    void BeginSave();
    // The costs the moves found go into the lines and the header.
    void WriteBackCosts();

    // One read of the accounts (SalesAcctId, SalesReturnAcctId, PurcAcctId,
    // ControlAccountId) of every item on the lines and of extraIds.
    void ReadItemAccounts(const QList<int>& extraIds = {});
    // The item's account column; an item without it: "Item <name> has no
    // <what> account!".
    int ItemAccount(const QVariant& itemId, const QString& column);

private:
    void lineMoved(int lineIndex, int itemId, Money cost, bool out, int cogsGroup, int itemGroup);

    TBusinessObject& document_;
    TLineSet& lines_;
    TStockPosting& stock_;
    TLedgerPosting& ledger_;
    Columns c_;
    Money cost_;
    QHash<int, Money> lineCosts_;      // by visible line index
    QHash<int, db::Row> itemAccounts_; // by item Id, for the save under way
    StatementCache sql_;
};

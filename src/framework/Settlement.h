#pragma once

#include "core/StatementCache.h"
#include "core/db/Row.h"
#include "framework/PostingPart.h"
#include "util/Money.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

class DataSet;
class TBusinessObject;
class TLineSet;

// What one document line takes from one target.
struct TSettledTake {
    int kind = 0;
    int key1 = 0;
    int key2 = 0;
    std::vector<Money> deltas;
};

// The rows one kind of settled target lives in, and how a change of them is
// checked: a document's applied amount and discount against its total, or an
// order line's shipped quantity against its quantity.
struct TSettledRows {
    QString table;       // SalesInv, SalesOrderLine
    QStringList keys;    // "Id"; or "MasterId" and "LineNo_"
    QStringList columns; // what the deltas add to, in the order Apply gives them
    QString limit;       // the column their sum may not exceed
    // When set, `limit` is an SQL expression over the row's columns (what an
    // order line may be invoiced: its quantity, or one for a charge billed
    // once) and is read back under this name.
    QString limitName;
    bool money = true;   // exact money, or quantities (two decimals)
    // Set on the row itself: "T" exactly when nothing is left open.
    QString closedFlag;
    // Raised by each change, so an edit of the row loaded before it is
    // refused; empty where another document's change leaves the row's own
    // edit free (its update never writes the settled columns).
    QString version;
    // Read back with the row for the refusal (its reference).
    QStringList returning;
    // A line's master, closed when none of its lines is left open (a line
    // is open while its limit exceeds the settled sum). Empty for rows that
    // are documents themselves.
    QString masterTable;
    QString masterClosedFlag = QStringLiteral("IsClosed");
    // False where passing the limit is allowed (goods received beyond what
    // was ordered): the row then simply counts as settled.
    bool refuseOverLimit = true;
    // The refusal when the limit is passed, from the row as it now stands
    // (the limit, the columns, the returning columns by name; for a line
    // also its key as "Line" and its master's reference as "MasterRef").
    std::function<QString(const db::Row&)> overLimit;
};

// A change on rows another document owns: what the saving document's lines
// take from them (payments on invoices, deliveries on order lines) as deltas
// on their current values. The document states, in BuildPosting, what its
// stored lines had taken (Release, the values as loaded) and what its lines
// take now (Apply); in BuildDeletion what a delete gives back.
//
// Plan nets both per target. Write changes each target once, in ascending
// (kind, key) order after the document's own row (a line's master is locked
// before its first line): the columns by their deltas, the closed flags and
// the version in one statement, under the row's lock, returning what the row
// now holds. A row another save holds is waited for; one that save changed
// and committed meanwhile is changed again from its new values, so two
// documents taking from one target both save while it lasts. Only a real
// over-application is refused (overLimit), inside the transaction, so
// nothing is ever taken beyond the limit.
class TSettlement : public TPostingPart {
public:
    using RowsOf = std::function<const TSettledRows&(int kind)>;
    TSettlement(TBusinessObject& document, RowsOf rowsOf);

    // key1 is the target's Id (or its master's Id), key2 its line (0 for a
    // document). deltas follow TSettledRows::columns.
    void Release(int kind, int key1, int key2, const std::vector<Money>& deltas);
    void Apply(int kind, int key1, int key2, const std::vector<Money>& deltas);

    // What a document's lines take: of(line, stored) names the target and
    // the deltas of a line as loaded (stored, from its Old fields) or as it
    // is now; nullopt when the line takes nothing. In BuildPosting a stored
    // line (changed or deleted) gives back what it took and a changed or new
    // line takes what it takes now; in BuildDeletion every stored line gives
    // back what it took.
    using TakeOf = std::function<std::optional<TSettledTake>(DataSet& line, bool stored)>;
    void SettleLines(TLineSet& lines, const TakeOf& of);
    void ReleaseLines(TLineSet& lines, const TakeOf& of);

    void Start() override;
    void Plan() override;
    void Write() override;
    void PlanDelete() override;
    void WriteDelete() override;

private:
    using Key = std::tuple<int, int, int>; // kind, key1, key2

    void add(const Key& key, const std::vector<Money>& deltas, int sign);
    void change(const Key& key, const std::vector<Money>& deltas);
    QString lockMaster(const TSettledRows& rows, int masterId);
    void closeMaster(const TSettledRows& rows, int masterId);
    void writeAll();

    // A kind's change statement and its deltas' marker names, built on the
    // kind's first change (its rows are the same for the document's life).
    struct TChangeSql {
        QString sql;
        QStringList deltas;
    };
    const TChangeSql& changeSqlOf(int kind, const TSettledRows& rows);

    TBusinessObject& document_;
    RowsOf rowsOf_;
    std::map<int, TChangeSql> changeSql_;
    std::map<Key, std::vector<Money>> deltas_;
    bool active_ = false;
    QString masterRef_; // of the master whose lines are being changed
    StatementCache sql_;
};

/*
 * A posting part that moves settled amounts on other rows. It collects signed deltas per target
 * (kind, key1, key2): what the document's lines took before is released and what they take now is
 * applied. Plan drops targets that net to zero. Write then runs one update per target that adds
 * the deltas, refreshes the closed flag and version, and checks the returned values against the
 * limit. Targets with a master table have the master row locked before their lines and its closed
 * flag recomputed after them. The constructor registers the part with the document, Start forgets
 * a failed attempt, and each kind's update SQL is built once.
 */
#include "framework/Settlement.h"

#include "core/Exceptions.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmCommon.h"
#include "framework/CompositeBusinessObject.h"
#include "util/Rounding.h"

namespace {

// What is left open on a row: the limit less the settled columns, rounded
// as its kind is stored.
double leftOpen(const TSettledRows& rows, const db::Row& row) {
    // With limitName set, the limit is an expression the update returns under that alias. A limit
    // of 10 with settled columns 4 and 3 leaves 3; a negative result means over-settled.
    Money left = MoneyOf(row.value(rows.limitName.isEmpty() ? rows.limit : rows.limitName));
    for (const QString& c : rows.columns)
        left -= MoneyOf(row.value(c));
    // Money rows round as money, other rows to two decimals.
    return rows.money ? RoundMoney(left).toDouble() : RoundFloat2(left.toDouble());
}

// Keys OrderId and Line give "OrderId = :K0 and Line = :K1".
QString keyCondition(const QStringList& keys) {
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i)
        parts << QStringLiteral("%1 = :K%2").arg(keys[i]).arg(i);
    return parts.join(QStringLiteral(" and "));
}

// "update <table> set c = coalesce(c, 0) + :D0 ..., <closed> = ..., Version =
// Version + 1 where <keys> returning <limit>, <columns>, <returning>". The set
// list reads the row's values from before the statement.
QString changeSql(const TSettledRows& rows) {
    QStringList sets, sum;
    for (int i = 0; i < rows.columns.size(); ++i) {
        sets << QStringLiteral("%1 = coalesce(%1, 0) + :D%2").arg(rows.columns[i]).arg(i);
        // The closed-flag test subtracts old value plus delta for each column, which gives the new
        // totals, since the set list reads pre-update values. A limit of 10, an old value of 6 and
        // a delta of 4 give 0, so the flag becomes 'T'.
        sum << QStringLiteral("coalesce(%1, 0) - :D%2").arg(rows.columns[i]).arg(i);
    }
    if (!rows.closedFlag.isEmpty())
        sets << QStringLiteral("%1 = case when abs((%2) - %3) < 0.005 then 'T' else 'F' end")
                    .arg(rows.closedFlag, rows.limit, sum.join(QStringLiteral(" - ")));
    if (!rows.version.isEmpty())
        sets << QStringLiteral("%1 = %1 + 1").arg(rows.version);
    const QString limit = rows.limitName.isEmpty()
                              ? rows.limit
                              : QStringLiteral("(%1) as %2").arg(rows.limit, rows.limitName);
    const QStringList back = QStringList{limit} + rows.columns + rows.returning;
    return QStringLiteral("update %1 set %2 where %3 returning %4")
        .arg(rows.table, sets.join(QStringLiteral(", ")), keyCondition(rows.keys),
             back.join(QStringLiteral(", ")));
}

} // namespace

TSettlement::TSettlement(TBusinessObject& document, RowsOf rowsOf)
    : document_(document), rowsOf_(std::move(rowsOf)) {
    document_.AddPostingPart(*this);
}

// For each line, the take `of` gives with true is released when the line is changed or deleted,
// and the take it gives with false is applied when the line is changed or new. An empty take
// settles nothing; a changed line with equal takes nets to zero.
void TSettlement::SettleLines(TLineSet& lines, const TakeOf& of) {
    lines.ForEachLineAndDeleted([&](DataSet& line, int status) {
        if (status == TLineSet::Changed || status == TLineSet::Deleted)
            if (const auto take = of(line, true))
                Release(take->kind, take->key1, take->key2, take->deltas);
        if (status == TLineSet::Changed || status == TLineSet::New)
            if (const auto take = of(line, false))
                Apply(take->kind, take->key1, take->key2, take->deltas);
    });
}

// Every line except a new one releases its take; nothing is applied.
void TSettlement::ReleaseLines(TLineSet& lines, const TakeOf& of) {
    lines.ForEachLineAndDeleted([&](DataSet& line, int status) {
        if (status != TLineSet::New)
            if (const auto take = of(line, true))
                Release(take->kind, take->key1, take->key2, take->deltas);
    });
}

void TSettlement::Start() {
    deltas_.clear();
    active_ = false;
}

// active_ is set even for zero deltas. A shorter vector is widened to the longer one: releasing
// {5} and then applying {7} leaves {2}.
void TSettlement::add(const Key& key, const std::vector<Money>& deltas, int sign) {
    active_ = true;
    std::vector<Money>& d = deltas_[key];
    d.resize(std::max(d.size(), deltas.size()));
    for (size_t i = 0; i < deltas.size(); ++i)
        d[i] += sign > 0 ? deltas[i] : -deltas[i];
}

void TSettlement::Release(int kind, int key1, int key2, const std::vector<Money>& deltas) {
    add({kind, key1, key2}, deltas, -1);
}

void TSettlement::Apply(int kind, int key1, int key2, const std::vector<Money>& deltas) {
    add({kind, key1, key2}, deltas, +1);
}

void TSettlement::Plan() {
    // What nets to nothing is not touched (an unchanged line saved again).
    std::erase_if(deltas_, [](const auto& entry) {
        return std::all_of(entry.second.begin(), entry.second.end(),
                           [](Money m) { return m.isZero(); });
    });
}

void TSettlement::PlanDelete() { Plan(); }

void TSettlement::Write() {
    if (!active_)
        return;
    // Cleared before writing, so a second Write in the same save does nothing.
    active_ = false;
    writeAll();
}

void TSettlement::WriteDelete() { Write(); }

void TSettlement::writeAll() {
    // Targets by kind, then key: a line's master comes before its lines and
    // is closed (or opened) again after the last of them.
    int masterKind = -1, masterId = 0;
    const auto finishMaster = [&] {
        if (masterKind >= 0)
            closeMaster(rowsOf_(masterKind), masterId);
        masterKind = -1;
    };
    for (const auto& [key, deltas] : deltas_) {
        const auto [kind, key1, key2] = key;
        const TSettledRows& rows = rowsOf_(kind);
        // A master is locked whenever the kind or key1 differs from the last target. Targets
        // (k,5,1), (k,5,2) and (k,8,1) lock 5, change two lines, close 5, then lock 8, change one
        // line and close 8.
        if (!rows.masterTable.isEmpty() && (kind != masterKind || key1 != masterId)) {
            finishMaster();
            masterRef_ = lockMaster(rows, key1);
            masterKind = kind;
            masterId = key1;
        }
        change(key, deltas);
    }
    finishMaster();
    deltas_.clear();
}

// Built once per kind and cached; the names D0..Dn-1 match the placeholders changeSql writes for
// each column.
const TSettlement::TChangeSql& TSettlement::changeSqlOf(int kind, const TSettledRows& rows) {
    auto it = changeSql_.find(kind);
    if (it == changeSql_.end()) {
        TChangeSql made{changeSql(rows), {}};
        for (int i = 0; i < rows.columns.size(); ++i)
            made.deltas << QStringLiteral("D%1").arg(i);
        it = changeSql_.emplace(kind, std::move(made)).first;
    }
    return it->second;
}

void TSettlement::change(const Key& key, const std::vector<Money>& deltas) {
    const auto [kind, key1, key2] = key;
    const TSettledRows& rows = rowsOf_(kind);
    const TChangeSql& made = changeSqlOf(kind, rows);
    db::Statement& q = sql_.get(made.sql);
    for (int i = 0; i < rows.columns.size(); ++i) {
        // A target with fewer deltas than columns gets zero for the rest.
        const Money d = size_t(i) < deltas.size() ? deltas[size_t(i)] : Money();
        q.setParam(made.deltas[i], rows.money ? QVariant::fromValue(d) : QVariant(d.toDouble()));
    }
    q.setParam(u"K0", key1);
    if (rows.keys.size() > 1)
        q.setParam(u"K1", key2);
    // A row another save changed and committed while this one waited is
    // changed again from what it now holds.
    RetryWhileLocked(
        [&] {
            // The update must hit exactly one row; none raises ERecordNotFound naming the table
            // and key.
            if (q.execute(dmApp->Tr()) != 1)
                throw ERecordNotFound(
                    rows.keys.size() > 1
                        ? QStringLiteral("%1 %2 line %3: Record not found!")
                              .arg(rows.table)
                              .arg(key1)
                              .arg(key2)
                        : QStringLiteral("%1 Id %2: Record not found!").arg(rows.table).arg(key1));
        },
        dmApp->LockAttempts);
    // now holds the after-update limit, the settled columns and the extra returning columns.
    db::Row now(q);
    if (rows.refuseOverLimit && leftOpen(rows, now) < 0) {
        // For two-key rows, the line number and the master's Ref are added to the row, so
        // overLimit can use them in its message.
        if (rows.keys.size() > 1) {
            now.setValue(u"Line", key2);
            now.setValue(u"MasterRef", masterRef_);
        }
        throw Exception(rows.overLimit(now));
    }
    // A settled column below zero after the update is refused with Msg::ChangedByAnother.
    for (const QString& c : rows.columns)
        if (MoneyOf(now.value(c)) < Money())
            throw Exception(Msg::ChangedByAnother);
}

// Another document delivering on the same order waits here, before any line,
// so lines and master are always taken in one order.
QString TSettlement::lockMaster(const TSettledRows& rows, int masterId) {
    // Setting the flag to itself takes the master row's lock without changing it; the returned Ref
    // feeds over-limit messages.
    db::Statement& q = sql_.get(QStringLiteral("update %1 set %2 = %2 where Id = :Id returning Ref")
                                    .arg(rows.masterTable, rows.masterClosedFlag));
    q.setParam(u"Id", masterId);
    RetryWhileLocked(
        [&] {
            if (q.execute(dmApp->Tr()) != 1)
                throw ERecordNotFound(
                    QStringLiteral("%1 Id %2: Record not found!").arg(rows.masterTable).arg(masterId));
        },
        dmApp->LockAttempts);
    return q.value(0).toString().trimmed();
}

// The flag becomes 'F' when any line still has 0.005 or more left (limit less the settled
// columns), else 'T'. Lines left with 0 and 0.004 give 'T'.
void TSettlement::closeMaster(const TSettledRows& rows, int masterId) {
    QString settled;
    for (const QString& c : rows.columns)
        settled += QStringLiteral(" - coalesce(%1, 0)").arg(c);
    db::Statement& q = sql_.get(
        QStringLiteral("update %1 set %2 = case when exists (select 1 from %3 where %4 = :Id and "
                       "(%5)%6 >= 0.005) then 'F' else 'T' end where Id = :Id")
            .arg(rows.masterTable, rows.masterClosedFlag, rows.table, rows.keys.value(0),
                 rows.limit, settled));
    q.setParam(u"Id", masterId);
    q.execute(dmApp->Tr());
}

#include "ledger/BalanceChanges.h"

#include "core/Exceptions.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmCommon.h"
#include "ledger/LedgerKinds.h"

#include <map>

namespace {

// A chart deeper than this can only be a parent chain that loops.
constexpr int kMaxDepth = 1000;
// Rounds of correcting for accounts moved by another workstation meanwhile.
constexpr int kMaxRounds = 4;

// The balances of up to `rows` ledger accounts changed in one statement, in
// the order given. Each row's account comes back with the shape the change
// was computed from (kind, parent, group flag): the block returns the first
// account not found and how many were not of that shape. Unused rows are
// null. A failed block is undone whole. The block declares k, p and g and
// sets Missing and Changed (starting at 0).
TMonthTotals::TBlockPart glPart(int rows, const QString& prefix) {
    TMonthTotals::TBlockPart part;
    for (int i = 0; i < rows; ++i) {
        part.Inputs << QStringLiteral("%2i%1 integer = ?, %2d%1 numeric(18,4) = ?, %2k%1 "
                                      "smallint = ?, %2p%1 integer = ?, %2g%1 char(1) = ?")
                           .arg(i)
                           .arg(prefix);
        part.Body << QStringLiteral(
                         "if (%2i%1 is not null) then begin k = null; update GLAcct set Balance "
                         "= coalesce(Balance, 0) + :%2d%1, Version = Version + 1 where Id = "
                         ":%2i%1 returning Kind, ParentId, IsGroup into :k, :p, :g; if (k is "
                         "null) then Missing = coalesce(Missing, %2i%1); else if (k is distinct "
                         "from %2k%1 or coalesce(p, 0) is distinct from %2p%1 or iif(g = 'T', 1, "
                         "0) <> iif(%2g%1 = 'T', 1, 0)) then Changed = Changed + 1; end")
                         .arg(i)
                         .arg(prefix);
        for (const char* name : {"i", "d", "k", "p", "g"})
            part.Names << prefix + QString::fromLatin1(name) + QString::number(i);
    }
    return part;
}

db::ParsedSql ledgerBlock(const std::vector<TMonthTotals::TBlockPart>& parts) {
    db::ParsedSql parsed;
    QStringList inputs, body;
    for (const TMonthTotals::TBlockPart& part : parts) {
        inputs += part.Inputs;
        body += part.Body;
        parsed.names += part.Names;
    }
    parsed.sql = QStringLiteral("execute block (") + inputs.join(QStringLiteral(", ")) +
                 QStringLiteral(") returns (Missing integer, Changed integer) as declare k "
                                "smallint; declare p integer; declare g char(1); begin "
                                "Changed = 0; ") +
                 body.join(u' ') + QStringLiteral(" suspend; end");
    return parsed;
}

db::ParsedSql glBlock(int rows) {
    return ledgerBlock({glPart(rows, QString())});
}

// The posting accounts', the totals' and the groups' rows of a usual save in
// one block, in that order: one statement (one round trip through a server)
// where each had its own. Each part has exactly as many slots as the save
// has rows for it (up to 8 accounts and 16 totals): a slot declared, used or
// not, costs the engine about a quarter of a row's update (its markers are
// copied in one by one), so no save carries empty slots. Each size is built
// and prepared on its first use; saves come in few sizes.
constexpr int kOneBlockAccounts = 8, kOneBlockTotals = 16;
struct TBlockSize {
    int accounts, totals, groups;
    auto operator<=>(const TBlockSize&) const = default;
};
const db::ParsedSql& oneBlock(const TBlockSize& size) {
    thread_local std::map<TBlockSize, db::ParsedSql> blocks;
    auto it = blocks.find(size);
    if (it == blocks.end())
        it = blocks
                 .emplace(size,
                          ledgerBlock({glPart(size.accounts, QStringLiteral("a")),
                                       TMonthTotals::BlockPart(size.totals, QStringLiteral("t")),
                                       glPart(size.groups, QStringLiteral("g"))}))
                 .first;
    return it->second;
}

// Each returns a column that is never null, which tells a row was found.
QString subLedgerUpdate(const char* table) {
    return QStringLiteral("update %1 set Balance = coalesce(Balance, 0) + :Delta, "
                          "Version = Version + 1 where Id = :Id returning Id")
        .arg(QLatin1String(table));
}

} // namespace

// ---- the chart's shape ----

const TChartShape::Node* TChartShape::Find(int accountId) {
    if (!loaded_ || attachment_ != dmApp->Db().serial())
        Reload();
    auto it = nodes_.constFind(accountId);
    if (it == nodes_.constEnd()) {
        Reload(); // created since we read the chart
        it = nodes_.constFind(accountId);
        if (it == nodes_.constEnd())
            return nullptr;
    }
    return &*it;
}

void TChartShape::Reload() {
    nodes_.clear();
    for (const db::Row& r :
         db::selectRows(dmApp->Db(), dmApp->Tr(),
                        QStringLiteral("select Id, Name, Kind, ParentId, IsGroup from GLAcct")))
        nodes_.insert(r.value(u"Id").toInt(),
                      Node{r.value(u"Name").toString(), r.value(u"Kind").toInt(), r.value(u"ParentId").toInt(),
                           r.value(u"IsGroup").toString() == QLatin1String("T")});
    attachment_ = dmApp->Db().serial();
    loaded_ = true;
}

void CheckPostingAccount(int accountId, const std::function<bool(int kind)>& fits) {
    thread_local TChartShape chart;
    const TChartShape::Node* account = chart.Find(accountId);
    if (!account)
        throw NotFound(QStringLiteral("GLAcct"), QString::number(accountId));
    if (account->IsGroup || !fits(account->Kind))
        throw Exception(QStringLiteral("Invalid value!"));
}

// ---- balance changes ----

void TBalanceChanges::Clear() {
    entries_.clear();
    months_.clear();
}

void TBalanceChanges::AddLine(int accountId, int subAccountId, Money debit, Money credit) {
    Entry e;
    e.AccountId = accountId;
    e.SubAccountId = subAccountId;
    e.Debit = debit;
    e.Credit = credit;
    entries_.push_back(e);
}

void TBalanceChanges::AddToChain(int accountId, Money amount) {
    Entry e;
    e.AccountId = accountId;
    e.Chain = true;
    e.Amount = amount;
    entries_.push_back(e);
}

void TBalanceChanges::AddToMonth(int accountId, QDate date, Money debit, Money credit) {
    TMonthTotals::Add(months_, accountId, date, debit, credit);
}

const TChartShape::Node& TBalanceChanges::node(int accountId) {
    const TChartShape::Node* n = chart_.Find(accountId);
    if (!n)
        throw NotFound(QStringLiteral("GLAcct"), QString::number(accountId));
    return *n;
}

// What every record must change by, under the chart as we know it.
std::map<TBalanceChanges::Key, Money> TBalanceChanges::targets() {
    std::map<Key, Money> t;
    auto addToChain = [&](int accountId, auto deltaOf) {
        for (int depth = 0; accountId != 0; ++depth) {
            if (depth > kMaxDepth)
                throw Exception(
                    QStringLiteral("The parent chain of account %1 loops!").arg(accountId));
            const TChartShape::Node& n = node(accountId);
            t[{n.IsGroup ? GroupRank : PostingRank, accountId}] += deltaOf(n);
            accountId = n.ParentId;
        }
    };
    for (const Entry& e : entries_) {
        if (e.Chain) {
            addToChain(e.AccountId, [&](const TChartShape::Node&) { return e.Amount; });
            continue;
        }
        if (e.SubAccountId != 0) {
            switch (SubLedgerOfKind(node(e.AccountId).Kind)) {
            case AcctKind::Customer:
                t[{CustomerRank, e.SubAccountId}] += e.Debit - e.Credit;
                break;
            case AcctKind::Vendor:
                t[{VendorRank, e.SubAccountId}] += e.Credit - e.Debit;
                break;
            case AcctKind::Item:
                if (!itemsElsewhere_)
                    t[{ItemRank, e.SubAccountId}] += e.Debit - e.Credit;
                break;
            default:
                throw Exception(Msg::KindNotSupported);
            }
        }
        addToChain(e.AccountId, [&](const TChartShape::Node& n) {
            return IsDebitKind(n.Kind) ? e.Debit - e.Credit : e.Credit - e.Debit;
        });
    }
    return t;
}

// Changes one customer's, vendor's or item's balance.
void TBalanceChanges::write(const Key& key, Money delta) {
    const auto [rank, id] = key;
    db::Statement& update = sql_.get(rank == CustomerRank ? subLedgerUpdate("CustAcct")
                                     : rank == VendorRank ? subLedgerUpdate("VendAcct")
                                                          : subLedgerUpdate("ItemAcct"));
    const bool checkCredit = rank == CustomerRank && id == creditCheck_ && delta > Money();
    if (checkCredit) {
        db::Statement& checked = sql_.get(QStringLiteral(
            "update CustAcct set Balance = coalesce(Balance, 0) + :Delta, Version = Version + 1 "
            "where Id = :Id returning Balance, CreditLimit"));
        checked.setParam(u"Delta", QVariant::fromValue(delta));
        checked.setParam(u"Id", id);
        RetryWhileLocked(
            [&] {
                if (checked.execute(dmApp->Tr()) != 1)
                    throw NotFound(QStringLiteral("CustAcct"), QString::number(id));
            },
            dmApp->LockAttempts);
        const Money balance = MoneyOf(checked.value(0));
        const Money limit = MoneyOf(checked.value(1));
        if (balance > limit)
            throw ECreditLimitExceeded(limit, balance - delta, delta);
        return;
    }
    update.setParam(u"Delta", QVariant::fromValue(delta));
    update.setParam(u"Id", id);
    RetryWhileLocked(
        [&] {
            update.execute(dmApp->Tr());
            if (update.value(0).isNull())
                throw NotFound(rank == CustomerRank ? QStringLiteral("CustAcct")
                               : rank == VendorRank ? QStringLiteral("VendAcct")
                                                    : QStringLiteral("ItemAcct"),
                               QString::number(id));
        },
        dmApp->LockAttempts);
}

// Binds up to `count` ledger accounts' changes from rows[from] on to a
// block's markers from firstMarker on (five a row).
void TBalanceChanges::bindLedger(db::Statement& block, int firstMarker,
                                 const std::vector<std::pair<int, Money>>& rows, size_t from,
                                 int count) {
    for (int i = 0; i < count && from + i < rows.size(); ++i) {
        const auto& [id, delta] = rows[from + i];
        const int m = firstMarker + 5 * i;
        block.setParamAt(m, id);
        block.setParamAt(m + 1, QVariant::fromValue(delta));
        if (const TChartShape::Node* known = chart_.Find(id)) {
            block.setParamAt(m + 2, known->Kind);
            block.setParamAt(m + 3, known->ParentId);
            block.setParamAt(m + 4, known->IsGroup ? QStringLiteral("T") : QStringLiteral("F"));
        } // else null: counted as changed
    }
}

// What a block of ledger accounts returned: false when an account's stored
// shape is not the one its change was computed from.
bool TBalanceChanges::sameShape(const db::Statement& block) {
    if (!block.value(0).isNull())
        throw NotFound(QStringLiteral("GLAcct"), block.value(0).toString());
    return block.value(1).toInt() == 0;
}

// Changes ledger accounts' balances, in the order given, by blocks of 8 or 32;
// false when an account's stored shape is not the one its change was
// computed from.
bool TBalanceChanges::writeLedger(const std::vector<std::pair<int, Money>>& rows) {
    static const db::ParsedSql blocks[] = {glBlock(8), glBlock(32)};
    bool same = true;
    for (size_t from = 0; from < rows.size();) {
        const int size = rows.size() - from > 8 ? 32 : 8;
        db::Statement& block = sql_.get(blocks[size == 32]);
        block.clearParams();
        bindLedger(block, 0, rows, from, size);
        RetryWhileLocked([&] { block.execute(dmApp->Tr()); }, dmApp->LockAttempts);
        same &= sameShape(block);
        from += size;
    }
    return same;
}

void TBalanceChanges::Apply() {
    std::map<Key, Money> applied;
    bool monthsWritten = false; // they do not depend on the chart's shape
    for (int round = 0; round < kMaxRounds; ++round) {
        std::map<Key, Money> wanted = targets();
        for (const auto& [key, delta] : applied)
            wanted[key] -= delta;
        bool shapeChanged = false;
        // In lock order: the sub-ledgers' rows one by one, then the posting
        // accounts, the totals and the groups in blocks.
        std::vector<std::pair<int, Money>> posting, groups;
        for (const auto& [key, delta] : wanted) {
            if (delta.isZero())
                continue;
            if (key.first == PostingRank || key.first == GroupRank)
                (key.first == PostingRank ? posting : groups).emplace_back(key.second, delta);
            else
                write(key, delta);
            applied[key] += delta;
        }
        const std::vector<TMonthTotals::TRow> totals =
            monthsWritten ? std::vector<TMonthTotals::TRow>() : TMonthTotals::Rows(months_);
        if (posting.empty() && groups.empty() && totals.empty())
            return;
        if (posting.size() <= size_t(kOneBlockAccounts) &&
            groups.size() <= size_t(kOneBlockAccounts) &&
            totals.size() <= size_t(kOneBlockTotals)) {
            // The usual save: all of it in one statement.
            const TBlockSize size{int(posting.size()), int(totals.size()), int(groups.size())};
            db::Statement& block = sql_.get(oneBlock(size));
            block.clearParams();
            bindLedger(block, 0, posting, 0, size.accounts);
            TMonthTotals::Bind(block, 5 * size.accounts, totals, 0, size.totals);
            bindLedger(block, 5 * (size.accounts + size.totals), groups, 0, size.groups);
            TMonthTotals::Run(block, dmApp->Tr(), dmApp->LockAttempts);
            shapeChanged |= !sameShape(block);
        } else {
            shapeChanged |= !writeLedger(posting);
            TMonthTotals::Write(totals, sql_, dmApp->Tr());
            shapeChanged |= !writeLedger(groups);
        }
        monthsWritten = true;
        if (!shapeChanged)
            return;
        chart_.Reload();
    }
    throw Exception(Msg::ChangedByAnother);
}

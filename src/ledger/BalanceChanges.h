#pragma once

#include "core/StatementCache.h"
#include "ledger/MonthTotals.h"
#include "util/Money.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <vector>

// The chart's shape as postings need it: kind (normal side, sub-ledger),
// parent and whether the account is a group. Read once and kept; an account
// it does not know makes it read the chart again.
class TChartShape {
public:
    struct Node {
        QString Name;
        int Kind = 0;
        int ParentId = 0; // 0 at the top
        bool IsGroup = false;
    };

    // The account, or null when the data file has no such account.
    const Node* Find(int accountId);
    void Reload();

private:
    QHash<int, Node> nodes_;
    quint64 attachment_ = 0; // the attachment the shape was read from
    bool loaded_ = false;
};

// Checks that a document's account field names a posting (not group) GL
// account whose kind `fits`: no such account "Record not found!", else
// "Invalid value!". The chart's shape is cached per thread.
void CheckPostingAccount(int accountId, const std::function<bool(int kind)>& fits);

// The balance changes of one save (a ledger transaction, an account move),
// made in one global order.
//
// Every record a save changes (items, customers, vendors, posting accounts,
// then group accounts, each by ascending Id) is locked and changed by a single
// `update ... Balance = Balance + delta` in that order, so two saves whose
// accounts cross wait for each other in the same order and never deadlock;
// the shared group rows at the top of the chart come last and are held for
// the shortest time. The monthly and daily totals of the posting accounts
// (TMonthTotals) take their place between the posting accounts and the
// groups: the months by account and month, then the days by account and
// day. A record whose change nets to zero is not touched. Each record is
// written once however many lines reach it.
//
// The chart's shape is taken from a cache; each locked GL row reports its
// stored shape, and if another workstation moved an account meanwhile the
// changes are corrected against the re-read chart before the save goes on.
class TBalanceChanges {
public:
    void Clear();
    bool IsEmpty() const { return entries_.empty(); }

    // A ledger amount on an account and sub-account (0 none): the sub-account
    // record, the account and its parents change by it in their normal sign.
    void AddLine(int accountId, int subAccountId, Money debit, Money credit);
    // An amount added as it stands to an account and its parents (a balance
    // carried from one parent chain to another).
    void AddToChain(int accountId, Money amount);
    // A change of the totals of a posting account: the debit and credit sums
    // of the day `date` and of its month change by these (signed) amounts.
    // Balances are not affected.
    void AddToMonth(int accountId, QDate date, Money debit, Money credit);

    // A customer whose balance may not rise above its credit limit in this
    // save (0: none). Its row's change returns the new balance and the limit
    // in the same statement; a rise that ends above the limit is refused
    // with ECreditLimitExceeded and the figures.
    void SetCreditCheck(int customerId) { creditCheck_ = customerId; }

    // Items' own balances are written by someone else in the same save (the
    // stock part, with their quantities): their rows are left alone here,
    // their control accounts still change.
    void SetItemsElsewhere(bool on) { itemsElsewhere_ = on; }

    // Locks and changes every record inside the caller's transaction.
    void Apply();

    TChartShape& Chart() { return chart_; }

private:
    // Where a record stands in the lock order, then its Id.
    enum Rank : int { ItemRank, CustomerRank, VendorRank, PostingRank, GroupRank };
    using Key = std::pair<int, int>;

    struct Entry {
        int AccountId = 0;
        int SubAccountId = 0;
        Money Debit, Credit; // ledger lines
        bool Chain = false;  // AddToChain: Amount as it stands
        Money Amount;
    };

    bool itemsElsewhere_ = false;
    std::map<Key, Money> targets();
    const TChartShape::Node& node(int accountId);
    void write(const Key& key, Money delta);
    bool writeLedger(const std::vector<std::pair<int, Money>>& rows);
    void bindLedger(db::Statement& block, int firstMarker,
                    const std::vector<std::pair<int, Money>>& rows, size_t from, int count);
    static bool sameShape(const db::Statement& block);

    std::vector<Entry> entries_;
    TMonthTotals::TChanges months_;
    int creditCheck_ = 0;
    TChartShape chart_;
    StatementCache sql_;
};

#pragma once

#include "util/Money.h"

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// The chart of accounts in memory for one statement: one node per account in
// display order, a virtual top with Id 0, and the amounts of one computation.
// Each group keeps its children in display order (by Pos; among equal Pos the
// higher Id first), which is the order the accounts were added in when they
// come from GLAcctTree by Seq.
class TAccountTree {
public:
    struct TAccount {
        int Index = 0; // in the tree's node list
        int Id = 0;
        QString Name;
        int Level = 0;
        int Kind = 0;
        bool IsGroup = false;
        int Pos = 0;
        int ParentId = 0;
        Money Debit;               // debit sum of the account or its subtree
        Money Credit;              // credit sum
        Money Amount;              // in the account's normal sign
        std::vector<int> Children; // node indexes, in display order
    };

    // The statement's amount source: a posting account's debit and credit sums.
    using GetAmount = std::function<void(const TAccount& account, Money& debit, Money& credit)>;
    GetAmount OnGetAmount;

    // Empties the tree and adds the virtual top (Id 0).
    void Clear(const QString& topName, int topKind);
    void AddAccount(int id, const QString& name, int level, int kind, bool isGroup, int pos,
                    int parentId);
    // Attaches every account to its parent (empty or 0: the top). A parent that
    // is not a group: "Account is not a group account!"; a parent not in the
    // tree: the account goes under the top.
    void LinkTree();
    // Sums every posting account through OnGetAmount ("OnGetAmount not
    // assigned!" without one) and every group from its children, then sets
    // each Amount in its node's normal sign.
    void ComputeAmounts();

    // "Account not found!" for an Id the tree does not hold.
    Money AmountOf(int id) const;
    const TAccount* Find(int id) const;
    // An amount >= 0 on the account's normal side, a negative one as its
    // absolute value on the other side: {debit column, credit column}.
    static std::pair<Money, Money> SplitDebitCredit(const TAccount& account);

    const TAccount& Top() const { return nodes_.front(); }
    const TAccount& Node(int index) const { return nodes_[size_t(index)]; }
    int Count() const { return int(nodes_.size()); }
    int MaxLevel() const { return maxLevel_; }

    // Depth-first from the top's children: enter(node) before a node's
    // children, leave(node) after them.
    void Walk(const std::function<void(const TAccount&)>& enter,
              const std::function<void(const TAccount&)>& leave) const;

private:
    void sum(int index);
    void walk(int index, const std::function<void(const TAccount&)>& enter,
              const std::function<void(const TAccount&)>& leave) const;

    std::vector<TAccount> nodes_;
    QHash<int, int> index_; // Id -> node index
    int maxLevel_ = 0;
};

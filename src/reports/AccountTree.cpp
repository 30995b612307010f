#include "reports/AccountTree.h"

#include "core/Exceptions.h"
#include "ledger/LedgerKinds.h"

void TAccountTree::Clear(const QString& topName, int topKind) {
    nodes_.clear();
    index_.clear();
    maxLevel_ = 0;
    TAccount top;
    top.Name = topName;
    top.Kind = topKind;
    top.IsGroup = true;
    nodes_.push_back(top);
    index_.insert(0, 0);
}

void TAccountTree::AddAccount(int id, const QString& name, int level, int kind, bool isGroup,
                              int pos, int parentId) {
    TAccount a;
    a.Index = int(nodes_.size());
    a.Id = id;
    a.Name = name;
    a.Level = level;
    a.Kind = kind;
    a.IsGroup = isGroup;
    a.Pos = pos;
    a.ParentId = parentId;
    index_.insert(id, int(nodes_.size()));
    nodes_.push_back(std::move(a));
    maxLevel_ = std::max(maxLevel_, level);
}

void TAccountTree::LinkTree() {
    for (TAccount& n : nodes_)
        n.Children.clear();
    for (int i = 1; i < int(nodes_.size()); ++i) {
        const int parent = index_.value(nodes_[size_t(i)].ParentId, 0);
        TAccount& p = nodes_[size_t(parent)];
        if (!p.IsGroup)
            throw Exception(QStringLiteral("Account is not a group account!"));
        p.Children.push_back(i);
    }
}

void TAccountTree::sum(int index) {
    TAccount& n = nodes_[size_t(index)];
    n.Debit = n.Credit = Money();
    if (n.IsGroup) {
        for (int c : n.Children) {
            sum(c);
            n.Debit += nodes_[size_t(c)].Debit;
            n.Credit += nodes_[size_t(c)].Credit;
        }
    } else {
        OnGetAmount(n, n.Debit, n.Credit);
    }
    n.Amount = IsDebitKind(n.Kind) ? n.Debit - n.Credit : n.Credit - n.Debit;
}

void TAccountTree::ComputeAmounts() {
    if (!OnGetAmount)
        throw Exception(QStringLiteral("OnGetAmount not assigned!"));
    sum(0);
}

const TAccountTree::TAccount* TAccountTree::Find(int id) const {
    const auto it = index_.constFind(id);
    return it == index_.constEnd() ? nullptr : &nodes_[size_t(*it)];
}

Money TAccountTree::AmountOf(int id) const {
    const TAccount* a = Find(id);
    if (!a)
        throw Exception(QStringLiteral("Account not found!"));
    return a->Amount;
}

std::pair<Money, Money> TAccountTree::SplitDebitCredit(const TAccount& account) {
    const bool debitNormal = IsDebitKind(account.Kind);
    const Money a = account.Amount;
    if (a >= Money())
        return debitNormal ? std::pair{a, Money()} : std::pair{Money(), a};
    return debitNormal ? std::pair{Money(), -a} : std::pair{-a, Money()};
}

void TAccountTree::walk(int index, const std::function<void(const TAccount&)>& enter,
                        const std::function<void(const TAccount&)>& leave) const {
    for (int c : nodes_[size_t(index)].Children) {
        const TAccount& n = nodes_[size_t(c)];
        if (enter)
            enter(n);
        walk(c, enter, leave);
        if (leave)
            leave(n);
    }
}

void TAccountTree::Walk(const std::function<void(const TAccount&)>& enter,
                        const std::function<void(const TAccount&)>& leave) const {
    walk(0, enter, leave);
}

/*
 * Turns a flat list of accounts into the chart's display order. AddAccount only collects nodes;
 * WalkTree links each node under its parent, then walks depth-first from the virtual top at index
 * 0, passing a running sequence number and a depth to the callback. find's binary search relies on
 * the Id sort that link does first.
 */
#include "ledger/GLAccountTree.h"

#include "core/Exceptions.h"

#include <algorithm>

TGLAccountTree::TGLAccountTree(int expectedCount) {
    nodes_.reserve(size_t(std::max(0, expectedCount)) + 1);
    // Index 0 is the top: a group with Id 0, so ParentId 0 links here. The sort in link starts
    // after it, so it stays first.
    nodes_.push_back(TAccount{0, 0, 0, true, {}}); // the virtual top
}

void TGLAccountTree::AddAccount(int id, int parentId, bool isGroup, int pos) {
    nodes_.push_back(TAccount{id, parentId, pos, isGroup, {}});
}

int TGLAccountTree::find(int id) const {
    const auto it = std::lower_bound(nodes_.begin(), nodes_.end(), id,
                                     [](const TAccount& n, int key) { return n.Id < key; });
    return it != nodes_.end() && it->Id == id ? int(it - nodes_.begin()) : -1;
}

// Nodes are linked in Id order; each link goes before the first sibling whose
// Pos is not below its own, so of two equal positions the later (higher) Id
// ends up first.
void TGLAccountTree::link() {
    std::stable_sort(nodes_.begin() + 1, nodes_.end(),
                     [](const TAccount& a, const TAccount& b) { return a.Id < b.Id; });
    // Cleared so that a second WalkTree does not link every child twice.
    for (TAccount& n : nodes_)
        n.Children.clear();
    for (int i = 1; i < int(nodes_.size()); ++i) {
        const int parent = find(nodes_[size_t(i)].ParentId);
        if (parent < 0)
            throw Exception(QStringLiteral("Parent not found!"));
        TAccount& p = nodes_[size_t(parent)];
        if (!p.IsGroup)
            throw Exception(QStringLiteral("Account is not a group account!"));
        const int pos = nodes_[size_t(i)].Pos;
        const auto at = std::find_if(p.Children.begin(), p.Children.end(),
                                     [pos](const TSubAccount& s) { return s.Pos >= pos; });
        p.Children.insert(at, TSubAccount{pos, i});
    }
}

void TGLAccountTree::walk(int index, int level, int& seq, int& visited, const Callback& callback) {
    for (const TSubAccount& s : nodes_[size_t(index)].Children) {
        ++visited;
        callback(nodes_[size_t(s.Index)].Id, ++seq, level);
        walk(s.Index, level + 1, seq, visited, callback);
    }
}

void TGLAccountTree::WalkTree(const Callback& callback) {
    link();
    int seq = 0, visited = 0;
    walk(0, 1, seq, visited, callback);
    // Each node has one parent, so the nodes on a parent loop, and all the nodes below them, are
    // never reached. For example, Ids 5 and 6 naming each other give visited 0 against 2. By the
    // time this throws, the callbacks for the reached accounts have already run.
    if (visited != int(nodes_.size()) - 1)
        throw Exception(QStringLiteral(
            "An account cannot be a sub-account of itself or of its own sub-accounts!"));
}

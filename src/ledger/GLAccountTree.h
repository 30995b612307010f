#pragma once

#include <functional>
#include <vector>

// The display order of the chart of accounts: a depth-first walk from a
// virtual top node (Id 0), parents before their children, siblings by Pos;
// among equal Pos the account with the higher Id comes first.
class TGLAccountTree {
public:
    // One link from a group to a child, kept in the group's ordered list.
    struct TSubAccount {
        int Pos;
        int Index; // of the child node
    };
    struct TAccount {
        int Id = 0;
        int ParentId = 0; // 0: under the top
        int Pos = 0;
        bool IsGroup = false;
        std::vector<TSubAccount> Children; // ordered by Pos
    };

    using Callback = std::function<void(int id, int seq, int level)>;

    explicit TGLAccountTree(int expectedCount = 0);

    // parentId 0 (or an empty one) puts the account at the top.
    void AddAccount(int id, int parentId, bool isGroup, int pos);

    // Links every account to its parent, then calls back for every account in
    // display order with Seq 1, 2, 3 ... and Level 1 for the children of the
    // top. A parent that is not a group raises "Account is not a group
    // account!"; a parent that does not exist, "Parent not found!"; an account
    // that cannot be reached from the top (a parent chain that loops) raises
    // an error as well.
    void WalkTree(const Callback& callback);

private:
    int find(int id) const;
    void link();
    void walk(int index, int level, int& seq, int& visited, const Callback& callback);

    std::vector<TAccount> nodes_;
};

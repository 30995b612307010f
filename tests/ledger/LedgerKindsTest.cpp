// The account-kind rules, the display order of the chart and the bucket order
// of the ledger's hash tables, without a data file.
#include "QtPrinters.h"

#include "core/Exceptions.h"
#include "ledger/AcctHashTable.h"
#include "ledger/GLAccountTree.h"
#include "ledger/LedgerKinds.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Each kind from 0 to 15 is checked against both lists. Profit and loss is any kind up to 11 that
// is not on the balance sheet list, so 3, 4, 8, 9, 10 and 11. Kinds 14 and 15 belong to neither
// statement.
TEST(GLKinds, NormalSidesAndStatements) {
    const std::vector<int> debit = {0, 4, 5, 7, 8, 10, 11, 12, 13};
    const std::vector<int> balanceSheet = {0, 1, 2, 5, 6, 7, 12, 13};
    for (int kind = 0; kind <= 15; ++kind) {
        const bool isDebit = std::find(debit.begin(), debit.end(), kind) != debit.end();
        const bool isBs =
            std::find(balanceSheet.begin(), balanceSheet.end(), kind) != balanceSheet.end();
        EXPECT_EQ(IsDebitKind(kind), isDebit) << kind;
        EXPECT_EQ(IsBalanceSheetKind(kind), isBs) << kind;
        EXPECT_EQ(IsProfitAndLossKind(kind), !isBs && kind <= 11) << kind;
    }
}

TEST(GLKinds, ParentCompatibility) {
    struct Case {
        int kind, parentKind;
        bool compatible;
    };
    // Each case is a kind, a parent kind and the expected answer. For example, 5, 7, 12 and 13 may
    // go under 0, but 6 may not, and 6 goes under 1.
    const Case cases[] = {
        {0, 0, true},  {5, 0, true},  {7, 0, true},  {12, 0, true}, {13, 0, true},
        {1, 1, true},  {6, 1, true},  {4, 4, true},  {8, 8, true},  {11, 11, true},
        {6, 0, false}, {5, 1, false}, {1, 0, false}, {0, 1, false}, {0, 4, false},
        {3, 9, false}, {0, 5, false}, {5, 5, true},  {2, 0, false}, {12, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsKindCompatible(c.kind, c.parentKind), c.compatible)
            << c.kind << " under " << c.parentKind;
    // Balances roll up by plain addition only because a parent and everything
    // it may hold share one normal side.
    for (int kind = 0; kind <= 13; ++kind)
        for (int parent = 0; parent <= 13; ++parent)
            if (IsKindCompatible(kind, parent)) {
                // The loop covers every compatible pair from 0 to 13, so any new compatibility
                // that crossed sides would fail here.
                EXPECT_EQ(IsDebitKind(kind), IsDebitKind(parent)) << kind << " under " << parent;
            }
}

// Each fixed kind is paired with the kind of group it must sit under; the kinds that are not fixed
// are their own group kind.
TEST(GLKinds, FixedKindsAndTheirGroupKinds) {
    const std::pair<int, int> fixed[] = {{5, 0}, {6, 1}, {7, 0}, {12, 0}, {13, 0}};
    for (auto [kind, groupKind] : fixed) {
        EXPECT_TRUE(IsFixedKind(kind)) << kind;
        EXPECT_EQ(GroupKindFor(kind), groupKind) << kind;
    }
    for (int kind : {0, 1, 2, 3, 4, 8, 9, 10, 11}) {
        EXPECT_FALSE(IsFixedKind(kind)) << kind;
        EXPECT_EQ(GroupKindFor(kind), kind);
    }
    // The sub-ledger numbers match Amount's kinds: 1 customer, 2 vendor, 3 item, and 0 for kind
    // 12.
    EXPECT_EQ(SubLedgerOfKind(5), 1);
    EXPECT_EQ(SubLedgerOfKind(6), 2);
    EXPECT_EQ(SubLedgerOfKind(7), 3);
    EXPECT_EQ(SubLedgerOfKind(12), 0);
}

struct Key {
    int AccountId, SubAccountId;
};

TEST(AcctHashTable, BucketThenFirstAdditionOrder) {
    using Table = TAcctHashTable<Key>;
    // As the checks work out, BucketOf is (AccountId * 256 + SubAccountId) mod 23, plus 1. For
    // example, 23 * 256 is 5888, a multiple of 23, which gives bucket 1.
    EXPECT_EQ(Table::BucketOf(23, 0), 1);  // 5888 = 256 * 23
    EXPECT_EQ(Table::BucketOf(1, 0), 4);   // 256 mod 23 = 3
    EXPECT_EQ(Table::BucketOf(24, 0), 4);  // 6144 mod 23 = 3
    EXPECT_EQ(Table::BucketOf(19, 0), 12); // 4864 mod 23 = 11
    EXPECT_EQ(Table::BucketOf(13, 7), 1);  // 13 * 256 + 7 = 3335 = 23 * 145
    Table t;
    // Added as 19, 24, 1, 23, they come back by bucket. First 23 (bucket 1), then 24 and 1 (both
    // bucket 4, in the order added), then 19 (bucket 12).
    for (Key k : {Key{19, 0}, Key{24, 0}, Key{1, 0}, Key{23, 0}})
        t.Add(k);
    std::vector<int> order;
    t.ForEach([&](const Key& k) { order.push_back(k.AccountId); });
    EXPECT_EQ(order, (std::vector<int>{23, 24, 1, 19}));
    ASSERT_NE(t.Find(1, 0), nullptr);
    // Find matches on the sub-account too: 1/0 is stored, 1/1 is not.
    EXPECT_EQ(t.Find(1, 1), nullptr);
}

// Collects the walk's id, sequence and level for each account, in visit order.
std::vector<std::tuple<int, int, int>> walk(TGLAccountTree& tree) {
    std::vector<std::tuple<int, int, int>> out;
    tree.WalkTree([&](int id, int seq, int level) { out.emplace_back(id, seq, level); });
    return out;
}

TEST(GLAccountTree, DepthFirstByPosHigherIdFirstOnTies) {
    // AddAccount takes id, parent, group flag and position; 1 and 2 are top-level groups at
    // positions 1 and 2. Under 1, accounts 55 and 51 share position 1, so 55 comes first, then 60
    // at position 2. Seq counts visits from 1, and level is depth from 1.
    TGLAccountTree tree(6);
    // Added in any order; ties in Pos list the higher Id first.
    tree.AddAccount(60, 1, false, 2);
    tree.AddAccount(2, 0, true, 2);
    tree.AddAccount(51, 1, false, 1);
    tree.AddAccount(1, 0, true, 1);
    tree.AddAccount(55, 1, false, 1);
    tree.AddAccount(70, 2, false, 1);
    using T = std::tuple<int, int, int>;
    EXPECT_EQ(walk(tree), (std::vector<T>{T{1, 1, 1}, T{55, 2, 2}, T{51, 3, 2}, T{60, 4, 2},
                                          T{2, 5, 1}, T{70, 6, 2}}));
}

TEST(GLAccountTree, Refusals) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, bool>> accounts; // id, parent, group
        const char* message;
    };
    const Case cases[] = {
        {"parent is a posting account",
         {{1, 0, true}, {51, 1, false}, {52, 51, false}},
         "Account is not a group account!"},
        {"parent missing", {{1, 0, true}, {51, 9, false}}, "Parent not found!"},
        {"parent chain loops",
         {{1, 0, true}, {51, 52, true}, {52, 51, true}},
         "An account cannot be a sub-account of itself or of its own sub-accounts!"},
    };
    // Each case builds a fresh tree. Adding accounts happens outside the try, so the refusal must
    // come from the walk, not from AddAccount.
    for (const Case& c : cases) {
        TGLAccountTree tree;
        for (auto [id, parent, group] : c.accounts)
            tree.AddAccount(id, parent, group, 1);
        try {
            walk(tree);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.message) << c.name;
        }
    }
}

} // namespace

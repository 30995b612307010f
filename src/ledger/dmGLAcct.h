#pragma once

#include "ledger/dmAccount.h"

// A GL account row. A change of its balance is carried up the tree: after
// this row, its parent is locked (with a Version bump) and changed the same
// way, and so on to the top; the record then holds the top account.
class TdmGLAcct : public TdmAccount {
public:
    TdmGLAcct();

    bool IsDebitBalance() override;
    void AddDebit(Money amount) override;
    void AddToBalance(Money amount) override;

    int Kind() const;
    int ParentId() const; // 0 when none

private:
    // Runs change on this row and then on every parent up the chain.
    template <typename Change> void upTheChain(Change change);
};

/*
 * Carries each GL balance change from one account up through its parent chain, choosing every
 * row's debit or credit side from that row's own Kind.
 */
#include "ledger/dmGLAcct.h"

#include "core/Exceptions.h"
#include "ledger/LedgerKinds.h"

#include <QVariant>

namespace {
// A chart deeper than this can only be a parent chain that loops.
constexpr int kMaxDepth = 1000;
} // namespace

TdmGLAcct::TdmGLAcct() : TdmAccount(QStringLiteral("GLAcct")) {}

bool TdmGLAcct::IsDebitBalance() {
    return IsDebitKind(Kind());
}

int TdmGLAcct::Kind() const {
    return Value(u"Kind").toInt();
}

int TdmGLAcct::ParentId() const {
    return Value(u"ParentId").toInt();
}

template <typename Change> void TdmGLAcct::upTheChain(Change change) {
    for (int depth = 0;; ++depth) {
        if (depth > kMaxDepth)
            throw Exception(QStringLiteral("The parent chain of account %1 loops!").arg(Id()));
        change();
        const int parent = ParentId();
        if (parent == 0)
            return;
        // The record moves onto the parent, so the next pass changes that row and reads its
        // ParentId; since IsDebitBalance reads the now-current Kind, each level applies the amount
        // in its own normal sign.
        LockRecord(parent, true);
    }
}

void TdmGLAcct::AddDebit(Money amount) {
    upTheChain([&] { TdmAccount::AddDebit(amount); });
}

void TdmGLAcct::AddToBalance(Money amount) {
    upTheChain([&] { TdmAccount::AddToBalance(amount); });
}

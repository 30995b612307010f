/*
 * Accumulates a posting document's ledger amounts by account and sub-account, and writes them to a
 * TboTrans as netted lines. AddLine sums into one entry per key and keeps the kind, group and
 * payment data of the key's first addition. WriteToTrans first refuses out-of-range groups and
 * then appends the lines group by group through TboTrans::AppendLine, never marked cleared.
 */
#include "ledger/TransLines.h"

#include "core/Exceptions.h"
#include "ledger/TransBO.h"

void TTransLines::ClearLines() {
    table_.Clear();
}

void TTransLines::AddLine(int accountKind, int accountId, int group, const QString& pmtRef,
                          int pmtMethodId, Money debit, Money credit, int subAccountId) {
    TTransLine* entry = table_.Find(accountId, subAccountId);
    if (!entry) {
        TTransLine e;
        e.AccountKind = accountKind;
        e.AccountId = accountId;
        e.SubAccountId = subAccountId;
        e.Group = group;
        e.PmtMethodId = pmtMethodId;
        e.PmtRef = pmtRef;
        // The new entry starts with zero sums; the amounts are added below, the same as for an
        // existing key.
        entry = &table_.Add(e);
    }
    entry->Debit += debit;
    entry->Credit += credit;
}

const TTransLine* TTransLines::Find(int accountId, int subAccountId) const {
    return table_.Find(accountId, subAccountId);
}

void TTransLines::WriteToTrans(TboTrans& trans, const QString& description, int groupCount) const {
    // An amount in a group the document does not write would vanish from
    // the transaction and leave it unbalanced.
    table_.ForEach([&](const TTransLine& e) {
        // Only entries that do not net to zero are checked, so a netted-out entry in an unused
        // group is allowed.
        if (e.Debit != e.Credit && (e.Group < 1 || e.Group > groupCount))
            throw Exception(QStringLiteral("Ledger lines of group %1 have no place in this "
                                           "document (groups 1 to %2)!")
                                .arg(e.Group)
                                .arg(groupCount));
    });
    // The table is walked once per group, which keeps the group order and the table order within
    // each group.
    for (int group = 1; group <= groupCount; ++group)
        table_.ForEach([&](const TTransLine& e) {
            if (e.Group != group || e.Debit == e.Credit)
                return;
            // For example, a debit of 150 and a credit of 40 write a debit of 110. Equal sums were
            // skipped above, so >= only has to choose between distinct sums.
            const bool debit = e.Debit >= e.Credit;
            trans.AppendLine(e.AccountKind, e.AccountId, e.SubAccountId, description,
                             debit ? e.Debit - e.Credit : Money(),
                             debit ? Money() : e.Credit - e.Debit, e.PmtMethodId, e.PmtRef);
        });
}

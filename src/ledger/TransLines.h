#pragma once

#include "ledger/AcctHashTable.h"
#include "util/Money.h"

#include <QString>

class TboTrans;

// One entry of the line accumulator: everything added for one account and
// sub-account, with the kind, group and payment data of its first addition.
struct TTransLine {
    int AccountKind = 0;
    int AccountId = 0;
    int SubAccountId = 0;
    int Group = 0;
    int PmtMethodId = 0;
    QString PmtRef;
    Money Debit;
    Money Credit;
};

// The line accumulator of a posting document: the document adds its amounts
// by account, and the accumulator writes one netted ledger line per account
// and sub-account, group by group.
class TTransLines {
public:
    // Removes every entry; a document calls it at the start of every save.
    void ClearLines();

    // Debit and credit are non-negative (a negative amount goes as its
    // absolute value on the other side); pmtMethodId 0, an empty pmtRef and
    // subAccountId 0 mean none. A key already present adds its amounts and
    // keeps its first kind, group and payment data.
    void AddLine(int accountKind, int accountId, int group, const QString& pmtRef, int pmtMethodId,
                 Money debit, Money credit, int subAccountId = 0);

    // Appends to the transaction's lines, for group 1 to groupCount and within
    // a group in table order, one line per entry whose sums differ: the
    // difference on the larger side, with the one description for every line.
    // Entries that net to zero write nothing; an amount outside groups 1 to
    // groupCount is refused.
    void WriteToTrans(TboTrans& trans, const QString& description, int groupCount) const;

    int Count() const { return table_.Count(); }
    const TTransLine* Find(int accountId, int subAccountId) const;

private:
    TAcctHashTable<TTransLine> table_;
};

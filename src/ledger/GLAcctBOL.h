#pragma once

#include "framework/BusinessObjectList.h"

// The chart of accounts in display order: each account with its place in the
// tree (Seq, Level_) and its balance.
class TbolGLAcct : public TBusinessObjectList {
public:
    TbolGLAcct()
        : TBusinessObjectList(
              QStringLiteral("TbolGLAcct"),
              QStringLiteral("Select t.Seq, t.Level_, a.Id, a.Version, a.Name, a.Description, "
                             "a.IsGroup, a.ParentId, a.Pos, a.Kind, a.Balance\n"
                             "from GLAcct a inner join GLAcctTree t on t.Id = a.Id"),
              QStringLiteral("t.Seq")) {}

    // The current row is a group account (no postings of its own).
    bool CurrentIsGroup() {
        return !Query.IsEmpty() &&
               Query.FieldByName(QStringLiteral("IsGroup")).asString() == QLatin1String("T");
    }
};

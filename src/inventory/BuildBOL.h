#pragma once

#include "framework/BusinessObjectList.h"

// The builds and unbuilds of assemblies by date, with the assembly's name;
// the user can filter them.
class TbolBuild : public TbolWithFilter {
public:
    TbolBuild()
        : TbolWithFilter(QStringLiteral("TbolBuild"),
                         QStringLiteral("Select Build.*, (select Name from ItemAcct where "
                                        "ItemAcct.Id = Build.ItemId) as ItemName from Build"),
                         QStringLiteral("Date_")) {}
};

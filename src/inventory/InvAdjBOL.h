#pragma once

#include "framework/BusinessObjectList.h"

// The inventory adjustments by date; the user can filter them.
class TbolInvAdj : public TbolWithFilter {
public:
    TbolInvAdj()
        : TbolWithFilter(QStringLiteral("TbolInvAdj"), QStringLiteral("Select * From InvAdj"),
                         QStringLiteral("Date_")) {}
};

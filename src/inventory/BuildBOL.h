#pragma once

#include "framework/BusinessObjectList.h"

// The builds and unbuilds of assemblies by date; the user can filter them.
class TbolBuild : public TbolWithFilter {
public:
    TbolBuild()
        : TbolWithFilter(QStringLiteral("TbolBuild"), QStringLiteral("Select * from Build"),
                         QStringLiteral("Date_")) {}
};

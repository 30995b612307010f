#pragma once

#include "framework/BusinessObjectList.h"

// The terms, by name; the user can filter them.
class TbolTerms : public TbolWithFilter {
public:
    TbolTerms()
        : TbolWithFilter(QStringLiteral("TbolTerms"), QStringLiteral("Select * From Terms"),
                         QStringLiteral("Name")) {}
};

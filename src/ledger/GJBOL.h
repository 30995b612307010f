#pragma once

#include "framework/BusinessObjectList.h"

// The general-journal entries by date; the user can filter them.
class TbolGJ : public TbolWithFilter {
public:
    TbolGJ()
        : TbolWithFilter(QStringLiteral("TbolGJ"), QStringLiteral("Select * from GJ"),
                         QStringLiteral("Date_")) {}
};

#pragma once

#include "framework/BusinessObjectList.h"

// The customers by name; the user can filter them.
class TbolCustAcct : public TbolWithFilter {
public:
    TbolCustAcct()
        : TbolWithFilter(QStringLiteral("TbolCustAcct"), QStringLiteral("Select * from CustAcct"),
                         QStringLiteral("Name")) {}
};

// The vendors by name; the user can filter them.
class TbolVendAcct : public TbolWithFilter {
public:
    TbolVendAcct()
        : TbolWithFilter(QStringLiteral("TbolVendAcct"), QStringLiteral("Select * From VendAcct"),
                         QStringLiteral("Name")) {}
};

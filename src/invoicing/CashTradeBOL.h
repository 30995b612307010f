#pragma once

#include "framework/BusinessObjectList.h"

// The cash sales and cash purchases by date; the user can filter them.
class TbolCashSales : public TbolWithFilter {
public:
    TbolCashSales()
        : TbolWithFilter(QStringLiteral("TbolCashSales"), QStringLiteral("Select * from CashSales"),
                         QStringLiteral("Date_, Id")) {}
};

class TbolCashPurc : public TbolWithFilter {
public:
    TbolCashPurc()
        : TbolWithFilter(QStringLiteral("TbolCashPurc"), QStringLiteral("Select * from CashPurc"),
                         QStringLiteral("Date_, Id")) {}
};

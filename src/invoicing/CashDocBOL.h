#pragma once

#include "framework/BusinessObjectList.h"

// The receipts by date; the user can filter them.
class TbolCashReceipt : public TbolWithFilter {
public:
    TbolCashReceipt()
        : TbolWithFilter(QStringLiteral("TbolCashReceipt"),
                         QStringLiteral("Select * from CashReceipt"), QStringLiteral("Date_, Id")) {}
};

// The disbursements by date; the user can filter them.
class TbolCashDisburse : public TbolWithFilter {
public:
    TbolCashDisburse()
        : TbolWithFilter(QStringLiteral("TbolCashDisburse"),
                         QStringLiteral("Select * from CashDisburse"),
                         QStringLiteral("Date_, Id")) {}
};

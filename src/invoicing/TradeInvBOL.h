#pragma once

#include "framework/BusinessObjectList.h"

// The invoices entered as such (opening-balance invoices, Kind 1, are left
// out) by date, with what is still due; the user can filter them.
class TbolSalesInv : public TbolWithFilter {
public:
    TbolSalesInv()
        : TbolWithFilter(QStringLiteral("TbolSalesInv"),
                         QStringLiteral("Select SalesInv.*, Total - AmountPaid - Discount as "
                                        "AmountDue From SalesInv Where Kind = 0"),
                         QStringLiteral("Date_, Id")) {}

    // Over the customer's credit limit the user is asked whether to go on.
    void SaveCurrent() override;
};

class TbolPurcInv : public TbolWithFilter {
public:
    TbolPurcInv()
        : TbolWithFilter(QStringLiteral("TbolPurcInv"),
                         QStringLiteral("Select PurcInv.*, Total - AmountPaid - Discount as "
                                        "AmountDue From PurcInv Where Kind = 0"),
                         QStringLiteral("Date_, Id")) {}
};

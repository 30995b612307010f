/*
 * Lists the rows of table PaymentMethod for browsing, by its Name column, under the list name
 * TbolPaymentMethod.
 */
#pragma once

#include "framework/BusinessObjectList.h"

// The payment methods, by name.
class TbolPaymentMethod : public TBusinessObjectList {
public:
    TbolPaymentMethod()
        : TBusinessObjectList(QStringLiteral("TbolPaymentMethod"),
                              QStringLiteral("Select * From PaymentMethod"), QStringLiteral("Name")) {}
};

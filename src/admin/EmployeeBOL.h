/*
 * Lists every Employee row, with Name given to the base list as its ordering field.
 */
#pragma once

#include "framework/BusinessObjectList.h"

// The employees, by name.
class TbolEmployee : public TBusinessObjectList {
public:
    TbolEmployee()
        : TBusinessObjectList(QStringLiteral("TbolEmployee"), QStringLiteral("Select * from Employee"),
                              QStringLiteral("Name")) {}
};

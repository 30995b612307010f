#pragma once

#include "framework/SingleRecordBusinessObject.h"

// The preferences: posting accounts, the defaults of new items, customers and
// vendors, and the behaviour switches; the single row of table Preference.
// A save re-reads the shared preference row and points the customer price
// lookup at the chosen price table.
class TboPreference : public TSingleRecordBusinessObject {
public:
    TboPreference();
};

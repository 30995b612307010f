#pragma once

#include "framework/SingleRecordBusinessObject.h"

// The freeze date, the dates of protection categories A, B and C, and the
// category of each document kind (1 = A, 2 = B, 3 = C, anything else none):
// the single row of table Protect. Once a save commits, dmApp's shared
// Protect row is re-read, so GetFreezeDate and GetProtectionDate answer what
// was saved.
class TboProtect : public TSingleRecordBusinessObject {
public:
    TboProtect();

    // The document kinds that carry a protection category, by item name: the
    // registered document families, each with its column in Protect.
    static QStringList DocumentColumns();
};

#pragma once

#include "framework/SingleRecordBusinessObject.h"

// The company's own name, addresses and tax registration: the single row of
// table Company.
class TboCompany : public TSingleRecordBusinessObject {
public:
    TboCompany();
};

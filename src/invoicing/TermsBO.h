#pragma once

#include "framework/BusinessObject.h"

// Payment terms: how due dates and early-payment discount dates follow from a
// document's date.
class TboTerms : public TBusinessObject {
public:
    TboTerms();

protected:
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;
};

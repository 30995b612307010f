#pragma once

#include "framework/BusinessObject.h"
#include "framework/TableSql.h"

// A payment method and the ledger account that payments made this way post to.
class TboPaymentMethod : public TBusinessObject {
public:
    TboPaymentMethod();

protected:
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    TableSql sql_;
};

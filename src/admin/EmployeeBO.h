#pragma once

#include "framework/BusinessObject.h"
#include "framework/TableSql.h"

// An employee: the sales representative of customers and sales documents.
class TboEmployee : public TBusinessObject {
public:
    TboEmployee();

protected:
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    TableSql sql_;
};

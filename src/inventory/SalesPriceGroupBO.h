#pragma once

#include "framework/BusinessObject.h"
#include "framework/BusinessObjectList.h"
#include "framework/TableSql.h"

// A price group: customers in it (CustAcct.PriceGroupId) buy at the prices
// the price tables give the group. A group that customers or price rows
// still name cannot be deleted.
class TboSalesPriceGroup : public TBusinessObject {
public:
    TboSalesPriceGroup();

protected:
    void LoadRecord(int id) override;
    void DoPost() override;
    void BeforeDeleteRecord() override;
    void DeleteRecord() override;

private:
    TableSql sql_;
};

// The price groups by name.
class TbolSalesPriceGroup : public TBusinessObjectList {
public:
    TbolSalesPriceGroup()
        : TBusinessObjectList(QStringLiteral("TbolSalesPriceGroup"),
                              QStringLiteral("Select * from SalesPriceGroup"),
                              QStringLiteral("Name")) {}
};

#pragma once

#include "framework/BusinessObjectList.h"
#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "framework/WhereDef.h"

#include <memory>

// A price table: its name and description (SalesPriceTable) and its rows,
// kept in the table "SalesPrice" followed by its Id: from MinQty on, the
// item costs Price for customers of the price group. The data file has a
// fixed set of price tables: none is added or deleted here.
//
// A row is keyed by item, group and minimum quantity; a changed key updates
// the stored row found by its old one. Refused, before anything is written:
// a minimum quantity or a price below zero, a row without item or group,
// and two rows on the same item, group and quantity.
class TboSalesPrice : public TCompositeBusinessObject {
public:
    TboSalesPrice();

    QString Caption() const override { return QStringLiteral("Price Table"); }

    // "SalesPrice" + Id of the loaded price table.
    const QString& RowTable() const { return rowTable_; }
    // The first row (in display order) whose item name begins with text,
    // ignoring case, becomes current; no match or an empty text leaves the
    // current row.
    void FindItemRow(const QString& text);

    // A price table is never added: silently nothing.
    void StartAppend() override;

    // The filter of the rows a load reads (over the fields of the query type
    // "TboSalesPrice"), with the saved "Default" filter when there is one;
    // read from the data file on first use. After a change, load again.
    TWhereDef& Filter();

protected:
    void LoadRecord(int id) override;
    void ValidateRules() override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    void writeRows();

    TableSql header_;
    QString rowTable_;
    std::unique_ptr<TWhereDef> filter_;
};

// The price tables.
class TbolSalesPrice : public TBusinessObjectList {
public:
    TbolSalesPrice()
        : TBusinessObjectList(QStringLiteral("TbolSalesPrice"),
                              QStringLiteral("Select * From SalesPriceTable"),
                              QStringLiteral("Id")) {}
};

#pragma once

#include "invoicing/CreditInvBO.h"
#include "orders/LineNumbers.h"

struct TSettledRows;

// What a customer ordered: a priced document with terms that posts nothing.
// Delivery orders ship its lines (QtyShipped, through their settlement of
// the order lines); Shipped is "T" when every quantity line is shipped in
// full. An order whose lines are shipped or named by a delivery order is not
// deleted, nor are those lines.
class TboSalesOrder : public TboCreditInv {
public:
    TboSalesOrder();

    // The order lines as the deliveries settle them: QtyShipped against Qty.
    static const TSettledRows& ShippedLines();

protected:
    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void LineNewRecord(DataSet& line) override;
    void RefreshBuffers() override;
    void StampForSave() override;
    void BuildPosting() override;
    void BeforeDeleteRecord() override;
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    // The refusal of deleting order line lineNo (0: any line), or empty.
    QString lineInUse(int lineNo, bool shipped);
    void checkDeliveredLines(int id);

    TLineNumberMark lineNumbers_;
    TableSql header_, lines_;
};

#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/Settlement.h"
#include "orders/LineNumbers.h"

// Ships lines of one sales order: each line names the order line it ships
// (OrderLineNo_, at most once) and its quantity. Saves, edits and deletes
// keep the order lines' QtyShipped and the order's Shipped flag in step
// through the settlement of the order lines, in the delivery's own
// transaction, so two deliveries of the last units of a line never ship more
// than was ordered. It moves no stock and posts nothing.
class TboDeliveryOrder : public TCompositeBusinessObject {
public:
    TboDeliveryOrder();

    // Starts a new delivery of everything still open on the order: its
    // customer and addresses, and one line per open quantity line. Returns
    // the number of lines (0: nothing left to ship).
    int NewFromOrder(int salesOrderId);
    // The quantity of the line that ships order line orderLineNo; false
    // when no line ships it.
    bool SetQty(int orderLineNo, double qty);

protected:
    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table);
    void RefreshBuffers() override;
    void StampForSave() override;
    void ValidateRules() override;
    void BuildPosting() override;
    void BuildDeletion() override;
    void LoadRecord(int id) override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    TSettlement::TakeOf take();

    TSettlement settlement_;
    TLineNumberMark lineNumbers_;
    TableSql header_, lines_;
};

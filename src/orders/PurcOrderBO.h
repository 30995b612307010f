#pragma once

#include "orders/OrderDocBO.h"

// What was ordered from a vendor, priced at the items' cost. Goods received
// notes settle its lines' QtyReceived (goods beyond the order are taken in
// and the line counts as received) and purchase invoices bill them
// (TboOrderDoc).
class TboPurcOrder : public TboOrderDoc {
public:
    TboPurcOrder();

    // The order lines as the goods received notes settle them.
    static const TSettledRows& ReceivedLines() { return NoteRows(true); }

protected:
    void TableNewRecord(DataSet& table) override;
};

#pragma once

#include "framework/BusinessObjectList.h"

#include <vector>

namespace db {
class Database;
}

// The lists of quotations, orders and their notes, each filterable by the
// user. The order lists add, per order, its status (OrderStatus: 0 open,
// 1 partly delivered or received, 2 delivered or received, 3 closed, named
// in StatusName) and its open quantity (OpenQty: what its quantity lines
// still have to bill, ordered less invoiced; none once it is closed).

class TbolQuote : public TbolWithFilter {
public:
    TbolQuote();
};

class TbolSalesOrder : public TbolWithFilter {
public:
    TbolSalesOrder();
};

class TbolPurcOrder : public TbolWithFilter {
public:
    TbolPurcOrder();
};

class TbolDeliveryOrder : public TbolWithFilter {
public:
    TbolDeliveryOrder();
};

class TbolGRN : public TbolWithFilter {
public:
    TbolGRN();
};

// A quantity line of an order with what is left to bill of it.
struct TOpenOrderLine {
    int lineNo = 0;
    QString itemName;
    QString description;
    double ordered = 0;
    double invoiced = 0;
    // What may be billed (a purchase line: also what was received beyond
    // it) less what was.
    double open = 0;
};

namespace OrderLists {
// The quantity lines of an order that still have something to bill, in the
// order's line order.
std::vector<TOpenOrderLine> OpenLines(bool purchase, int orderId);
// The select of an order list over `table` (SalesOrder, PurcOrder).
QString OrderListSql(bool purchase);
// Adds the status names and the status filter to a data file made before
// the lists had them.
void UpgradeDataFile(db::Database& db);
} // namespace OrderLists

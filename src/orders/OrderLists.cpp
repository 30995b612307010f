/*
 * Builds the list selects for quotations, sales and purchase orders, delivery orders and goods
 * received notes, and reads the lines of an order that are still to be billed. The sales and
 * purchase order lists share one select generator that derives each order's status code and open
 * quantity. Their status names come from per-side status tables. UpgradeDataFile creates and fills
 * those tables, together with the filter definitions that expose OrderStatus and OpenQty, and it
 * is registered with the application's layout upgrades when this file is initialized.
 */
#include "orders/OrderLists.h"

#include "core/db/Database.h"
#include "core/db/Row.h"
#include "core/db/RunInTransaction.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

namespace {

// Every order shows its status and what is left to bill of it; the derived
// table lets the filter read both as columns.
QString orderListSql(bool purchase) {
    // %1 is the order table, which is also the prefix of its Status and Line tables. %2 is the
    // line column counting what was shipped or received. %3 is the header flag that gives status
    // 2.
    const QString table = purchase ? QStringLiteral("PurcOrder") : QStringLiteral("SalesOrder");
    const QString settled = purchase ? QStringLiteral("QtyReceived") : QStringLiteral("QtyShipped");
    const QString flag = purchase ? QStringLiteral("Received") : QStringLiteral("Shipped");
    return QStringLiteral(
               "Select %1.*, (Select Name From %1Status s Where s.Status = %1.OrderStatus) as "
               "StatusName From (Select o.*, case when o.IsClosed = 'T' then 3 when o.%3 = 'T' "
               "then 2 when exists (Select 1 From %1Line l Where l.MasterId = o.Id and l.Kind "
               "between 0 and 3 and coalesce(l.%2, 0) > 0) then 1 else 0 end as OrderStatus, "
               "case when o.IsClosed = 'T' then 0 else (Select "
               "coalesce(sum(maxvalue(coalesce(l.Qty, "
               "0) - coalesce(l.QtyInvoiced, 0), 0)), 0) From %1Line l Where l.MasterId = o.Id and "
               "l.Kind between 0 and 3) end as OpenQty From %1 o) %1")
        .arg(table, settled, flag);
}

} // namespace

QString OrderLists::OrderListSql(bool purchase) {
    return orderListSql(purchase);
}

// A purchase line may be billed for what was received beyond its quantity, so its base is the
// larger of Qty and QtyReceived; a sales line's base is Qty. Purchase example: Qty 10, received
// 12, invoiced 10 gives Open_ 2. Remainders of 0.005 or less are dropped as float residue, and
// Open_ uses the same expression as the filter.
std::vector<TOpenOrderLine> OrderLists::OpenLines(bool purchase, int orderId) {
    const QString table =
        purchase ? QStringLiteral("PurcOrderLine") : QStringLiteral("SalesOrderLine");
    const QString billable =
        purchase ? QStringLiteral("maxvalue(coalesce(l.Qty, 0), coalesce(l.QtyReceived, 0))")
                 : QStringLiteral("coalesce(l.Qty, 0)");
    std::vector<TOpenOrderLine> lines;
    // The left join keeps lines without an item; their null Name becomes an empty string.
    for (const db::Row& r : db::selectRows(
             dmApp->Db(), dmApp->Tr(),
             QStringLiteral("select l.LineNo_, i.Name, l.Description, coalesce(l.Qty, 0) as Qty, "
                            "coalesce(l.QtyInvoiced, 0) as Invoiced, %1 - coalesce(l.QtyInvoiced, "
                            "0) as Open_ from %2 l left join ItemAcct i on i.Id = l.ItemId where "
                            "l.MasterId = :Id and l.Kind between 0 and 3 and %1 - "
                            "coalesce(l.QtyInvoiced, 0) > 0.005 order by l.Pos, l.LineNo_")
                 .arg(billable, table),
             {{QStringLiteral("Id"), orderId}})) {
        TOpenOrderLine l;
        l.lineNo = r.value(u"LineNo_").toInt();
        l.itemName = r.value(u"Name").toString().trimmed();
        l.description = r.value(u"Description").toString();
        l.ordered = r.value(u"Qty").toDouble();
        l.invoiced = r.value(u"Invoiced").toDouble();
        l.open = r.value(u"Open_").toDouble();
        lines.push_back(l);
    }
    return lines;
}

TbolQuote::TbolQuote()
    : TbolWithFilter(QStringLiteral("TbolQuote"), QStringLiteral("Select * from Quote"),
                     QStringLiteral("Date_, Id")) {}

TbolSalesOrder::TbolSalesOrder()
    : TbolWithFilter(QStringLiteral("TbolSalesOrder"), orderListSql(false),
                     QStringLiteral("Date_, Id")) {}

TbolPurcOrder::TbolPurcOrder()
    : TbolWithFilter(QStringLiteral("TbolPurcOrder"), orderListSql(true),
                     QStringLiteral("Date_, Id")) {}

// The outer joins keep notes that have no order or whose status has no name row, and the qualified
// sort columns bind Date_ and Id to the note rather than to the joined table.
TbolDeliveryOrder::TbolDeliveryOrder()
    : TbolWithFilter(
          QStringLiteral("TbolDeliveryOrder"),
          QStringLiteral("Select DeliveryOrder.Id, DeliveryOrder.Version, DeliveryOrder.Ref, "
                         "SalesOrder.Ref as SalesOrderRef, DeliveryOrder.Date_, "
                         "DeliveryOrder.Customer, DeliveryOrder.Status, DeliveryOrderStatus.Name "
                         "as StatusName, DeliveryOrder.IsClosed From DeliveryOrder Left Outer Join "
                         "SalesOrder On SalesOrder.Id = DeliveryOrder.SalesOrderId Left Outer Join "
                         "DeliveryOrderStatus On DeliveryOrderStatus.Status = "
                         "DeliveryOrder.Status"),
          QStringLiteral("DeliveryOrder.Date_, DeliveryOrder.Id")) {}

TbolGRN::TbolGRN()
    : TbolWithFilter(QStringLiteral("TbolGRN"),
                     QStringLiteral("Select GRN.Id, GRN.Version, GRN.Ref, PurcOrder.Ref as "
                                    "PurcOrderRef, GRN.Date_, GRN.Vendor, GRN.Status, "
                                    "GRNStatus.Name as StatusName, GRN.IsClosed From GRN Left "
                                    "Outer Join PurcOrder On PurcOrder.Id = GRN.PurcOrderId Left "
                                    "Outer Join GRNStatus On GRNStatus.Status = GRN.Status"),
                     QStringLiteral("GRN.Date_, GRN.Id")) {}

namespace {

// Runs once while this file's statics are initialized, adding UpgradeDataFile to the application's
// layout upgrades.
const bool registered = [] {
    TdmApp::AddLayoutUpgrade(&OrderLists::UpgradeDataFile);
    return true;
}();

// Looks the name up in Firebird's rdb$relations, in a transaction of its own. The name is
// upper-cased because unquoted identifiers are stored that way, so SalesOrder is matched as
// SALESORDER.
bool hasTable(db::Database& db, const QString& table) {
    bool has = false;
    db::RunInTransaction(db, [&](db::Transaction& tr) {
        has = !db::selectRows(db, tr,
                              QStringLiteral("select 1 from rdb$relations where "
                                             "rdb$relation_name = :Name"),
                              {{QStringLiteral("Name"), table.toUpper()}})
                   .isEmpty();
    });
    return has;
}

} // namespace

// A side is skipped only when its status table exists and its OrderStatus filter field is already
// defined. Otherwise every step runs again, and update or insert ... matching makes a rerun
// overwrite rows instead of duplicating them.
void OrderLists::UpgradeDataFile(db::Database& db) {
    // Files made before the orders' tables have none of this to show.
    if (!hasTable(db, QStringLiteral("SalesOrder")))
        return;
    struct Names {
        const char* table;
        const char* queryType;
        const char* partly;
        const char* done;
        int pos;
    };
    for (const Names& n :
         {Names{"SalesOrderStatus", "TbolSalesOrder", "Partly Delivered", "Delivered", 9},
          Names{"PurcOrderStatus", "TbolPurcOrder", "Partly Received", "Received", 8}}) {
        const QString table = QLatin1String(n.table);
        const bool had = hasTable(db, table);
        bool filtered = false;
        db::RunInTransaction(db, [&](db::Transaction& tr) {
            filtered = !db::selectRows(db, tr,
                                       QStringLiteral("select 1 from QueryDefField where QueryType "
                                                      "= :QueryType and FieldName = 'OrderStatus'"),
                                       {{QStringLiteral("QueryType"), QLatin1String(n.queryType)}})
                            .isEmpty();
        });
        if (had && filtered)
            continue;
        // The table is created in a transaction of its own, ahead of the one that fills it.
        if (!had)
            db::RunInTransaction(db, [&](db::Transaction& tr) {
                db::exec(db, tr,
                         QStringLiteral("create table %1 (Status smallint not null, Name "
                                        "varchar(30), constraint PK_%1 primary key (Status))")
                             .arg(table));
            });
        db::RunInTransaction(db, [&](db::Transaction& tr) {
            // The list index is the status code, so these names line up with orderListSql's
            // OrderStatus values, from 0 Open up to 3 Closed.
            const QStringList names{QStringLiteral("Open"), QLatin1String(n.partly),
                                    QLatin1String(n.done), QStringLiteral("Closed")};
            for (int status = 0; status < names.size(); ++status)
                db::exec(
                    db, tr,
                    QStringLiteral("update or insert into %1 (Status, Name) values (:Status, "
                                   ":Name) matching (Status)")
                        .arg(table),
                    {{QStringLiteral("Status"), status}, {QStringLiteral("Name"), names[status]}});
            // Both QueryDefField rows bind QueryType and Pos from this map. OpenQty takes the slot
            // right after OrderStatus, for example positions 9 and 10 on the sales side.
            const QVariantMap type{{QStringLiteral("QueryType"), QLatin1String(n.queryType)},
                                   {QStringLiteral("Pos"), n.pos}};
            const QVariantMap lookup{{QStringLiteral("QueryType"), QLatin1String(n.queryType)},
                                     {QStringLiteral("Table"), table}};
            db::exec(db, tr,
                     QStringLiteral("update or insert into QueryDefField (QueryType, FieldName, "
                                    "FieldType, DisplayName, SelectableInWhere, Pos) values "
                                    "(:QueryType, 'OrderStatus', 9, 'Status', 'T', :Pos) matching "
                                    "(QueryType, FieldName)"),
                     type);
            // The lookup shows OrderStatus through the status table's Name, keyed and sorted by
            // Status.
            db::exec(db, tr,
                     QStringLiteral("update or insert into QueryDefLookup (QueryType, FieldName, "
                                    "LookupTable, LookupField, DisplayField, OrderStr, WhereStr) "
                                    "values (:QueryType, 'OrderStatus', :Table, 'Status', 'Name', "
                                    "'Status', '') matching (QueryType, FieldName)"),
                     lookup);
            db::exec(db, tr,
                     QStringLiteral("update or insert into QueryDefField (QueryType, FieldName, "
                                    "FieldType, DisplayName, SelectableInWhere, Pos) values "
                                    "(:QueryType, 'OpenQty', 5, 'Open Qty', 'T', :Pos + 1) "
                                    "matching (QueryType, FieldName)"),
                     type);
        });
    }
}

#include "orders/Registration.h"

#include "framework/DocumentFamily.h"
#include "framework/Repository.h"
#include "invoicing/Registration.h"
#include "orders/DeliveryOrderBO.h"
#include "orders/SalesOrderBO.h"

void RegisterOrderFamilies(TdmContext* context) {
    RegisterInvoicingFamilies(context);
    const QString custAcct = QStringLiteral("CustAcct");
    DocumentFamilies::Register(
        {.name = QStringLiteral("SalesOrder"),
         .sourceKind = SourceKind::SalesOrder,
         .code = QStringLiteral("SO"),
         .caption = QStringLiteral("Sales Order"),
         .plural = QStringLiteral("Sales Orders"),
         .table = QStringLiteral("SalesOrder"),
         .lineTables = {{QStringLiteral("SalesOrderLine"), QStringLiteral("Sales Order Lines")}},
         .references = {{QStringLiteral("SalesOrder"), QStringLiteral("CustAcctId"), custAcct}},
         .makeDocument = [] { return std::make_unique<TboSalesOrder>(); }},
        context);
    DocumentFamilies::Register(
        {.name = QStringLiteral("DeliveryOrder"),
         .sourceKind = SourceKind::DeliveryOrder,
         .code = QStringLiteral("DO"),
         .caption = QStringLiteral("Delivery Order"),
         .plural = QStringLiteral("Delivery Orders"),
         .table = QStringLiteral("DeliveryOrder"),
         .lineTables = {{QStringLiteral("DeliveryOrderLine"),
                         QStringLiteral("Delivery Order Lines")}},
         .references = {{QStringLiteral("DeliveryOrder"), QStringLiteral("CustAcctId"), custAcct}},
         .makeDocument = [] { return std::make_unique<TboDeliveryOrder>(); }},
        context);
}

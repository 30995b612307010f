/*
 * Defines the delivery order as a sales-side TboOrderNote. deliverySide names its table, captions,
 * the customer and sales order fields, the sales invoice table and its source kind. The
 * constructor adds the delivery's own header fields before the statements and buffers are set up.
 */
#include "orders/DeliveryOrderBO.h"

#include "core/SourceKinds.h"

namespace {
NoteSide deliverySide() {
    NoteSide s;
    s.table = QStringLiteral("DeliveryOrder");
    s.caption = QStringLiteral("Delivery Order");
    s.refLabel = QStringLiteral("DO No");
    s.partyField = QStringLiteral("CustAcctId");
    s.partyLabel = QStringLiteral("Customer");
    s.printedName = QStringLiteral("Customer");
    s.orderField = QStringLiteral("SalesOrderId");
    s.orderLabel = QStringLiteral("Sales Order");
    s.orderTable = QStringLiteral("SalesOrder");
    s.orderCaption = QStringLiteral("sales order");
    s.verb = QStringLiteral("shipped");
    // BillTo and YourRef in this list match header fields that the constructor adds below; the
    // goods received note's list has neither.
    s.copied = {QStringLiteral("Customer"), QStringLiteral("BillTo"), QStringLiteral("ShipTo"),
                QStringLiteral("ShipDate"), QStringLiteral("YourRef"), QStringLiteral("Via"),
                QStringLiteral("Field1"),   QStringLiteral("Field2"),  QStringLiteral("Field3"),
                QStringLiteral("Field4"),   QStringLiteral("Field5")};
    s.invoiceTable = QStringLiteral("SalesInv");
    s.sourceKind = SourceKind::DeliveryOrder;
    return s;
}
} // namespace

TboDeliveryOrder::TboDeliveryOrder() : TboOrderNote(QStringLiteral("TboDeliveryOrder"), deliverySide()) {
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("Attn"), FieldType::String, 50));
    t.AddField(FieldDef(QStringLiteral("BillTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Bill To")));
    t.AddField(FieldDef(QStringLiteral("YourRef"), FieldType::String, 20));
    // These two calls come last, once the table holds every field it will have.
    DeclareStatements();
    OpenBuffers();
}

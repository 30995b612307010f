/*
 * Defines the goods received note as the purchase-side TboOrderNote. receiptSide names its table,
 * captions, the vendor and purchase order fields, the purchase invoice table and its source kind.
 * The constructor adds RemitTo before setting up statements and buffers.
 */
#include "orders/GRNBO.h"

#include "core/SourceKinds.h"

namespace {
NoteSide receiptSide() {
    NoteSide s;
    s.table = QStringLiteral("GRN");
    s.caption = QStringLiteral("Goods Received Note");
    s.refLabel = QStringLiteral("GRN No");
    s.partyField = QStringLiteral("VendAcctId");
    s.partyLabel = QStringLiteral("Vendor");
    s.printedName = QStringLiteral("Vendor");
    s.orderField = QStringLiteral("PurcOrderId");
    s.orderLabel = QStringLiteral("Purc Order");
    s.orderTable = QStringLiteral("PurcOrder");
    s.orderCaption = QStringLiteral("purchase order");
    s.verb = QStringLiteral("received");
    // RemitTo stands where the delivery order's list has BillTo, and there is no YourRef.
    s.copied = {QStringLiteral("Vendor"), QStringLiteral("RemitTo"), QStringLiteral("ShipTo"),
                QStringLiteral("ShipDate"), QStringLiteral("Via"),   QStringLiteral("Field1"),
                QStringLiteral("Field2"),   QStringLiteral("Field3"), QStringLiteral("Field4"),
                QStringLiteral("Field5")};
    s.invoiceTable = QStringLiteral("PurcInv");
    s.sourceKind = SourceKind::GoodsReceivedNote;
    // Unlike the delivery order's side, this one is marked purchase.
    s.purchase = true;
    return s;
}
} // namespace

TboGRN::TboGRN() : TboOrderNote(QStringLiteral("TboGRN"), receiptSide()) {
    Table.AddField(FieldDef(QStringLiteral("RemitTo"), FieldType::String, 150)
                       .setDisplayLabel(QStringLiteral("Remit To")));
    DeclareStatements();
    OpenBuffers();
}

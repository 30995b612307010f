/*
 * Sets up the purchase order. The purchase OrderSide names its tables, fields and wording:
 * QtyReceived is settled by GRN notes under PurcOrderId, and bills go to PurcInv. The constructor
 * adds the vendor's tax registration and remit-to fields before it declares the statements and
 * opens the buffers.
 */
#include "orders/PurcOrderBO.h"

#include "core/SourceKinds.h"

namespace {
OrderSide purchaseSide() {
    OrderSide s;
    s.table = QStringLiteral("PurcOrder");
    s.caption = QStringLiteral("Purchase Order");
    s.partyField = QStringLiteral("VendAcctId");
    s.partyTable = QStringLiteral("VendAcct");
    s.printedName = QStringLiteral("Vendor");
    s.settled = QStringLiteral("QtyReceived");
    s.settledLabel = QStringLiteral("Received");
    s.flag = QStringLiteral("Received");
    s.verb = QStringLiteral("received");
    s.noteTable = QStringLiteral("GRN");
    s.noteOrderField = QStringLiteral("PurcOrderId");
    s.noteCaption = QStringLiteral("goods received note");
    s.invoiceTable = QStringLiteral("PurcInv");
    s.sourceKind = SourceKind::PurchaseOrder;
    s.purchase = true;
    return s;
}
} // namespace

TboPurcOrder::TboPurcOrder() : TboOrderDoc(QStringLiteral("TboPurcOrder"), purchaseSide()) {
    PriceSide = PurchaseSide;
    DataSet& t = Table;
    t.AddField(FieldDef(QStringLiteral("TaxRegistrationNo"), FieldType::String, 30)
                   .setDisplayLabel(QStringLiteral("Tax Reg. No")));
    t.AddField(FieldDef(QStringLiteral("RemitTo"), FieldType::String, 150)
                   .setDisplayLabel(QStringLiteral("Remit To")));
    // The statements are declared only after the extra fields exist, and the buffers are opened
    // last.
    DeclareStatements();
    OpenBuffers();
}

// Goods go to the company unless the order says otherwise.
void TboPurcOrder::TableNewRecord(DataSet& t) {
    TboOrderDoc::TableNewRecord(t);
    // Within the loading bracket the default ShipTo is set while Loading() holds. The address is
    // the ShipToAddress of the Company row with Id 1.
    LoadingBracket loading(*this);
    t.FieldByName(QStringLiteral("ShipTo"))
        .setValue(LookupRow(QStringLiteral("Company"), QStringLiteral("ShipToAddress"), 1)
                      .value(u"ShipToAddress"));
}

/*
 * Makes an invoice or sales order from a stored quotation, order or note by reading the source
 * straight from the database into a new business object record. CanConvert holds the allowed
 * pairs. FillConversion checks the pair and the source, then copies the party and header fields,
 * then the lines with what is left to bill. It finishes with the numbering, the source link and a
 * sales order's remaining deposit. ConvertDocument creates the target through its document family,
 * fills it and saves it. For a note, the header and lines come from the order it names, with
 * quantities taken from the note.
 */
#include "orders/OrderConversion.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/db/Row.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"
#include "invoicing/InvoiceBO.h"
#include "invoicing/OrderBilling.h"

#include <QHash>

namespace {

bool isNote(int kind) {
    return kind == SourceKind::DeliveryOrder || kind == SourceKind::GoodsReceivedNote;
}
bool isOrder(int kind) {
    return kind == SourceKind::SalesOrder || kind == SourceKind::PurchaseOrder;
}

// An empty Row stands for a missing record; callers test isEmpty.
db::Row rowOf(const QString& table, int id) {
    const QVector<db::Row> rows =
        db::selectRows(dmApp->Db(), dmApp->Tr(),
                       QStringLiteral("select * from %1 where Id = :Id").arg(table),
                       {{QStringLiteral("Id"), id}});
    return rows.isEmpty() ? db::Row() : rows.first();
}

// Names missing from the source row or from the target table are skipped, so one list serves both
// sales and purchase documents.
void copyFields(DataSet& t, const db::Row& row, const QStringList& fields) {
    for (const QString& f : fields)
        if (row.contains(f))
            if (const auto field = t.FindField(f))
                field->setValueForce(row.value(f));
}

const QStringList kCustomFields{QStringLiteral("Field1"), QStringLiteral("Field2"),
                                QStringLiteral("Field3"), QStringLiteral("Field4"),
                                QStringLiteral("Field5")};

} // namespace

// Any kind not listed converts into nothing.
bool CanConvert(int sourceKind, int targetKind) {
    using namespace SourceKind;
    switch (sourceKind) {
    case SalesQuotation:
        return targetKind == SalesOrder || targetKind == SalesInvoice;
    case SalesOrder:
    case DeliveryOrder:
        return targetKind == SalesInvoice;
    case PurchaseOrder:
    case GoodsReceivedNote:
        return targetKind == PurchaseInvoice;
    default:
        return false;
    }
}

void FillConversion(TboInvoice& target, const TConversionRequest& r) {
    const TDocumentFamily* family = DocumentFamilies::OfKind(r.sourceKind);
    if (!family || !CanConvert(r.sourceKind, r.targetKind))
        throw Exception(QStringLiteral("A %1 cannot be converted into a %2!")
                            .arg(SourceKind::LongName(r.sourceKind),
                                 SourceKind::LongName(r.targetKind)));
    const db::Row source = rowOf(family->table, r.sourceId);
    if (source.isEmpty())
        throw ERecordNotFound(QStringLiteral("No record found!"));
    const QString sourceRef = source.value(u"Ref").toString().trimmed();
    if (source.value(u"IsClosed").toString() == QLatin1String("T"))
        throw Exception(QStringLiteral("%1 %2 is closed: it has been converted already or was "
                                       "closed by hand!")
                            .arg(family->caption, sourceRef));
    const bool purchase = r.targetKind == SourceKind::PurchaseInvoice;

    // The header fields come from the quotation or the order; a note adds
    // where its goods went.
    db::Row header = source;
    int orderId = 0;
    // A note's header comes from its order. SalesOrderId or PurcOrderId must name a stored order;
    // 0 or a missing order is refused.
    if (isNote(r.sourceKind)) {
        const QString orderField = purchase ? QStringLiteral("PurcOrderId") : QStringLiteral("SalesOrderId");
        orderId = source.value(orderField).toInt();
        header = orderId ? rowOf(purchase ? QStringLiteral("PurcOrder") : QStringLiteral("SalesOrder"),
                                 orderId)
                         : db::Row();
        if (header.isEmpty())
            throw Exception(purchase ? QStringLiteral("Purchase order not assigned!")
                                     : QStringLiteral("Sales order not assigned!"));
    } else if (isOrder(r.sourceKind)) {
        orderId = r.sourceId;
    }
    const bool billsOrder = orderId != 0;
    // For a note, lines come from the order's line table, e.g. SalesOrderLine for a delivery
    // order. Otherwise they come from the source's own table.
    const QString lineTable = (isNote(r.sourceKind) ? (purchase ? QStringLiteral("PurcOrder")
                                                                : QStringLiteral("SalesOrder"))
                                                    : family->table) +
                              QStringLiteral("Line");

    target.StartAppend();
    target.SetConverting(true);
    DataSet& t = target.Table;
    const QString party = purchase ? QStringLiteral("VendAcctId") : QStringLiteral("CustAcctId");
    // The party is set alone before the other header fields, so the fields copied next replace
    // anything that setting it filled in.
    copyFields(t, header, {party});
    QStringList fields{QStringLiteral("TermsId"), QStringLiteral("TaxId"),
                       QStringLiteral("TaxAfterDisc"), QStringLiteral("SalesRepId"),
                       purchase ? QStringLiteral("Vendor") : QStringLiteral("Customer"),
                       purchase ? QStringLiteral("RemitTo") : QStringLiteral("BillTo"),
                       QStringLiteral("ShipTo"), QStringLiteral("ShipDate"), QStringLiteral("Via"),
                       QStringLiteral("FOB")};
    if (r.targetKind == SourceKind::SalesInvoice)
        fields << QStringLiteral("YourRef");
    copyFields(t, header, fields + kCustomFields);
    // Copied after the order's fields, so the note's own values win.
    if (isNote(r.sourceKind))
        copyFields(t, source,
                   {QStringLiteral("ShipTo"), QStringLiteral("ShipDate"), QStringLiteral("YourRef")});
    // TaxRate is copied after TaxId and the rest, so the stored rate stands over any rate they
    // bring with them.
    copyFields(t, header, {QStringLiteral("TaxRate")});

    // The lines, in order.
    QHash<int, double> noted;
    // noted maps each order line number to the quantity on the note; an order line not on the note
    // bills 0 below.
    if (isNote(r.sourceKind))
        for (const db::Row& n : db::selectRows(
                 dmApp->Db(), dmApp->Tr(),
                 QStringLiteral("select OrderLineNo_, Qty from %1Line where MasterId = :Id")
                     .arg(family->table),
                 {{QStringLiteral("Id"), r.sourceId}}))
            noted.insert(n.value(u"OrderLineNo_").toInt(), n.value(u"Qty").toDouble());
    // Only order lines track QtyInvoiced; a quotation's lines count as never billed.
    const QString billed = billsOrder ? QStringLiteral("coalesce(QtyInvoiced, 0)") : QStringLiteral("0");
    const QVector<db::Row> lines = db::selectRows(
        dmApp->Db(), dmApp->Tr(),
        QStringLiteral("select LineNo_, Kind, ItemId, Description, Qty, UnitPrice, Amount, "
                       "Taxable, TaxableTotal, %1 as Billed from %2 where MasterId = :Id order "
                       "by Pos, LineNo_")
            .arg(billed, lineTable),
        {{QStringLiteral("Id"), billsOrder ? orderId : r.sourceId}});
    // Counts lines that bill something: quantity lines above 0 and charges taken. An order left
    // with only other kinds is refused below.
    int billing = 0;
    DataSet& l = target.tblLine;
    for (const db::Row& line : lines) {
        const int kind = line.value(u"Kind").toInt();
        const int lineNo = line.value(u"LineNo_").toInt();
        const double done = line.value(u"Billed").toDouble();
        QVariant qty = line.value(u"Qty");
        // A quantity line bills what is left, never below 0: ordered 10 and invoiced 4 gives 6. A
        // note replaces that with its own quantity. A request's quantities give the named value,
        // or 0 for lines they leave out. Lines billing 0 are still appended.
        if (TboInvoice::IsPricedItemKind(kind) && billsOrder) {
            double q = std::max(0.0, qty.toDouble() - done);
            if (isNote(r.sourceKind))
                q = noted.value(lineNo, 0.0);
            else if (!r.quantities.empty())
                q = r.quantities.count(lineNo) ? r.quantities.at(lineNo) : 0.0;
            qty = q;
            if (q > 0)
                ++billing;
        } else if ((kind == 6 || kind == 7) && billsOrder) {
            // A charge goes on the first invoice only.
            if (done >= 0.5 || !TOrderBilling::Billed(kind, qty, line.value(u"Amount")).value_or(0))
                continue;
            ++billing;
        }
        l.Append();
        if (!line.value(u"ItemId").isNull())
            l.FieldByName(QStringLiteral("ItemId")).setValue(line.value(u"ItemId"));
        l.FieldByName(QStringLiteral("Kind")).setValueForce(kind);
        l.FieldByName(QStringLiteral("Description")).setValue(line.value(u"Description"));
        if (!line.value(u"Taxable").isNull())
            l.FieldByName(QStringLiteral("Taxable")).setValue(line.value(u"Taxable"));
        // The price before the quantity: the quantity forms the amount.
        if (!line.value(u"UnitPrice").isNull())
            l.FieldByName(QStringLiteral("UnitPrice")).setValue(line.value(u"UnitPrice"));
        if (!qty.isNull())
            l.FieldByName(QStringLiteral("Qty")).setValue(qty);
        // Quantity lines and kinds 4 and 5 take no stored Amount; every other kind copies it, and
        // tax lines copy their TaxableTotal too.
        if (!TboInvoice::IsPricedItemKind(kind) && kind != 4 && kind != 5) {
            l.FieldByName(QStringLiteral("Amount")).setValue(line.value(u"Amount"));
            if (TboInvoice::IsTaxLineKind(kind))
                l.FieldByName(QStringLiteral("TaxableTotal")).setValue(line.value(u"TaxableTotal"));
        }
        // This OrderId and OrderLineNo_ link is what the order's delete and item checks look up on
        // invoice lines.
        if (billsOrder && l.FindField(QStringLiteral("OrderId"))) {
            l.FieldByName(QStringLiteral("OrderId")).setValueForce(orderId);
            l.FieldByName(QStringLiteral("OrderLineNo_")).setValueForce(lineNo);
        }
        l.Post();
    }
    if (billsOrder && billing == 0)
        throw Exception(QStringLiteral("Nothing is left to invoice on %1 %2!")
                            .arg(family->caption.toLower(), sourceRef));
    target.Recalc();
    target.SetConverting(false);

    t.FieldByName(QStringLiteral("Ref")).setValue(r.ref.trimmed().isEmpty() ? QVariant() : QVariant(r.ref.trimmed()));
    // A null date means today, taken at the start of the day.
    t.FieldByName(QStringLiteral("Date_"))
        .setValue((r.date.isNull() ? QDate::currentDate() : r.date).startOfDay());
    if (const auto ourRef = t.FindField(QStringLiteral("OurRef")))
        ourRef->setValue(sourceRef);
    t.FieldByName(QStringLiteral("SourceKind")).setValueForce(r.sourceKind);
    t.FieldByName(QStringLiteral("SourceId")).setValueForce(r.sourceId);
    // A sales order's deposits go on the first invoice made from it.
    if (billsOrder && !purchase && t.FindField(QStringLiteral("Deposit"))) {
        const QVector<db::Row> taken = db::selectRows(
            dmApp->Db(), dmApp->Tr(),
            // From the order's invoice lines (by their OrderId index) to
            // their invoices: never a pass over every invoice.
            QStringLiteral("select coalesce(sum(i.Deposit), 0) as Taken from (select distinct "
                           "MasterId from SalesInvLine where OrderId = :Id) l join SalesInv i "
                           "on i.Id = l.MasterId"),
            {{QStringLiteral("Id"), orderId}});
        // The deposit left is the order's minus what its invoices already took, floored at 0. For
        // an order deposit of 100, taking 60 leaves 40 and taking 120 leaves 0. distinct MasterId
        // counts each invoice once, however many of its lines bill this order.
        const Money left = TboInvoice::MoneyOf(header.value(u"Deposit")) -
                           TboInvoice::MoneyOf(taken.first().value(u"Taken"));
        t.FieldByName(QStringLiteral("Deposit"))
            .setValueForce(TboInvoice::MoneyValue(left > Money() ? left : Money()));
    }
}

int ConvertDocument(const TConversionRequest& r) {
    const TDocumentFamily* family = DocumentFamilies::OfKind(r.targetKind);
    if (!family || !family->makeDocument)
        throw Exception(QStringLiteral("No document of kind %1!").arg(r.targetKind));
    std::unique_ptr<TBusinessObject> made = family->makeDocument();
    // Only a TboInvoice can be filled, so any other object is refused with the same message as a
    // missing family.
    auto* target = dynamic_cast<TboInvoice*>(made.get());
    if (!target)
        throw Exception(QStringLiteral("No document of kind %1!").arg(r.targetKind));
    FillConversion(*target, r);
    // FillConversion throws on every refusal before this save is reached.
    target->Save(true);
    return target->Table.FieldByName(QStringLiteral("Id")).asInteger();
}

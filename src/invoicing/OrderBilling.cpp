/*
 * Ties an invoice to the orders it bills. A layout upgrade adds the link columns and indexes to
 * both invoice tables. The constructor declares those fields plus Old copies on the lines, and
 * take turns each line into what it bills of one order line. BuildPosting and BuildDeletion hand
 * that take to the settlement, which settles or releases the named order lines.
 */
#include "invoicing/OrderBilling.h"

#include "core/Exceptions.h"
#include "core/db/LayoutChanges.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"
#include "invoicing/InvoiceBO.h"

namespace {
const QString kOrderId = QStringLiteral("OrderId");
const QString kOrderLineNo = QStringLiteral("OrderLineNo_");

// A data file made before invoices named what they bill gets the columns
// on opening; its invoices name nothing.
void addLinkColumns(db::Database& db) {
    // Runs for sales and purchase invoices alike: header columns naming the source, line columns
    // naming the order line, and indexes to find invoice lines by order and invoices by source. A
    // data file that already has them is left as it is.
    for (const QString& side : {QStringLiteral("SalesInv"), QStringLiteral("PurcInv")}) {
        db::AddColumnIfMissing(db, side, QStringLiteral("SourceKind"), QStringLiteral("smallint"));
        db::AddColumnIfMissing(db, side, QStringLiteral("SourceId"), QStringLiteral("integer"));
        db::AddColumnIfMissing(db, side + QStringLiteral("Line"), kOrderId,
                               QStringLiteral("integer"));
        db::AddColumnIfMissing(db, side + QStringLiteral("Line"), kOrderLineNo,
                               QStringLiteral("smallint"));
        db::AddIndexIfMissing(db, side + QStringLiteral("Line_OrderId"),
                              QStringLiteral("create index %1Line_OrderId on %1Line (OrderId)")
                                  .arg(side));
        db::AddIndexIfMissing(db, side + QStringLiteral("_Source"),
                              QStringLiteral("create index %1_Source on %1 (SourceId, SourceKind)")
                                  .arg(side));
    }
}
// The static initializer registers the upgrade once, when this unit is initialized.
const bool registered = [] {
    TdmApp::AddLayoutUpgrade(&addLinkColumns);
    return true;
}();

const TSettledRows& invoicedLinesOf(int kind) {
    const TDocumentFamily* family = DocumentFamilies::OfKind(kind);
    // A kind with no family, or whose family does not invoice by lines, cannot be settled here, so
    // the lookup throws rather than returning nothing.
    if (!family || !family->invoicedLines)
        throw Exception(QStringLiteral("Documents of kind %1 are not invoiced by lines!").arg(kind));
    return *family->invoicedLines;
}
} // namespace

TOrderBilling::TOrderBilling(TboInvoice& document, int orderKind)
    : document_(document), orderKind_(orderKind), link_(document),
      settlement_(document, invoicedLinesOf) {
    DataSet& t = document.Table;
    t.AddField(FieldDef(QStringLiteral("SourceKind"), FieldType::SmallInt).setReadOnly());
    t.AddField(FieldDef(QStringLiteral("SourceId"), FieldType::Integer).setReadOnly());
    // The Old copies declared below take the type of the field they shadow, so Kind, Qty and
    // Amount must already exist on the lines when this runs; a copy that is already present is not
    // added again.
    DataSet& l = document.tblLine;
    l.AddField(FieldDef(kOrderId, FieldType::Integer).setReadOnly());
    l.AddField(FieldDef(kOrderLineNo, FieldType::SmallInt).setReadOnly());
    // Buffer only: what a stored line billed, given back by a change.
    for (const QString& f : {kOrderId, kOrderLineNo, QStringLiteral("Kind"), QStringLiteral("Qty"),
                             QStringLiteral("Amount")})
        if (!l.FindField(QStringLiteral("Old") + f))
            l.AddField(FieldDef(QStringLiteral("Old") + f, l.FieldByName(f).def().type));
}

std::optional<double> TOrderBilling::Billed(int kind, const QVariant& qty, const QVariant& amount) {
    // Example: a priced line with Qty 3 bills 3; a line of kind 6 or 7 bills 1 when its amount is
    // non-zero and 0 when it is zero.
    if (TboInvoice::IsPricedItemKind(kind))
        return qty.toDouble();
    if (kind == 6 || kind == 7)
        return TboInvoice::MoneyOf(amount).isZero() ? 0.0 : 1.0;
    return std::nullopt;
}

void TOrderBilling::BuildPosting() {
    settlement_.SettleLines(document_.Lines, take());
}

void TOrderBilling::BuildDeletion() {
    settlement_.ReleaseLines(document_.Lines, take());
}

TSettlement::TakeOf TOrderBilling::take() {
    return [this](DataSet& line, bool stored) -> std::optional<TSettledTake> {
        // A stored line is read through its Old fields, so what it billed when loaded is given
        // back, while the current fields give what it bills now.
        const QString old = stored ? QStringLiteral("Old") : QString();
        const Field order = line.FieldByName(old + kOrderId);
        if (order.isNull())
            return std::nullopt;
        const auto billed = Billed(line.FieldByName(old + QStringLiteral("Kind")).asInteger(),
                                   line.FieldByName(old + QStringLiteral("Qty")).value(),
                                   line.FieldByName(old + QStringLiteral("Amount")).value());
        if (!billed)
            return std::nullopt;
        return TSettledTake{orderKind_,
                            order.asInteger(),
                            line.FieldByName(old + kOrderLineNo).asInteger(),
                            {Money::fromDouble(*billed)}};
    };
}

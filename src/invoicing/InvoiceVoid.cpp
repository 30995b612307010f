/*
 * Decides whether a loaded invoice is void from its IsClosed flag and its line buffer, read by
 * record number. A new, unclosed or empty invoice is never void, and neither is one lacking the
 * Kind or Qty field.
 */
#include "invoicing/InvoiceVoid.h"

#include "invoicing/InvoiceBO.h"

bool IsVoidedInvoice(TboInvoice& invoice) {
    DataSet& t = invoice.Table;
    const auto closed = t.FindField(QStringLiteral("IsClosed"));
    if (invoice.IsEmpty() || t.State() == DataSetState::Insert || !closed ||
        closed->asString() != QLatin1String("T"))
        return false;
    DataSet& lines = invoice.tblLine;
    const int kindAt = lines.FieldIndex(QStringLiteral("Kind"));
    const int qtyAt = lines.FieldIndex(QStringLiteral("Qty"));
    if (kindAt < 0 || qtyAt < 0)
        return false;
    int quantityLines = 0;
    for (int recNo = 1; recNo <= lines.RecordCount(); ++recNo) {
        const int kind = lines.ValueAt(recNo, kindAt).toInt();
        const QVariant qty = lines.ValueAt(recNo, qtyAt);
        const bool hasQty = !qty.isNull() && qty.isValid();
        if (!hasQty && !TboInvoice::IsPricedItemKind(kind) && kind != 7)
            continue; // not a quantity line
        // A quantity line with no quantity, or with any nonzero one, ends the check at once. For
        // example, lines with Qty 0, 0 and 2 return false at the third.
        if (!hasQty || qty.toDouble() != 0.0)
            return false;
        ++quantityLines;
    }
    return quantityLines > 0;
}

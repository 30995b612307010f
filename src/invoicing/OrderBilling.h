#pragma once

#include "framework/Settlement.h"
#include "framework/SourceLink.h"

#include <optional>

class TboInvoice;

// What an invoice made from an order bills of it. The header names the
// document it was converted from (SourceKind, SourceId: a quotation, an
// order, a delivery order or goods received note), which its first save
// closes or checks open (TSourceLink). Each line billed from an order line
// names it (OrderId, OrderLineNo_), and the invoice's saves, edits and
// deletes keep that line's QtyInvoiced in step through the settlement of the
// order lines: a quantity line bills its quantity, a charge (a tax line, a
// freight item) bills once. So nothing of an order is billed twice, and an
// order is closed exactly while nothing of it is left to bill.
class TOrderBilling {
public:
    // orderKind: the source kind of the orders whose lines the document's
    // lines name (sales or purchase orders).
    TOrderBilling(TboInvoice& document, int orderKind);

    // What a line bills of its order line: its quantity for quantity kinds,
    // one for a charge with an amount; nullopt for lines that bill nothing
    // (subtotals, percentages, text).
    static std::optional<double> Billed(int kind, const QVariant& qty, const QVariant& amount);

    void BuildPosting();
    void BuildDeletion();

private:
    TSettlement::TakeOf take();

    TboInvoice& document_;
    int orderKind_;
    TSourceLink link_;
    TSettlement settlement_;
};

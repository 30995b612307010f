#pragma once

#include <QDate>
#include <QString>

#include <map>

class TboInvoice;

// One document made from another: a quotation into a sales order or a
// sales invoice, a sales order or a delivery order into a sales invoice, a
// purchase order or a goods received note into a purchase invoice.
struct TConversionRequest {
    int sourceKind = 0; // SourceKind:: of the source
    int sourceId = 0;
    int targetKind = 0; // SourceKind::SalesOrder, SalesInvoice or PurchaseInvoice
    QString ref;        // the new document's number; empty: numbered by its save where it numbers
    QDate date;         // the new document's date; null: today
    // From an order only: the quantity to bill of each quantity line, by
    // the order line's LineNo_; the lines not named bill nothing now. Empty:
    // all that is left to bill.
    std::map<int, double> quantities;
};

// Whether a document of sourceKind converts into one of targetKind.
bool CanConvert(int sourceKind, int targetKind);

// Fills the new record of `target` (a document of the request's target
// kind, started with StartAppend) from the source as it is stored: the
// party and header fields, and the lines in order. Lines made from an
// order's lines name them (OrderId, OrderLineNo_); a quantity line takes
// what is left to bill of it (or the note's quantity, or the quantity asked
// for), a charge (tax line, freight) comes only while it is unbilled, and
// subtotal, percentage and text lines come every time. The tax is
// recomputed from the lines as on a typed document. The header names its
// source (SourceKind, SourceId; OurRef its number). Refuses, with nothing
// changed, a source that is missing or closed, a note without its order,
// and an order or note with nothing left to bill.
void FillConversion(TboInvoice& target, const TConversionRequest& request);

// Makes the new document and saves it through its business object, with
// the questions and checks of any save of it: one transaction writes it,
// closes the source (or settles the order lines it bills) and posts it.
// Returns the new document's Id.
int ConvertDocument(const TConversionRequest& request);

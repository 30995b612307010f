#pragma once

#include <QString>
#include <QStringList>

class TCompositeBusinessObject;
struct TSettledRows;

// How a document of one kind becomes the next (an order's open lines a
// delivery, a quotation an order): which source line columns the new lines
// take as they are, and the fields that link the new document and its
// lines to their source.
struct TConversion {
    QStringList copied;      // line columns copied as they are (ItemId, Description ...)
    QString qty = QStringLiteral("Qty"); // the new line's quantity: what is open of the source line
    QString lineLink;        // the new line's field that keeps the source line's key (OrderLineNo_)
    QString masterLink;      // the new header's field that keeps the source's Id (SalesOrderId)
};

// Copies every open line of the source document (rows.table, the lines of
// master sourceId) into the new lines of `target`, in line order, each with
// what is left open of it (rows.limit less the settled columns) as its
// quantity and the source line's key in conversion.lineLink; the header
// gets the source's Id in conversion.masterLink. Nothing of the source
// changes here: the target's save takes the quantities from the source lines
// through its settlement, in its own transaction, so the source's open
// quantities and closed flag change with it as one unit of work, and two
// documents converting the same line at once never take more than it holds.
// Returns the number of lines copied (0: nothing left open).
int ConvertOpenLines(TCompositeBusinessObject& target, const TSettledRows& rows, int sourceId,
                     const TConversion& conversion);

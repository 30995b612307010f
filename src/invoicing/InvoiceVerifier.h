#pragma once

#include <QStringList>

// Checks the invoices, memos and cash sales and purchases of the open data
// file, one readable line per problem (empty when all is well): an open
// invoice's amount paid and discount equal what the receipts or payments
// applied to it, and each document has exactly one ledger transaction, at
// most one stock movement (exactly one when it names one) and tax rows
// summing to the amounts of its tax lines and its own tax, with no such row
// left over from a document that no longer exists; a vendor's bill numbers
// are unique per vendor, case and outer blanks ignored.
class TInvoiceVerifier {
public:
    QStringList Run();
};

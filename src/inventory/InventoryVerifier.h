#pragma once

#include <QStringList>

// Checks the stock of the open data file against its cost layers, one
// readable line per problem (empty when all is well): every inventory item's
// QtyOnHand equals the sum of its layers' quantities and its ledger Balance
// the sum of its layers' costs; no layer belongs to an item that is not
// stocked or does not exist.
class TInventoryVerifier {
public:
    QStringList Run();
};

#pragma once

#include "core/StatementCache.h"
#include "util/Money.h"

#include <QString>

#include <memory>
#include <optional>

// Shared lookups. For now: the customer price of an item.
class TdmLookup {
public:
    TdmLookup();
    ~TdmLookup();

    // The item's price for the customer's price group at the quantity: the
    // row of the current price table with the largest MinQty not above Qty;
    // without a price group or a row, the item's own SalesPrice. The price
    // table is the one the preference record names as it was last read (at
    // opening, after a save), whoever opened the data file.
    Money GetItemPrice(int itemId, const QVariant& custAcctId, double qty);
    // The price group's price of the item at the quantity from the current
    // price table; none when the table has no row for it.
    std::optional<Money> GroupPrice(int itemId, const QVariant& priceGroupId, double qty);

    // Points the price query at "SalesPrice" + Preference.SalesPriceId. Called
    // when a data file opens and after the preference record is saved.
    void RetargetPriceTable();
    QString PriceTableName() const;

private:
    int priceTableId_ = 1;
    StatementCache sql_;
};

extern TdmLookup* dmLookup;

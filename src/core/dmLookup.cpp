/*
 * Prices an item for a customer. The price table's number comes from the preference record and is
 * read again on every lookup. GetItemPrice reads the item's own SalesPrice and the customer's
 * price group. When a group is found, GroupPrice looks for a tier price in that table, and the
 * item's price is the fallback when it finds none.
 */
#include "core/dmLookup.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "core/db/Statement.h"

TdmLookup* dmLookup = nullptr;

namespace {

// A value already of Money type passes through; any other value goes through a double.
Money asMoney(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}

} // namespace

TdmLookup::TdmLookup() = default;

TdmLookup::~TdmLookup() {
    // The global pointer is cleared only when it points at this object, so destroying some other
    // instance leaves it alone.
    if (dmLookup == this)
        dmLookup = nullptr;
}

QString TdmLookup::PriceTableName() const {
    return QStringLiteral("SalesPrice%1").arg(priceTableId_);
}

void TdmLookup::RetargetPriceTable() {
    bool ok = false;
    // A missing, non-integer, zero or negative SalesPriceId falls back to table 1; a SalesPriceId
    // of 3 gives "SalesPrice3".
    const int id = dmApp->Preference().value(u"SalesPriceId").toInt(&ok);
    // The table name is built from an integer only, never from text.
    priceTableId_ = ok && id > 0 ? id : 1;
}

Money TdmLookup::GetItemPrice(int itemId, const QVariant& custAcctId, double qty) {
    db::Transaction& tr = dmApp->Tr();
    // Not only when someone remembered to retarget: a file opened by any path
    // prices from the table its preference names.
    RetargetPriceTable();

    db::Statement& item = sql_.get(QStringLiteral("select SalesPrice from ItemAcct where Id = :Id"));
    item.setParam(u"Id", itemId);
    item.open(tr);
    if (!item.fetch()) {
        item.close();
        throw Exception(QStringLiteral("Item not found!"));
    }
    const Money itemPrice = asMoney(item.value(0));
    item.close();

    // A null customer, a customer with no row, or one with a null price group all get the item's
    // own price.
    if (custAcctId.isNull())
        return itemPrice;
    db::Statement& customer =
        sql_.get(QStringLiteral("select PriceGroupId from CustAcct where Id = :Id"));
    customer.setParam(u"Id", custAcctId);
    customer.open(tr);
    QVariant group;
    if (customer.fetch())
        group = customer.value(0);
    customer.close();
    if (group.isNull())
        return itemPrice;
    return GroupPrice(itemId, group, qty).value_or(itemPrice);
}

std::optional<Money> TdmLookup::GroupPrice(int itemId, const QVariant& priceGroupId, double qty) {
    RetargetPriceTable();
    db::Statement& prices = sql_.get(QStringLiteral("Select * from\n%1\nWhere\n"
                                                    "  ItemId = :ItemId and\n"
                                                    "  PriceGroupId = :PriceGroupId and\n"
                                                    "  MinQty <= :MinQty\n"
                                                    "Order By MinQty")
                                         .arg(PriceTableName()));
    prices.setParam(u"ItemId", itemId);
    prices.setParam(u"PriceGroupId", priceGroupId);
    prices.setParam(u"MinQty", qty);
    prices.open(dmApp->Tr());
    QVariant price;
    // Rows come in ascending MinQty, and each one overwrites the last, so the one kept has the
    // largest MinQty not above qty. With tiers 0→10 and 10→9, qty 12 gives 9 and qty 5 gives 10.
    while (prices.fetch())
        price = prices.value(u"Price");
    prices.close();
    if (price.isNull())
        return std::nullopt;
    return asMoney(price);
}

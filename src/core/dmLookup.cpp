#include "core/dmLookup.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "core/db/Statement.h"

TdmLookup* dmLookup = nullptr;

namespace {

Money asMoney(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toDouble());
}

} // namespace

TdmLookup::TdmLookup() = default;

TdmLookup::~TdmLookup() {
    if (dmLookup == this)
        dmLookup = nullptr;
}

QString TdmLookup::PriceTableName() const {
    return QStringLiteral("SalesPrice%1").arg(priceTableId_);
}

void TdmLookup::RetargetPriceTable() {
    qrySalesPrice_.reset();
    bool ok = false;
    const int id = dmApp->Preference().value(u"SalesPriceId").toInt(&ok);
    // The table name is built from an integer only, never from text.
    priceTableId_ = ok && id > 0 ? id : 1;
}

void TdmLookup::prepareFor() {
    if (attachment_ != dmApp->Db().handle()) {
        qrySalesPrice_.reset();
        qryCustomer_.reset();
        qryItem_.reset();
        attachment_ = dmApp->Db().handle();
    }
    if (!qryCustomer_)
        qryCustomer_ = std::make_unique<db::Statement>(
            dmApp->Db(), QStringLiteral("select PriceGroupId from CustAcct where Id = :Id"));
    if (!qryItem_)
        qryItem_ = std::make_unique<db::Statement>(
            dmApp->Db(), QStringLiteral("select SalesPrice from ItemAcct where Id = :Id"));
    if (!qrySalesPrice_)
        qrySalesPrice_ = std::make_unique<db::Statement>(
            dmApp->Db(), QStringLiteral("Select * from\n%1\nWhere\n"
                                        "  ItemId = :ItemId and\n"
                                        "  PriceGroupId = :PriceGroupId and\n"
                                        "  MinQty <= :MinQty\n"
                                        "Order By MinQty")
                             .arg(PriceTableName()));
}

Money TdmLookup::GetItemPrice(int itemId, const QVariant& custAcctId, double qty) {
    prepareFor();
    db::Transaction& tr = dmApp->Tr();

    qryItem_->setParam(u"Id", itemId);
    qryItem_->open(tr);
    if (!qryItem_->fetch()) {
        qryItem_->close();
        throw Exception(QStringLiteral("Item not found!"));
    }
    const Money itemPrice = asMoney(qryItem_->value(0));
    qryItem_->close();

    if (custAcctId.isNull())
        return itemPrice;
    qryCustomer_->setParam(u"Id", custAcctId);
    qryCustomer_->open(tr);
    QVariant group;
    if (qryCustomer_->fetch())
        group = qryCustomer_->value(0);
    qryCustomer_->close();
    if (group.isNull())
        return itemPrice;

    qrySalesPrice_->setParam(u"ItemId", itemId);
    qrySalesPrice_->setParam(u"PriceGroupId", group);
    qrySalesPrice_->setParam(u"MinQty", qty);
    qrySalesPrice_->open(tr);
    QVariant price;
    while (qrySalesPrice_->fetch())
        price = qrySalesPrice_->value(u"Price");
    qrySalesPrice_->close();
    return price.isNull() ? itemPrice : asMoney(price);
}

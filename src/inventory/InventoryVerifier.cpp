/*
 * Compares each stocked item's stored quantity and ledger balance with the totals of its cost
 * layers in the Bucket table, and returns one message per mismatch. The first query joins items of
 * Kind 2 or 3 to their layers. The second query finds layers whose ItemId matches no such item.
 * Both queries run through the application's current transaction.
 */
#include "inventory/InventoryVerifier.h"

#include "core/db/Row.h"
#include "core/dmApp.h"
#include "util/Money.h"
#include "util/Rounding.h"

namespace {

QVector<db::Row> rows(const QString& sql) {
    return db::selectRows(dmApp->Db(), dmApp->Tr(), sql);
}

QString qtyText(double q) {
    return QString::number(RoundFloat2(q), 'f', 2);
}

} // namespace

QStringList TInventoryVerifier::Run() {
    QStringList problems;
    for (const db::Row& r : rows(QStringLiteral(
             "select i.Id, i.Name, i.QtyOnHand, i.Balance, count(b.LineNo_) as Layers, "
             "sum(b.Qty) as Qty, sum(b.COG) as Cog "
             "from ItemAcct i left join Bucket b on b.ItemId = i.Id "
             "where i.Kind in (2, 3) group by i.Id, i.Name, i.QtyOnHand, i.Balance "
             "order by i.Id"))) {
        const QString item = QStringLiteral("Item %1 (%2)")
                                 .arg(r.value(u"Id").toInt())
                                 .arg(r.value(u"Name").toString());
        // Both sides go through RoundFloat2 before the exact != test, so floating-point noise in
        // the summed quantities does not count as a mismatch.
        const double onHand = RoundFloat2(r.value(u"QtyOnHand").toDouble());
        const double layerQty = RoundFloat2(r.value(u"Qty").toDouble());
        if (onHand != layerQty)
            problems << QStringLiteral("%1: quantity on hand %2, its cost layers hold %3")
                            .arg(item, qtyText(onHand), qtyText(layerQty));
        // Money values are compared directly and printed with four decimals.
        const Money balance = MoneyOf(r.value(u"Balance"));
        const Money layerCog = MoneyOf(r.value(u"Cog"));
        if (balance != layerCog)
            problems << QStringLiteral("%1: ledger balance %2, its cost layers hold %3")
                            .arg(item, balance.toString(4), layerCog.toString(4));
    }
    // Catches layers whose item no longer exists or is not of Kind 2 or 3. Because of distinct,
    // each such item gets a single message.
    for (const db::Row& r : rows(QStringLiteral(
             "select distinct b.ItemId from Bucket b "
             "where not exists (select 1 from ItemAcct i where i.Id = b.ItemId and i.Kind in (2, "
             "3)) order by 1")))
        problems << QStringLiteral("Cost layers belong to item %1, which is not a stocked item")
                        .arg(r.value(u"ItemId").toInt());
    return problems;
}

/*
 * Builds the stock report from the inventory items, ordered by name. Without a date, each line
 * takes the row's quantity and balance and sums the cost of the item's current layers. With a
 * date, the layers stay empty, and the quantity, value and balance are replaced by sums of
 * movement lines and ledger lines dated before the start of the following day.
 */
#include "inventory/StockReport.h"

#include "core/db/Row.h"
#include "core/dmApp.h"
#include "ledger/LedgerKinds.h"
#include "util/Rounding.h"

#include <QDateTime>
#include <QHash>

namespace {

QVector<db::Row> rows(const QString& sql, const QVariantMap& params = {}) {
    return db::selectRows(dmApp->Db(), dmApp->Tr(), sql, params);
}

} // namespace

std::vector<TStockReportLine> StockReport(std::optional<QDate> asOf) {
    std::vector<TStockReportLine> lines;
    for (const db::Row& r :
         rows(QStringLiteral("select Id, Name, CostMethodKind, QtyOnHand, Balance from ItemAcct "
                             "where Kind in (2, 3) order by Name, Id"))) {
        TStockReportLine l;
        l.ItemId = r.value(u"Id").toInt();
        l.Name = r.value(u"Name").toString();
        l.CostMethod = r.value(u"CostMethodKind").toInt();
        l.QtyOnHand = RoundFloat2(r.value(u"QtyOnHand").toDouble());
        l.LedgerBalance = MoneyOf(r.value(u"Balance"));
        if (!asOf) {
            TCostLayers layers;
            layers.Open(l.ItemId);
            l.Layers = layers.All();
            for (const TLayer& layer : l.Layers)
                l.Value += layer.Cog;
        }
        lines.push_back(l);
    }
    if (!asOf)
        return lines;

    // Midnight of the day after asOf, so "before" covers every time on the asOf day itself. A date
    // d gives d+1 at 00:00.
    const QVariantMap before{{QStringLiteral("Before"), QDateTime(asOf->addDays(1), QTime(0, 0))}};
    QHash<int, std::pair<double, Money>> moved;
    for (const db::Row& r :
         rows(QStringLiteral("select l.ItemId, sum(l.Qty) as Qty, sum(l.Cog) as Cog "
                             "from ItemTransLine l join ItemTrans t on t.Id = l.MasterId "
                             "where t.Date_ < :Before group by l.ItemId"),
              before))
        moved.insert(r.value(u"ItemId").toInt(),
                     {r.value(u"Qty").toDouble(), MoneyOf(r.value(u"Cog"))});
    // The balance is debit minus credit, matching the item's debit-normal side.
    QHash<int, Money> ledger;
    QVariantMap params = before;
    params.insert(QStringLiteral("Kind"), AcctKind::Item);
    for (const db::Row& r :
         rows(QStringLiteral("select l.SubAccountId, sum(l.Debit) as Debit, sum(l.Credit) as "
                             "Credit from TransLine l join Trans t on t.Id = l.MasterId "
                             "where l.AccountKind = :Kind and t.Date_ < :Before "
                             "group by l.SubAccountId"),
              params))
        ledger.insert(r.value(u"SubAccountId").toInt(),
                      MoneyOf(r.value(u"Debit")) - MoneyOf(r.value(u"Credit")));
    // An item with no movements or ledger lines before the date gets zero quantity, value and
    // balance from the hashes' default values.
    for (TStockReportLine& l : lines) {
        const auto m = moved.value(l.ItemId);
        l.QtyOnHand = RoundFloat2(m.first);
        l.Value = m.second;
        l.LedgerBalance = ledger.value(l.ItemId);
    }
    return lines;
}

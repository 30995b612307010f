#pragma once
// What the trading benchmarks start from: a retail customer (1) and a
// wholesale vendor (1), the 10 % tax item 10, and `lines` first-in,
// first-out stock items, item i selling at 10 + i and costing i + 1 a unit,
// of which a million each were bought in one purchase.

#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "invoicing/TradeInvBO.h"
#include "util/Money.h"

#include <QDateTime>

#include <functional>

namespace bench::trade {

constexpr int kFirstItem = 101;

inline int itemId(int i) {
    return kFirstItem + i;
}
inline Money money(qint64 cents) {
    return Money::fromRaw(cents * 100);
}

// name(i): the item's Name ("Item <i+1>" when not given); its Description
// is always "Item <i+1>".
inline void setUp(TdmApp& data, int lines, const QDateTime& date,
                  const std::function<QString(int)>& name = {}) {
    data.StartTrans();
    db::exec(data.Db(), data.Tr(),
             QStringLiteral("insert into CustAcct (Id, Version, Name, PrintedName, "
                            "ControlAccountId, Balance, CreditLimit, TermsId, TaxId, TaxAfterDisc, "
                            "IsActive) values (1, 1, 'Retail', 'Retail Ltd', 13, 0, 1000000000, 2, "
                            "10, 'F', 'T')"));
    db::exec(data.Db(), data.Tr(),
             QStringLiteral("insert into VendAcct (Id, Version, Name, PrintedName, "
                            "ControlAccountId, Balance, CreditLimit, TermsId, TaxAfterDisc, "
                            "IsActive) values (1, 1, 'Wholesale', 'Wholesale Inc', 15, 0, 0, 2, "
                            "'F', 'T')"));
    db::exec(data.Db(), data.Tr(),
             QStringLiteral("insert into ItemAcct (Id, Version, Kind, Name, Perc, SalesAcctId, "
                            "PurcAcctId, IsActive) values (10, 1, 6, 'Tax 10', 10, 16, 16, 'T')"));
    for (int i = 0; i < lines; ++i)
        db::exec(data.Db(), data.Tr(),
                 QStringLiteral("insert into ItemAcct (Id, Version, Kind, Name, Description, "
                                "Taxable, SalesPrice, CostPrice, SalesAcctId, PurcAcctId, "
                                "ControlAccountId, CogsAcctId, CostMethodKind, QtyOnHand, Balance, "
                                "IsActive) values (:Id, 1, 2, :Name, :Description, 'T', :Price, "
                                ":Cost, 19, 23, 14, 22, 1, 0, 0, 'T')"),
                 {{QStringLiteral("Id"), itemId(i)},
                  {QStringLiteral("Name"),
                   name ? name(i) : QStringLiteral("Item %1").arg(i + 1)},
                  {QStringLiteral("Description"), QStringLiteral("Item %1").arg(i + 1)},
                  {QStringLiteral("Price"), 10.0 + i},
                  {QStringLiteral("Cost"), 1.0 + i}});
    data.CommitTrans();
    data.RefreshSharedTables();

    // One purchase of a million of each, a layer per item at a whole unit cost.
    TboPurcInv purchase;
    purchase.StartAppend();
    purchase.Table.FieldByName(QStringLiteral("Date_")).setValue(date);
    purchase.Table.FieldByName(QStringLiteral("VendAcctId")).setValue(1);
    purchase.Table.FieldByName(QStringLiteral("Ref")).setValue(QStringLiteral("W-1"));
    for (int i = 0; i < lines; ++i) {
        DataSet& t = purchase.tblLine;
        t.Append();
        t.FieldByName(QStringLiteral("ItemId")).setValue(itemId(i));
        t.FieldByName(QStringLiteral("Qty")).setValue(1000000.0);
        t.FieldByName(QStringLiteral("UnitPrice")).setValue(1.0 + i);
        t.Post();
    }
    purchase.Save();
}

} // namespace bench::trade

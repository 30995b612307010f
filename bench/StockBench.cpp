// Issuing one unit at a time from an item whose cost layers number 10,000,
// against the same from an item with 10 layers, on an embedded copy of the
// data-file template: the time per issue must not grow with the queue (the
// layers are read through their key from the end an issue takes them).
#include "BenchHarness.h"

#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "inventory/ItemKinds.h"
#include "inventory/dmItemAcct.h"

#include <QCoreApplication>

namespace {

// An inventory item with `layers` layers of 1,000 units at 1,000.00 each.
void makeItem(TdmApp& data, int id, int method, int layers) {
    data.StartTrans();
    db::exec(data.Db(), data.Tr(),
             QStringLiteral("insert into ItemAcct (Id, Version, Kind, Name, ControlAccountId, "
                            "CogsAcctId, CostMethodKind, CostPrice, QtyOnHand, Balance, IsActive) "
                            "values (:Id, 1, 2, :Name, 14, 22, :M, 1, :Q, :B, 'T')"),
             {{QStringLiteral("Id"), id},
              {QStringLiteral("Name"), QStringLiteral("Item %1").arg(id)},
              {QStringLiteral("M"), method},
              {QStringLiteral("Q"), 1000.0 * layers},
              {QStringLiteral("B"), 1000.0 * layers}});
    db::Statement insert(data.Db(), QStringLiteral("insert into Bucket (ItemId, LineNo_, Qty, COG) "
                                                   "values (:Id, :L, 1000, 1000)"));
    for (int l = 1; l <= layers; ++l) {
        insert.setParam(u"Id", id);
        insert.setParam(u"L", l);
        insert.execute(data.Tr());
    }
    data.CommitTrans();
}

} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    if (!copy.copy())
        return 1;
    const double seconds = argc > 1 ? QString::fromLatin1(argv[1]).toDouble() : 2.0;

    TdmApp data(bench::TemplateCopy::binDir());
    dmApp = &data;
    data.OpenDataFile(copy.path);
    makeItem(data, 1, CostMethod::Fifo, 10);
    makeItem(data, 2, CostMethod::Fifo, 10000);
    makeItem(data, 3, CostMethod::Lifo, 10);
    makeItem(data, 4, CostMethod::Lifo, 10000);

    TdmItemAcct stock;
    const auto issueFrom = [&](int item) {
        return [&stock, &data, item] {
            data.StartTrans();
            stock.OpenItem(item);
            stock.IssueItem(1);
            stock.CloseItem();
            data.CommitTrans();
        };
    };
    const bench::Figure fifo10 =
        bench::measure(QStringLiteral("FIFO issue of 1, 10 layers"), issueFrom(1), seconds);
    const bench::Figure fifo10k =
        bench::measure(QStringLiteral("FIFO issue of 1, 10,000 layers"), issueFrom(2), seconds);
    bench::ratio(fifo10k, fifo10);
    const bench::Figure lifo10 =
        bench::measure(QStringLiteral("LIFO issue of 1, 10 layers"), issueFrom(3), seconds);
    const bench::Figure lifo10k =
        bench::measure(QStringLiteral("LIFO issue of 1, 10,000 layers"), issueFrom(4), seconds);
    bench::ratio(lifo10k, lifo10);
    data.CloseDataFile();
    dmApp = nullptr;
    return 0;
}

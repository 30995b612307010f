// A 10-line inventory adjustment (one unit of each of ten average-cost
// items found at 1.00) and a build of one assembly from ten such components,
// each typed and saved through its business object (TboInvAdj, TboBuild):
// the stock moves under the items' locks, the document's rows, the ledger
// transaction, the stock movement and the balances. Against each, the floor:
// the same rows inserted and updated by plain prepared statements, one
// transaction per document, with ids and numbers from the same counters.
// Both run on one embedded copy of the data-file template.
//
//   bench_stock_docs [seconds] [--no-forced-writes]
//
// The rows each path reads and writes per document are printed beside the
// floor's.
#include "BenchHarness.h"
#include "RawLedger.h"

#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "inventory/BuildBO.h"
#include "inventory/InvAdjBO.h"
#include "inventory/InventoryVerifier.h"
#include "inventory/Registration.h"
#include "ledger/LedgerVerifier.h"
#include "util/Money.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// Ten lines per adjustment and ten components per build: items 101 to 110, with the assembly at
// 111 just past the last one.
constexpr int kLines = 10;
constexpr int kFirstItem = 101;
constexpr int kAssembly = 111;
constexpr int kControl = 14;               // inventory, in the asset group 1
constexpr int kAdjust = 26;                // inventory adjustments, in the cost-of-sales group 5
// Money's raw scale is 10,000 to the unit, so kUnit * kLines is raw 100,000, that is 10.00.
const Money kUnit = Money::fromRaw(10000); // 1.00
const QDateTime kDate(QDate(2026, 3, 10), QTime(0, 0));
const QString kText = QStringLiteral("Stock benchmark");

// i runs from 0 to kLines - 1, so the ids run 101 to 110.
int itemId(int i) {
    return kFirstItem + i;
}

// Ten average-cost items and an assembly of one of each; the items' stock
// comes from an adjustment saved through the product, so the books agree.
void setUp(TdmApp& data) {
    // The item and part rows are committed before the opening adjustment saves, so that save runs
    // against committed item rows.
    data.StartTrans();
    // Every item starts with nothing on hand and zero balance under cost method kind 0, so its
    // stock and value come only from the opening adjustment.
    const auto item = [&](int id, int kind) {
        db::exec(data.Db(), data.Tr(),
                 QStringLiteral("insert into ItemAcct (Id, Version, Kind, Name, SalesAcctId, "
                                "SalesReturnAcctId, ControlAccountId, CogsAcctId, CostMethodKind, "
                                "CostPrice, QtyOnHand, Balance, IsActive) values (:Id, 1, :Kind, "
                                ":Name, 19, 20, 14, 22, 0, 1, 0, 0, 'T')"),
                 {{QStringLiteral("Id"), id},
                  {QStringLiteral("Kind"), kind},
                  {QStringLiteral("Name"), QStringLiteral("Item %1").arg(id)}});
    };
    for (int i = 0; i < kLines; ++i)
        item(itemId(i), 2);
    item(kAssembly, 3);
    // One unit of each of the ten items per assembly, so building one takes one unit from each
    // component.
    for (int i = 0; i < kLines; ++i)
        db::exec(data.Db(), data.Tr(),
                 QStringLiteral("insert into Part (MasterId, PartId, Version, Qty) values (:A, "
                                ":P, 1, 1)"),
                 {{QStringLiteral("A"), kAssembly}, {QStringLiteral("P"), itemId(i)}});
    data.CommitTrans();
    // The opening adjustment goes through the product so that the item balances, ledger and
    // movements agree before any measurement.
    TboInvAdj opening;
    opening.StartAppend();
    opening.Table.FieldByName(QStringLiteral("Date_")).setValue(kDate);
    opening.Table.FieldByName(QStringLiteral("AdjustAcctId")).setValue(kAdjust);
    for (int i = 0; i < kLines; ++i) {
        DataSet& t = opening.tblLine;
        t.Append();
        t.FieldByName(QStringLiteral("ItemId")).setValue(itemId(i));
        // A million units each leaves ample stock for the builds run later, since each build takes
        // one unit of every component.
        t.FieldByName(QStringLiteral("Qty")).setValue(1000000.0);
        // Cog is the line total, not the unit cost: a million units at 1.00 is 1,000,000.00.
        t.FieldByName(QStringLiteral("Cog")).setValue(QVariant::fromValue(kUnit * 1000000.0));
        t.Post();
    }
    opening.Save();
}

// The floor: exactly the rows one document writes, statement by statement.
class RawStockDoc {
public:
    // Every statement is prepared once here and re-executed with new parameters for each document.
    // The sequence draws and the DocRef updates are the same counters the product uses, so both
    // paths share one run of ids and numbers.
    explicit RawStockDoc(db::Database& db)
        : ledger_(db),
          nextAdj_(db, QStringLiteral("select next value for ID_INVADJ from rdb$database")),
          nextBuild_(db, QStringLiteral("select next value for ID_BUILD from rdb$database")),
          nextItemTrans_(db,
                         QStringLiteral("select next value for ID_ITEMTRANS from rdb$database")),
          adjRef_(db, QStringLiteral("update DocRef set LastId = LastId + 1, Version = Version + "
                                     "1 where Doc = 'InvAdj' returning LastId")),
          buildRef_(db, QStringLiteral("update DocRef set LastId = LastId + 1, Version = Version "
                                       "+ 1 where Doc = 'Build' returning LastId")),
          adj_(db, QStringLiteral("insert into InvAdj (Id, Version, Ref, CreationDate, "
                                  "LastModifiedDate, Date_, Description, AdjustAcctId, TransId, "
                                  "ItemTransId) values (:Id, 1, :Ref, :Now, :Now, :Date_, "
                                  ":Description, 26, :TransId, :ItemTransId)")),
          adjLine_(db, QStringLiteral("insert into InvAdjLine (MasterId, LineNo_, Version, Pos, "
                                      "ItemId, Qty, Cog) values (:MasterId, :LineNo_, 1, "
                                      ":LineNo_, :ItemId, 1, :Cog)")),
          build_(db, QStringLiteral("insert into Build (Id, Version, Ref, CreationDate, "
                                    "LastModifiedDate, Date_, Description, ItemId, Qty, TransId, "
                                    "ItemTransId) values (:Id, 1, :Ref, :Now, :Now, :Date_, "
                                    ":Description, 111, 1, :TransId, :ItemTransId)")),
          itemTrans_(db, QStringLiteral("insert into ItemTrans (Id, Version, Date_, Description, "
                                        "SourceKind, SourceId, SourceRef) values (:Id, 1, :Date_, "
                                        ":Description, :SourceKind, :SourceId, :Ref)")),
          itemTransLine_(db, QStringLiteral("insert into ItemTransLine (MasterId, LineNo_, "
                                            "Version, Kind, ItemId, Qty, Cog, Description) values "
                                            "(:MasterId, :LineNo_, 1, :Kind, :ItemId, :Qty, :Cog, "
                                            ":Description)")),
          item_(db, QStringLiteral("update ItemAcct set QtyOnHand = QtyOnHand + :Qty, Balance = "
                                   "Balance + :Cost, Version = Version + 1 where Id = :Id")),
          layer_(db, QStringLiteral("update Bucket set Qty = Qty + :Qty, COG = COG + :Cost where "
                                    "ItemId = :Id and LineNo_ = 1")) {}

    // Ten items found, one unit each at 1.00, against the adjustment account.
    void adjustment(TdmApp& app) {
        app.StartTrans();
        db::Transaction& tr = app.Tr();
        // The ids and reference are drawn before any row is written, because the ledger header,
        // the InvAdj row and the ItemTrans header all refer to them.
        const int id = bench::RawLedger::draw(nextAdj_, tr);
        const int itemTransId = bench::RawLedger::draw(nextItemTrans_, tr);
        const QString ref = bench::RawLedger::number(adjRef_, tr, QStringLiteral("IA-"));
        // The returned ledger transaction id is what the InvAdj row stores as TransId, so begin
        // must run before the adj_ insert.
        const int transId = ledger_.begin(tr, kDate, kText, 11, id, ref);
        adj_.setParam(u"Id", id);
        adj_.setParam(u"Ref", ref);
        // CreationDate and LastModifiedDate both take the one :Now parameter, so they are equal on
        // every floor row.
        adj_.setParam(u"Now", QDateTime::currentDateTime());
        adj_.setParam(u"Date_", kDate);
        adj_.setParam(u"Description", kText);
        adj_.setParam(u"TransId", transId);
        adj_.setParam(u"ItemTransId", itemTransId);
        adj_.execute(tr);
        // The movement header uses the same source kind 11 as the ledger header, together with the
        // adjustment's id and reference.
        header(tr, itemTransId, 11, id, ref);
        // For each line, the floor writes the adjustment line, the movement with its item and
        // layer updates, and a ledger line of 1.00 for that item on the inventory account.
        for (int i = 0; i < kLines; ++i) {
            adjLine_.setParam(u"MasterId", id);
            adjLine_.setParam(u"LineNo_", i + 1);
            adjLine_.setParam(u"ItemId", itemId(i));
            adjLine_.setParam(u"Cog", QVariant::fromValue(kUnit));
            adjLine_.execute(tr);
            move(tr, itemTransId, i + 1, 0, itemId(i), 1, kUnit);
            ledger_.line(tr, 3, kControl, itemId(i), kUnit, Money(), kText);
        }
        // The offsetting ledger line carries the whole total on the adjustment account: 1.00 * 10
        // = 10.00, in the other money slot from the item lines.
        const Money total = kUnit * kLines;
        ledger_.line(tr, 0, kAdjust, 0, Money(), total, kText);
        // Each pair nets to zero: the inventory account and its group rise by 10.00, and the
        // adjustment account and its group fall by 10.00.
        const std::pair<int, Money> gl[] = {
            {kControl, total}, {1, total}, {kAdjust, -total}, {5, -total}};
        for (const auto& [account, amount] : gl)
            ledger_.balance(tr, account, amount);
        ledger_.monthTotals(tr);
        app.CommitTrans();
    }

    // One assembly from one unit of each component at 1.00.
    void build(TdmApp& app) {
        app.StartTrans();
        db::Transaction& tr = app.Tr();
        // Builds draw from their own sequence and counter, but the movement id comes from the same
        // ID_ITEMTRANS sequence as adjustments.
        const int id = bench::RawLedger::draw(nextBuild_, tr);
        const int itemTransId = bench::RawLedger::draw(nextItemTrans_, tr);
        const QString ref = bench::RawLedger::number(buildRef_, tr, QStringLiteral("BA-"));
        const int transId = ledger_.begin(tr, kDate, kText, 12, id, ref);
        build_.setParam(u"Id", id);
        build_.setParam(u"Ref", ref);
        build_.setParam(u"Now", QDateTime::currentDateTime());
        build_.setParam(u"Date_", kDate);
        build_.setParam(u"Description", kText);
        build_.setParam(u"TransId", transId);
        build_.setParam(u"ItemTransId", itemTransId);
        build_.execute(tr);
        header(tr, itemTransId, 12, id, ref);
        for (int i = 0; i < kLines; ++i) {
            // Each component leaves as movement kind 1, with quantity -1 and cost -1.00, so both
            // its on-hand quantity and its balance fall by one unit.
            move(tr, itemTransId, i + 1, 1, itemId(i), -1, -kUnit);
            ledger_.line(tr, 3, kControl, itemId(i), Money(), kUnit, kText);
        }
        move(tr, itemTransId, kLines + 1, 0, kAssembly, 1, kUnit * kLines);
        // Components and assembly all post to the inventory account, credits of 10 * 1.00 against
        // one 10.00 debit.
        ledger_.line(tr, 3, kControl, kAssembly, kUnit * kLines, Money(), kText);
        // The inventory account nets to nothing: no balance changes.
        ledger_.monthTotals(tr);
        app.CommitTrans();
    }

private:
    // Writes the movement header under the id already drawn, tying it to its source document
    // through the kind, id and reference.
    void header(db::Transaction& tr, int id, int kind, int sourceId, const QString& ref) {
        itemTrans_.setParam(u"Id", id);
        itemTrans_.setParam(u"Date_", kDate);
        itemTrans_.setParam(u"Description", kText);
        itemTrans_.setParam(u"SourceKind", kind);
        itemTrans_.setParam(u"SourceId", sourceId);
        itemTrans_.setParam(u"Ref", ref);
        itemTrans_.execute(tr);
    }
    // The movement line, the item row and its one average layer.
    void move(db::Transaction& tr, int master, int lineNo, int kind, int item, double qty,
              Money cost) {
        itemTransLine_.setParam(u"MasterId", master);
        itemTransLine_.setParam(u"LineNo_", lineNo);
        itemTransLine_.setParam(u"Kind", kind);
        itemTransLine_.setParam(u"ItemId", item);
        itemTransLine_.setParam(u"Qty", qty);
        itemTransLine_.setParam(u"Cog", QVariant::fromValue(cost));
        itemTransLine_.setParam(u"Description", kText);
        itemTransLine_.execute(tr);
        // Both statements bind Qty, Cost and Id, so one binding serves the item row and its layer
        // row 1, the single layer this floor keeps per item.
        for (db::Statement* s : {&item_, &layer_}) {
            s->setParam(u"Qty", qty);
            s->setParam(u"Cost", QVariant::fromValue(cost));
            s->setParam(u"Id", item);
            s->execute(tr);
        }
    }

    // The ledger writer and every statement live as long as the object, so their preparation is
    // not inside the measured time.
    bench::RawLedger ledger_;
    db::Statement nextAdj_, nextBuild_, nextItemTrans_, adjRef_, buildRef_, adj_, adjLine_, build_,
        itemTrans_, itemTransLine_, item_, layer_;
};

} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    // The options are parsed from the command line and applied to the copied data file before the
    // books open it.
    const bench::PostingOptions options(app.arguments());
    if (!copy.copy() || !options.apply(copy.path))
        return 1;
    // The inventory families are registered before the books open and before any business object
    // is created.
    RegisterInventoryFamilies();

    bench::OpenBooks books(copy.path);
    TdmApp& data = books.data;
    // setUp runs once, so every measured document starts from the same items, parts and opening
    // stock.
    setUp(data);

    // Where a save's time goes, over the saves measured since the last call.
    const auto steps = [](auto& doc, long long saves) {
        // Turns accumulated seconds into a mean in milliseconds per save: 0.5 s over 250 saves
        // prints 2.00.
        const auto ms = [&](double seconds) { return 1000 * seconds / saves; };
        std::printf("  per save (ms, mean of %lld): ValidateForSave %.2f, PrepareForPost %.2f, "
                    "BuildPosting %.2f, parts' plan %.2f, DoPost %.2f\n",
                    saves, ms(doc.validate), ms(doc.prepare), ms(doc.build), ms(doc.plan),
                    ms(doc.post));
        // The step timers are zeroed after each report, so the next report covers only the saves
        // made since.
        doc.validate = doc.prepare = doc.build = doc.plan = doc.post = 0;
    };
    long long adjustments = 0, builds = 0;
    // Each TimedSave is reused for every save, and StartAppend begins a fresh document each time.
    bench::TimedSave<TboInvAdj> adjustment;
    bench::TimedSave<TboBuild> build;
    // Types the same document the floor writes: ten lines of one unit at 1.00 against the
    // adjustment account.
    const auto saveAdjustment = [&] {
        adjustment.StartAppend();
        adjustment.Table.FieldByName(QStringLiteral("Date_")).setValue(kDate);
        adjustment.Table.FieldByName(QStringLiteral("Description")).setValue(kText);
        adjustment.Table.FieldByName(QStringLiteral("AdjustAcctId")).setValue(kAdjust);
        for (int i = 0; i < kLines; ++i) {
            DataSet& t = adjustment.tblLine;
            t.Append();
            t.FieldByName(QStringLiteral("ItemId")).setValue(itemId(i));
            t.FieldByName(QStringLiteral("Qty")).setValue(1.0);
            t.FieldByName(QStringLiteral("Cog")).setValue(QVariant::fromValue(kUnit));
            t.Post();
        }
        adjustment.Save();
        ++adjustments;
    };
    // Only the header is typed, with assembly 111 and quantity 1; the component lines are not
    // entered here.
    const auto saveBuild = [&] {
        build.StartAppend();
        build.Table.FieldByName(QStringLiteral("Date_")).setValue(kDate);
        build.Table.FieldByName(QStringLiteral("Description")).setValue(kText);
        build.Table.FieldByName(QStringLiteral("ItemId")).setValue(kAssembly);
        build.Table.FieldByName(QStringLiteral("Qty")).setValue(1.0);
        build.Save();
        ++builds;
    };
    // The first saves draw the first numbers and create the sequences.
    saveAdjustment();
    // Both warm-up saves come before any measurement, and their step times are printed and the
    // counters reset, so later means exclude them.
    saveBuild();
    steps(adjustment, adjustments);
    steps(build, builds);
    adjustments = builds = 0;

    // The floor is built after the warm-up, so the sequences it draws from already exist.
    RawStockDoc raw(data.Db());
    const auto rawAdjustment = [&] { raw.adjustment(data); };
    const auto rawBuild = [&] { raw.build(data); };
    const double goal = options.goal();
    // Measures the floor and the product the same way and prints their times, ratio, goal verdict
    // and row counts.
    const auto compare = [&](const char* what, const std::function<void()>& floorBody,
                             const std::function<void()>& productBody) {
        bench::Figure floor, full;
        // Two rounds, floor then product in each, keeping the better figure of each path across
        // the rounds.
        for (int round = 1; round <= 2; ++round) {
            floor = bench::better(
                floor, bench::measure(QStringLiteral("floor: plain statements, %1").arg(what),
                                      floorBody, options.seconds, 20));
            full =
                bench::better(full, bench::measure(QStringLiteral("typed and saved %1").arg(what),
                                                   productBody, options.seconds, 20));
        }
        std::printf("best of two, %s: floor %.2f ms, business object %.2f ms\n", what,
                    1000 / floor.perSecond(), 1000 / full.perSecond());
        bench::ratio(full, floor);
        // Floor rate over product rate is the product's slowdown: 500 floor documents a second
        // against 125 saved gives 4.00, met only if the goal is at least 4.
        const double ratio = floor.perSecond() / full.perSecond();
        std::printf("goal: %.2f, %s\n", goal, ratio <= goal ? "met" : "not met");
        // The row counts run both bodies again, adding documents that are counted in the next step
        // report.
        bench::RowCounts::printBeside(data, "document", 20, floorBody, productBody);
        if (options.statements)
            bench::printStatements("product", 20, productBody);
    };
    compare("10-line adjustment", rawAdjustment, saveAdjustment);
    // This report covers every adjustment saved inside compare, including the ones run for row
    // counts and statement listing.
    steps(adjustment, adjustments);
    compare("build of 10 components", rawBuild, saveBuild);
    steps(build, builds);

    // The ledger and inventory are verified after both paths have written, so floor rows that
    // break the books show up here.
    QStringList problems = TLedgerVerifier().Run();
    problems += TInventoryVerifier().Run();
    std::printf("ledger and stock after both runs: %s\n",
                problems.isEmpty() ? "consistent" : qUtf8Printable(problems.join(u'\n')));
    // The global lookup pointer is cleared before the data file closes, and dmApp after it.
    dmLookup = nullptr;
    data.CloseDataFile();
    dmApp = nullptr;
    // The exit status is 1 whenever either verifier reports a problem.
    return problems.isEmpty() ? 0 : 1;
}

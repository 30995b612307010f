// A three-line point-of-sale sale from typing to saved: three items rung up
// by their codes through TboCashSales (the till's lookup and pricing), the
// tender, and the save (the sale, the ledger transaction into the cash
// account, the stock issue from the cost layers, the stock movement, the
// tax record and the balances); the receipt is not printed. Against it, the
// floor: the same rows inserted and the same rows updated by plain prepared
// statements, one transaction per sale, with ids from the same sequences.
// Both run on one embedded copy of the data-file template; the stock is
// bought up front so it never runs out.
//
//   bench_pos [seconds] [--no-forced-writes]
//
// The goal (1.3) is set with forced writes off. When the ratio is above it,
// the save is broken down by step and the rows each path reads and writes
// per sale are counted.
#include "BenchHarness.h"
#include "TradeSetup.h"
#include "RawLedger.h"

#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "inventory/InventoryVerifier.h"
#include "invoicing/CashTradeBO.h"
#include "invoicing/InvoiceVerifier.h"
#include "invoicing/TradeInvBO.h"
#include "ledger/LedgerVerifier.h"
#include "util/Money.h"

#include <QCoreApplication>
#include <QDateTime>

#include <chrono>

namespace {

// kLines drives both paths: setUp creates that many items, the floor loops over them, and postSale
// rings up that many codes.
constexpr int kLines = 3;
using bench::trade::itemId;
// code(0) gives "P1" and code(2) gives "P3"; the same function is handed to setup and used to ring
// up the lines, so the codes typed are the codes created.
QString code(int i) {
    return QStringLiteral("P%1").arg(i + 1);
}
using bench::trade::money;
// The floor's three line amounts, money(1000), money(1100) and money(1200), add up to this.
const Money kSubTotal = money(3300); // 10 + 11 + 12
// One tenth of kSubTotal, which matches the tax rate 10 the floor writes on the sale row.
const Money kTax = money(330);
// 3300 + 330 = 3630; after the first save, the rung-up sale's Total is checked against this.
const Money kTotal = kSubTotal + kTax;
// The sum of the per-line costs money(100), money(200) and money(300) used in post.
const Money kCost = money(600); // 1 + 2 + 3
// Tender 5000 less total 3630 leaves change 1370, the Change written on the floor's sale row.
const Money kTender = money(5000);

const QDateTime kDate(QDate(2026, 3, 10), QTime(0, 0));
const QString kText = QStringLiteral("Cash Sales");

// Points the preference at 10 and 1, the same values the floor's sale row writes as TaxId and
// PaymentMethodId, and commits that change before the shared tables are refreshed.
void setUp(TdmApp& data) {
    bench::trade::setUp(data, kLines, kDate, code);
    data.StartTrans();
    db::exec(data.Db(), data.Tr(),
             QStringLiteral("update Preference set CustTaxItemId = 10, PaymentMethodId = 1"));
    data.CommitTrans();
    data.RefreshSharedTables();
}

using TimedCashSales = bench::TimedSave<TboCashSales>;

// The floor: exactly the rows one sale writes, statement by statement.
class RawSale {
public:
    // Every statement is prepared once here and rebound on each post; the fixed values in them
    // (receipt account 11, tax 10 at rate 10, payment method 1, stock quantity -1) agree with the
    // ledger lines and setUp.
    explicit RawSale(db::Database& db)
        : ledger_(db),
          nextSale_(db, QStringLiteral("select next value for ID_CASHSALES from rdb$database")),
          nextItemTrans_(db,
                         QStringLiteral("select next value for ID_ITEMTRANS from rdb$database")),
          nextRef_(db, QStringLiteral("update DocRef set LastId = LastId + 1, Version = Version "
                                      "+ 1 where Doc = 'CashSales' returning LastId")),
          sale_(db, QStringLiteral(
                        "insert into CashSales (Id, Version, Ref, CreationDate, LastModifiedDate, "
                        "Date_, ReceiptAcctId, TaxId, TaxRate, PaymentMethodId, SubTotal, "
                        "TaxableTotal, Tax, Total, Cogs, Tender, Change, TransId, ItemTransId) "
                        "values (:Id, 1, :Ref, :Now, :Now, :Date_, 11, 10, 10, 1, :SubTotal, "
                        ":SubTotal, :Tax, :Total, :Cogs, :Tender, :Change, :TransId, "
                        ":ItemTransId)")),
          saleLine_(db, QStringLiteral("insert into CashSalesLine (MasterId, LineNo_, Version, "
                                       "Pos, Kind, SN, ItemId, Description, Qty, UnitPrice, "
                                       "Amount, Taxable, Cogs) values (:MasterId, :LineNo_, 1, "
                                       ":LineNo_, 2, :LineNo_, :ItemId, :Description, 1, :Price, "
                                       ":Amount, 'T', :Cogs)")),
          itemTrans_(db, QStringLiteral("insert into ItemTrans (Id, Version, Date_, Description, "
                                        "SourceKind, SourceId, SourceRef) values (:Id, 1, :Date_, "
                                        ":Description, 5, :SourceId, :Ref)")),
          itemTransLine_(db, QStringLiteral("insert into ItemTransLine (MasterId, LineNo_, "
                                            "Version, Kind, ItemId, Qty, Cog, Description) values "
                                            "(:MasterId, :LineNo_, 1, 1, :ItemId, -1, :Cog, "
                                            ":Description)")),
          item_(db, QStringLiteral("update ItemAcct set QtyOnHand = QtyOnHand - 1, Balance = "
                                   "Balance - :Cost, Version = Version + 1 where Id = :Id")),
          layer_(db, QStringLiteral("update Bucket set Qty = Qty - 1, COG = COG - :Cost where "
                                    "ItemId = :Id and LineNo_ = 1")) {}

    // Ids and the number come first, then the ledger header, because the sale row stores its
    // TransId. Each header precedes its lines and the balances follow them. monthTotals runs last
    // because it reads the sums every ledger line collected, and the whole sale commits as one
    // transaction.
    void post(TdmApp& app) {
        app.StartTrans();
        db::Transaction& tr = app.Tr();
        const int id = bench::RawLedger::draw(nextSale_, tr);
        const int itemTransId = bench::RawLedger::draw(nextItemTrans_, tr);
        const QString ref = bench::RawLedger::number(nextRef_, tr, QStringLiteral("CS-"));
        const QDateTime now = QDateTime::currentDateTime();
        // Source kind 5 with the sale's id and ref ties the ledger header to the sale; the tax
        // record below carries the same three.
        const int transId = ledger_.begin(tr, kDate, kText, 5, id, ref);

        sale_.setParam(u"Id", id);
        sale_.setParam(u"Ref", ref);
        sale_.setParam(u"Now", now);
        sale_.setParam(u"Date_", kDate);
        sale_.setParam(u"SubTotal", QVariant::fromValue(kSubTotal));
        sale_.setParam(u"Tax", QVariant::fromValue(kTax));
        sale_.setParam(u"Total", QVariant::fromValue(kTotal));
        sale_.setParam(u"Cogs", QVariant::fromValue(kCost));
        sale_.setParam(u"Tender", QVariant::fromValue(kTender));
        // 5000 - 3630 = 1370.
        sale_.setParam(u"Change", QVariant::fromValue(kTender - kTotal));
        sale_.setParam(u"TransId", transId);
        sale_.setParam(u"ItemTransId", itemTransId);
        sale_.execute(tr);
        itemTrans_.setParam(u"Id", itemTransId);
        itemTrans_.setParam(u"Date_", kDate);
        itemTrans_.setParam(u"Description", kText);
        itemTrans_.setParam(u"SourceId", id);
        itemTrans_.setParam(u"Ref", ref);
        itemTrans_.execute(tr);

        // The ledger: the cash, sales, tax, cost of goods, then each item.
        const auto ledger = [&](int kind, int account, int sub, Money debit, Money credit) {
            ledger_.line(tr, kind, account, sub, debit, credit, kText);
        };
        // Debits come to kTotal + kCost = 3630 + 600 = 4230, and credits to kSubTotal + kTax + the
        // three item costs = 3300 + 330 + 600 = 4230, so the transaction balances.
        ledger(0, 11, 0, kTotal, Money());
        ledger(0, 19, 0, Money(), kSubTotal);
        ledger(0, 16, 0, Money(), kTax);
        ledger(0, 22, 0, kCost, Money());
        for (int i = 0; i < kLines; ++i) {
            const Money cost = money(100 * (i + 1));
            // Kind 3, with the item as sub-account, credits account 14 once per item; all three
            // lines collect into one entry of the ledger's per-account sums.
            ledger(3, 14, itemId(i), Money(), cost);

            saleLine_.setParam(u"MasterId", id);
            saleLine_.setParam(u"LineNo_", i + 1);
            saleLine_.setParam(u"ItemId", itemId(i));
            saleLine_.setParam(u"Description", QStringLiteral("Item %1").arg(i + 1));
            // Line i sells at 10 + i, the same figure as its Amount money(100 * (10 + i)).
            saleLine_.setParam(u"Price", 10.0 + i);
            saleLine_.setParam(u"Amount", QVariant::fromValue(money(100 * (10 + i))));
            saleLine_.setParam(u"Cogs", QVariant::fromValue(cost));
            saleLine_.execute(tr);
            itemTransLine_.setParam(u"MasterId", itemTransId);
            itemTransLine_.setParam(u"LineNo_", i + 1);
            itemTransLine_.setParam(u"ItemId", itemId(i));
            // The stock line carries the cost negated, next to the statement's fixed quantity of
            // -1.
            itemTransLine_.setParam(u"Cog", QVariant::fromValue(-cost));
            itemTransLine_.setParam(u"Description", kText);
            itemTransLine_.execute(tr);
            item_.setParam(u"Cost", QVariant::fromValue(cost));
            item_.setParam(u"Id", itemId(i));
            // One unit and its cost come off the item's on-hand quantity and balance.
            item_.execute(tr);
            layer_.setParam(u"Cost", QVariant::fromValue(cost));
            layer_.setParam(u"Id", itemId(i));
            // Only the first cost layer (LineNo_ 1) of each item is drawn down.
            layer_.execute(tr);
        }
        // Taxable base kSubTotal, tax kTax and tax id 10: the same tax the sale row names.
        ledger_.taxable(tr, 5, id, ref, kDate, kText, kSubTotal, 10, QStringLiteral("S"), kTax);

        // Each record once, with its net change in its normal sign: cash 11
        // and inventory 14 in the asset group 1; sales 19 and the income
        // group 4; tax payable 16 and the liability group 2; cost of goods
        // 22 and its group 5.
        const std::pair<int, Money> gl[] = {{11, kTotal},    {14, -kCost},   {1, kTotal - kCost},
                                            {19, kSubTotal}, {4, kSubTotal}, {16, kTax},
                                            {2, kTax},       {22, kCost},    {5, kCost}};
        // Account 1 gets kTotal - kCost = 3630 - 600 = 3030, which nets cash's gain against
        // inventory's loss.
        for (const auto& [account, amount] : gl)
            ledger_.balance(tr, account, amount);
        // The lines touched five accounts (11, 19, 16, 22, 14), so this updates or adds five
        // monthly rows and five daily rows.
        ledger_.monthTotals(tr);
        app.CommitTrans();
    }

private:
    bench::RawLedger ledger_;
    db::Statement nextSale_, nextItemTrans_, nextRef_, sale_, saleLine_, itemTrans_, itemTransLine_,
        item_, layer_;
};

} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    // The process exits with status 1 if the template can't be copied or the options can't be
    // applied to the copy; both happen before any books are opened.
    const bench::PostingOptions options(app.arguments());
    if (!copy.copy() || !options.apply(copy.path))
        return 1;

    bench::OpenBooks books(copy.path);
    TdmApp& data = books.data;
    // Items and preferences are set up once, and both paths then write into the same data file.
    setUp(data);

    RawSale raw(data.Db());
    TimedCashSales sale;
    using clock = std::chrono::steady_clock;
    // typing and saving sum seconds over every postSale call and saved counts those calls, so the
    // breakdown's means divide by it.
    double typing = 0, saving = 0;
    long long saved = 0;
    const auto postRaw = [&] { raw.post(data); };
    // The entry (append, date, lines, tender) is timed apart from Save; typed marks the split
    // between them.
    const auto postSale = [&] {
        const auto start = clock::now();
        sale.StartAppend();
        sale.Table.FieldByName(QStringLiteral("Date_")).setValue(kDate);
        for (int i = 0; i < kLines; ++i)
            sale.AddItemLine(code(i), 1);
        sale.Table.FieldByName(QStringLiteral("Tender")).setValue(QVariant::fromValue(kTender));
        const auto typed = clock::now();
        sale.Save();
        typing += std::chrono::duration<double>(typed - start).count();
        saving += std::chrono::duration<double>(clock::now() - typed).count();
        ++saved;
    };
    postSale(); // draws the first number and creates the sale's sequences
    // Stops the run if the full path's total differs from kTotal, since the floor writes kTotal
    // whatever the full path does.
    if (sale.Table.FieldByName(QStringLiteral("Total")).value().value<Money>() != kTotal) {
        std::fprintf(stderr, "the sale rung up does not come to the floor's total\n");
        return 1;
    }

    bench::Figure floor, full;
    // Two alternating rounds per path, with bench::better keeping each path's better figure, which
    // is what the "best of two" line prints.
    for (int round = 1; round <= 2; ++round) {
        floor = bench::better(
            floor, bench::measure(QStringLiteral("floor: plain statements, 3-line cash sale"),
                                  postRaw, options.seconds, 50));
        full = bench::better(
            full, bench::measure(QStringLiteral("TboCashSales: rung up and saved 3-line sale"),
                                 postSale, options.seconds, 50));
    }
    std::printf("best of two: floor %.2f ms per sale, TboCashSales %.2f ms per sale\n",
                1000 / floor.perSecond(), 1000 / full.perSecond());
    bench::ratio(full, floor);

    const double goal = 1.3;
    // The full save's time per sale over the floor's: a floor at 2.0 ms and a full save at 2.5 ms
    // give 500 / 400 = 1.25, under the goal.
    const double ratio = floor.perSecond() / full.perSecond();
    // With forced writes on, the goal is not judged and only a hint is printed; the breakdown
    // below still depends on the ratio alone.
    std::printf("goal (forced writes off): %.2f, %s\n", goal,
                options.forcedWrites ? "measure with --no-forced-writes"
                : ratio <= goal      ? "met"
                                     : "not met");
    if (ratio > goal) {
        // Turns a sum of seconds into milliseconds per saved sale: 0.5 s over 250 saves gives 2
        // ms.
        const auto ms = [&](double seconds) { return 1000 * seconds / saved; };
        // The five timed steps of Save; whatever part of saving they leave is printed as the rest.
        const double steps = sale.validate + sale.prepare + sale.build + sale.plan + sale.post;
        std::printf("where a sale's time goes (ms, mean of %lld):\n", saved);
        std::printf("  ringing up the lines %.2f; saving %.2f: ValidateForSave %.2f, "
                    "PrepareForPost %.2f, BuildPosting %.2f, parts' plan %.2f, DoPost %.2f, the "
                    "rest (parts' write, numbering, commit) %.2f\n",
                    ms(typing), ms(saving), ms(sale.validate), ms(sale.prepare), ms(sale.build),
                    ms(sale.plan), ms(sale.post), ms(saving - steps));
        bench::RowCounts::printBeside(data, "sale", 50, postRaw, postSale);
        if (options.statements)
            bench::printStatements("product", 50, postSale);
    }

    // The verifiers run after both paths have posted, so the floor's rows must keep the ledger,
    // stock and sales just as consistent as the full save does.
    QStringList problems = TLedgerVerifier().Run();
    problems += TInventoryVerifier().Run();
    problems += TInvoiceVerifier().Run();
    std::printf("ledger, stock and sales after both runs: %s\n",
                problems.isEmpty() ? "consistent" : qUtf8Printable(problems.join(u'\n')));
    // The two globals are cleared around closing the data file; the exit status is 1 when any
    // verifier reports a problem.
    dmLookup = nullptr;
    data.CloseDataFile();
    dmApp = nullptr;
    return problems.isEmpty() ? 0 : 1;
}

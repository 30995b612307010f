// Sales invoices of ten stock lines (ten first-in, first-out items, one unit
// each, 10 % tax) typed and saved through TboSalesInv: line pricing, the
// credit check, the stock issue from the cost layers, the invoice rows, the
// ledger transaction, the stock movement, the tax record and the balances.
// Against it, the floor: the same rows inserted and the same rows updated
// (each account and its parent group, the customer, the items and their
// cost layers) by plain prepared statements, one transaction per invoice,
// with ids from the same sequences. Both run on one embedded copy of the
// data-file template; the stock is bought up front so it never runs out.
//
//   bench_sales_inv [seconds] [--no-forced-writes] [--statements]
//
// When the ratio is above the goal, the invoice's save is broken down by
// step and the rows each path reads and writes per invoice are counted.
#include "BenchHarness.h"
#include "RawLedger.h"
#include "TradeSetup.h"

#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "inventory/InventoryVerifier.h"
#include "invoicing/InvoiceVerifier.h"
#include "invoicing/TradeInvBO.h"
#include "ledger/LedgerVerifier.h"
#include "util/Money.h"

#include <QCoreApplication>
#include <QDateTime>

#include <chrono>

namespace {

constexpr int kLines = 10;
using bench::trade::itemId;
using bench::trade::money;
// money() takes hundredths here, so money(14500) is the 145.00 of the sum. It must equal the line
// amounts money(100 * (10 + i)) written at the invoice lines, or the check after the first typed
// invoice fails.
const Money kSubTotal = money(14500); // 10 + 11 + ... + 19
// Ten percent of 145.00 is 14.50, matching the rate 10 written into SalesInv and passed to the tax
// record.
const Money kTax = money(1450);
// 145.00 + 14.50 = 159.50. It is the customer's debit and the receivable's increase, and the typed
// invoice must come to it.
const Money kTotal = kSubTotal + kTax;
// Line i costs money(100 * (i + 1)), from 1.00 for the first item to 10.00 for the tenth. That
// totals 55.00, debited to cost of goods 22 and credited out of inventory 14.
const Money kCost = money(5500); // 1 + 2 + ... + 10

// One fixed date for every invoice of both paths, so their rows all fall into the same month's
// totals.
const QDateTime kDate(QDate(2026, 3, 10), QTime(0, 0));
const QString kText = QStringLiteral("Sales Invoice - Retail Ltd");

void setUp(TdmApp& data) {
    bench::trade::setUp(data, kLines, kDate);
}

using TimedSalesInv = bench::TimedSave<TboSalesInv>;

// The floor: exactly the rows one invoice writes, statement by statement.
class RawInvoice {
public:
    // Every statement is prepared once here; post only binds parameters and executes. The two
    // sequence selects draw ids the same way the program does, and nextRef_ bumps the document
    // counter and returns the new number in one round trip.
    explicit RawInvoice(db::Database& db)
        : ledger_(db),
          nextInv_(db, QStringLiteral("select next value for ID_SALESINV from rdb$database")),
          nextItemTrans_(db,
                         QStringLiteral("select next value for ID_ITEMTRANS from rdb$database")),
          nextRef_(db, QStringLiteral("update DocRef set LastId = LastId + 1, Version = Version "
                                      "+ 1 where Doc = 'SalesInv' returning LastId")),
          inv_(db, QStringLiteral(
                       "insert into SalesInv (Id, Version, Ref, CreationDate, LastModifiedDate, "
                       "Date_, Kind, CustAcctId, Customer, TermsId, DiscountPerc, TaxAfterDisc, "
                       "DueDate, TaxId, TaxRate, SubTotal, TaxableTotal, Tax, Deposit, Total, "
                       "AmountPaid, Discount, Cogs, IsClosed, TransId, ItemTransId) values (:Id, "
                       "1, :Ref, :Now, :Now, :Date_, 0, 1, 'Retail Ltd', 2, 0, 'F', :Date_, 10, "
                       "10, :SubTotal, :SubTotal, :Tax, 0, :Total, 0, 0, :Cogs, 'F', :TransId, "
                       ":ItemTransId)")),
          invLine_(db, QStringLiteral("insert into SalesInvLine (MasterId, LineNo_, Version, Pos, "
                                      "Kind, ItemId, Description, Qty, UnitPrice, Amount, "
                                      "Taxable, Cogs) values (:MasterId, :LineNo_, 1, :LineNo_, "
                                      "2, :ItemId, :Description, 1, :Price, :Amount, 'T', "
                                      ":Cogs)")),
          itemTrans_(db, QStringLiteral("insert into ItemTrans (Id, Version, Date_, Description, "
                                        "SourceKind, SourceId, SourceRef) values (:Id, 1, :Date_, "
                                        ":Description, 1, :SourceId, :Ref)")),
          itemTransLine_(db, QStringLiteral("insert into ItemTransLine (MasterId, LineNo_, "
                                            "Version, Kind, ItemId, Qty, Cog, Description) values "
                                            "(:MasterId, :LineNo_, 1, 1, :ItemId, -1, :Cog, "
                                            ":Description)")),
          item_(db, QStringLiteral("update ItemAcct set QtyOnHand = QtyOnHand - 1, Balance = "
                                   "Balance - :Cost, Version = Version + 1 where Id = :Id")),
          layer_(db, QStringLiteral("update Bucket set Qty = Qty - 1, COG = COG - :Cost where "
                                    "ItemId = :Id and LineNo_ = 1")) {}

    // All rows go in one transaction. The ids and the ledger transaction come first because the
    // invoice row carries TransId and ItemTransId, and the ledger lines need the open transaction.
    void post(TdmApp& app) {
        app.StartTrans();
        db::Transaction& tr = app.Tr();
        const int id = bench::RawLedger::draw(nextInv_, tr);
        const int itemTransId = bench::RawLedger::draw(nextItemTrans_, tr);
        const QString ref = bench::RawLedger::number(nextRef_, tr, QStringLiteral("INV-"));
        const QDateTime now = QDateTime::currentDateTime();
        // The ledger transaction is opened before the invoice row is inserted, since its returned
        // id is written into SalesInv.TransId.
        const int transId = ledger_.begin(tr, kDate, kText, 1, id, ref);

        inv_.setParam(u"Id", id);
        inv_.setParam(u"Ref", ref);
        inv_.setParam(u"Now", now);
        inv_.setParam(u"Date_", kDate);
        inv_.setParam(u"SubTotal", QVariant::fromValue(kSubTotal));
        inv_.setParam(u"Tax", QVariant::fromValue(kTax));
        inv_.setParam(u"Total", QVariant::fromValue(kTotal));
        inv_.setParam(u"Cogs", QVariant::fromValue(kCost));
        inv_.setParam(u"TransId", transId);
        inv_.setParam(u"ItemTransId", itemTransId);
        inv_.execute(tr);
        itemTrans_.setParam(u"Id", itemTransId);
        itemTrans_.setParam(u"Date_", kDate);
        itemTrans_.setParam(u"Description", kText);
        itemTrans_.setParam(u"SourceId", id);
        itemTrans_.setParam(u"Ref", ref);
        itemTrans_.execute(tr);

        // The ledger: customer, sales, tax, cost of goods, then each item.
        const auto ledger = [&](int kind, int account, int sub, Money debit, Money credit) {
            ledger_.line(tr, kind, account, sub, debit, credit, kText);
        };
        // Debits are 159.50 to the customer and 55.00 to cost of goods. Credits are 145.00 sales,
        // 14.50 tax, and the ten item credits below, which add to 55.00. So the transaction
        // balances at 214.50 a side.
        ledger(1, 13, 1, kTotal, Money());
        ledger(0, 19, 0, Money(), kSubTotal);
        ledger(0, 16, 0, Money(), kTax);
        ledger(0, 22, 0, kCost, Money());
        for (int i = 0; i < kLines; ++i) {
            // For example, i = 9 gives money(1000), the 10.00 cost of the tenth item; the same
            // amount goes to the ledger, the line, the stock line, the item and its layer.
            const Money cost = money(100 * (i + 1));
            ledger(3, 14, itemId(i), Money(), cost);

            invLine_.setParam(u"MasterId", id);
            invLine_.setParam(u"LineNo_", i + 1);
            invLine_.setParam(u"ItemId", itemId(i));
            invLine_.setParam(u"Description", QStringLiteral("Item %1").arg(i + 1));
            // The price is bound as a double while Amount is Money; with a quantity of one the two
            // agree, e.g. 19.0 and money(1900) for the last line.
            invLine_.setParam(u"Price", 10.0 + i);
            invLine_.setParam(u"Amount", QVariant::fromValue(money(100 * (10 + i))));
            invLine_.setParam(u"Cogs", QVariant::fromValue(cost));
            invLine_.execute(tr);
            itemTransLine_.setParam(u"MasterId", itemTransId);
            itemTransLine_.setParam(u"LineNo_", i + 1);
            itemTransLine_.setParam(u"ItemId", itemId(i));
            // The cost is negated because the stock leaves; the statement itself fixes the
            // quantity at -1.
            itemTransLine_.setParam(u"Cog", QVariant::fromValue(-cost));
            itemTransLine_.setParam(u"Description", kText);
            itemTransLine_.execute(tr);
            // The item and its cost layer drop by the same one unit and cost. Only layer LineNo_ 1
            // is touched, so every invoice draws on the first layer of each item.
            item_.setParam(u"Cost", QVariant::fromValue(cost));
            item_.setParam(u"Id", itemId(i));
            item_.execute(tr);
            layer_.setParam(u"Cost", QVariant::fromValue(cost));
            layer_.setParam(u"Id", itemId(i));
            layer_.execute(tr);
        }
        ledger_.taxable(tr, 1, id, ref, kDate, kText, kSubTotal, 10, QStringLiteral("S"), kTax);

        // Each record once, with its net change in its normal sign:
        // receivable 13 and inventory 14 in the asset group 1; sales 19 and
        // the income group 4; tax payable 16 and the liability group 2; cost
        // of goods 22 and its group 5.
        const std::pair<int, Money> gl[] = {{13, kTotal},    {14, -kCost},   {1, kTotal - kCost},
                                            {19, kSubTotal}, {4, kSubTotal}, {16, kTax},
                                            {2, kTax},       {22, kCost},    {5, kCost}};
        // Each account and group is updated once with its net change, instead of once per ledger
        // line.
        for (const auto& [account, amount] : gl)
            ledger_.balance(tr, account, amount);
        ledger_.customerBalance(tr, 1, kTotal);
        // The month totals go last, after every ledger line of the transaction has been written.
        ledger_.monthTotals(tr);
        app.CommitTrans();
    }

private:
    // This field holds its own prepared ledger statements, shared by every post call.
    bench::RawLedger ledger_;
    db::Statement nextInv_, nextItemTrans_, nextRef_, inv_, invLine_, itemTrans_, itemTransLine_,
        item_, layer_;
};


} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    // The options parse the seconds, forced-writes and statements flags; they are applied to the
    // copied file before it is opened, and the run stops with 1 if either the copy or that step
    // fails.
    const bench::PostingOptions options(app.arguments());
    if (!copy.copy() || !options.apply(copy.path))
        return 1;

    bench::OpenBooks books(copy.path);
    TdmApp& data = books.data;
    // The trade setup runs before RawInvoice prepares its statements against the same connection.
    setUp(data);

    RawInvoice raw(data.Db());
    // Besides saving, this object accumulates time per save step into validate, prepare, build,
    // plan and post, which the breakdown divides by saved.
    TimedSalesInv inv;
    using clock = std::chrono::steady_clock;
    double typing = 0, saving = 0;
    long long saved = 0;
    const auto postRaw = [&] { raw.post(data); };
    // Only the date, the customer, and each line's item and quantity are typed. Price, tax, cost
    // and totals are left to the business object, which is what the total check tests.
    const auto typeInvoice = [&] {
        inv.StartAppend();
        inv.Table.FieldByName(QStringLiteral("Date_")).setValue(kDate);
        inv.Table.FieldByName(QStringLiteral("CustAcctId")).setValue(1);
        for (int i = 0; i < kLines; ++i) {
            DataSet& t = inv.tblLine;
            t.Append();
            t.FieldByName(QStringLiteral("ItemId")).setValue(itemId(i));
            t.FieldByName(QStringLiteral("Qty")).setValue(1.0);
            t.Post();
        }
    };
    // Typing and saving are timed apart, and saved counts every call, including the warm-up one,
    // so the means below cover all saves.
    const auto postInvoice = [&] {
        const auto start = clock::now();
        typeInvoice();
        const auto typed = clock::now();
        inv.Save();
        typing += std::chrono::duration<double>(typed - start).count();
        saving += std::chrono::duration<double>(clock::now() - typed).count();
        ++saved;
    };
    postInvoice(); // draws the first number and creates the invoice's sequences
    // If the typed invoice priced differently, the two paths would not post the same amounts, and
    // the comparison would mean nothing.
    if (inv.Table.FieldByName(QStringLiteral("Total")).value().value<Money>() != kTotal) {
        std::fprintf(stderr, "the typed invoice does not come to the floor's total\n");
        return 1;
    }

    bench::Figure floor, full;
    // The two measurements alternate over two rounds, and the better figure of each is kept.
    for (int round = 1; round <= 2; ++round) {
        floor = bench::better(
            floor, bench::measure(QStringLiteral("floor: plain statements, 10-line invoice"),
                                  postRaw, options.seconds, 20));
        full = bench::better(
            full, bench::measure(QStringLiteral("TboSalesInv: typed and saved 10-line invoice"),
                                 postInvoice, options.seconds, 20));
    }
    // Milliseconds per invoice are 1000 / rate; for example, 400 invoices a second is 2.50 ms.
    std::printf("best of two: floor %.2f ms per invoice, TboSalesInv %.2f ms per invoice\n",
                1000 / floor.perSecond(), 1000 / full.perSecond());
    bench::ratio(full, floor);

    const double goal = options.goal();
    // The floor's rate over the full path's rate equals the full path's time over the floor's. A
    // floor of 500 a second against 250 gives 2.0.
    const double ratio = floor.perSecond() / full.perSecond();
    std::printf("goal: %.2f, %s\n", goal, ratio <= goal ? "met" : "not met");
    if (ratio > goal) {
        const auto ms = [&](double seconds) { return 1000 * seconds / saved; };
        // Whatever the five timed steps do not cover is reported as the rest of the save.
        const double steps = inv.validate + inv.prepare + inv.build + inv.plan + inv.post;
        std::printf("where an invoice's time goes (ms, mean of %lld):\n", saved);
        std::printf("  typing the lines %.2f; saving %.2f: ValidateForSave %.2f, PrepareForPost "
                    "%.2f, BuildPosting %.2f, parts' plan %.2f, DoPost %.2f, the rest (parts' "
                    "write, numbering, commit) %.2f\n",
                    ms(typing), ms(saving), ms(inv.validate), ms(inv.prepare), ms(inv.build),
                    ms(inv.plan), ms(inv.post), ms(saving - steps));
        // Both paths are run again here, 20 times each, so their row reads and writes can be
        // counted side by side.
        bench::RowCounts::printBeside(data, "invoice", 20, postRaw, postInvoice);
        if (options.statements) {
            // These extra typings and saves come after the breakdown has been printed, so they do
            // not change it; the tally named saved hides the counter of the same name inside this
            // block.
            bench::StatementTally typed, saved;
            for (int i = 0; i < 20; ++i) {
                typed.add(typeInvoice);
                saved.add([&] { inv.Save(); });
            }
            typed.print("typing an invoice", 20);
            saved.print("saving it", 20);
        }
    }

    // The verifiers check every row written by both paths, the floor's as well as TboSalesInv's.
    QStringList problems = TLedgerVerifier().Run();
    problems += TInventoryVerifier().Run();
    problems += TInvoiceVerifier().Run();
    std::printf("ledger, stock and invoices after both runs: %s\n",
                problems.isEmpty() ? "consistent" : qUtf8Printable(problems.join(u'\n')));
    // The lookup and application pointers are cleared around closing the file, in this order.
    dmLookup = nullptr;
    data.CloseDataFile();
    dmApp = nullptr;
    // The exit status reports inconsistency only; a missed goal still returns 0.
    return problems.isEmpty() ? 0 : 1;
}

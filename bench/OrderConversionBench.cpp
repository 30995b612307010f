// Sales orders of twenty stock lines (twenty first-in, first-out items, one
// unit each, 10 % tax) converted into sales invoices through ConvertDocument:
// the order read, the invoice filled from its lines (each naming its order
// line), the invoice's save with its checks, the stock issue from the cost
// layers, the invoice rows, the order lines' invoiced quantities and the
// order's closing, the ledger transaction, the stock movement, the tax
// record and the balances. Against it, the floor: the same rows inserted
// and the same rows updated (the order lines and the order, each account
// and its parent group, the customer, the items and their cost layers) by
// plain prepared statements, one transaction per invoice, with ids from the
// same sequences. Both consume orders made through TboSalesOrder before each
// batch, outside the timing. One embedded copy of the data-file template;
// the stock is bought up front so it never runs out.
//
//   bench_order_convert [seconds] [--no-forced-writes]
//
// When the ratio is above the goal, the conversion is broken down (filling
// the invoice from the order, then the save by step) and the rows each path
// reads and writes per invoice are counted.
#include "BenchHarness.h"
#include "TradeSetup.h"
#include "RawLedger.h"

#include "core/SourceKinds.h"
#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "framework/BusinessObject.h"
#include "framework/DocumentFamily.h"
#include "inventory/InventoryVerifier.h"
#include "invoicing/InvoiceVerifier.h"
#include "invoicing/TradeInvBO.h"
#include "ledger/LedgerVerifier.h"
#include "orders/OrderConversion.h"
#include "orders/Registration.h"
#include "orders/SalesOrderBO.h"
#include "util/Money.h"

#include <QCoreApplication>
#include <QDateTime>

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <vector>

namespace {

constexpr int kLines = 20;
constexpr int kBatch = 20;
using bench::trade::itemId;
using bench::trade::money;
const Money kSubTotal = money(39000); // 10 + 11 + ... + 29
const Money kTax = money(3900);
const Money kTotal = kSubTotal + kTax;
const Money kCost = money(21000); // 1 + 2 + ... + 20

const QDateTime kDate(QDate(2026, 3, 10), QTime(0, 0));
const QString kText = QStringLiteral("Sales Invoice - Retail Ltd");

void setUp(TdmApp& data) {
    bench::trade::setUp(data, kLines, kDate);
}

// Orders waiting to be billed, made through the order's business object.
class OrderStock {
public:
    void make(int count) {
        for (int n = 0; n < count; ++n) {
            order_.SkipCreditCheck = true;
            order_.SkipStockCheck = true;
            order_.StartAppend();
            order_.Table.FieldByName(QStringLiteral("Date_")).setValue(kDate);
            order_.Table.FieldByName(QStringLiteral("CustAcctId")).setValue(1);
            for (int i = 0; i < kLines; ++i) {
                DataSet& t = order_.tblLine;
                t.Append();
                t.FieldByName(QStringLiteral("ItemId")).setValue(itemId(i));
                t.FieldByName(QStringLiteral("Qty")).setValue(1.0);
                t.Post();
            }
            order_.Save();
            ids_.push_back(order_.Table.FieldByName(QStringLiteral("Id")).asInteger());
        }
    }
    int take() {
        if (ids_.empty())
            make(1);
        const int id = ids_.front();
        ids_.pop_front();
        return id;
    }
    // Orders enough for a batch (and the warm-up) before it starts.
    void fill(int count) {
        if (int(ids_.size()) < count)
            make(count - int(ids_.size()));
    }

private:
    TboSalesOrder order_;
    std::deque<int> ids_;
};

// The floor: exactly the rows one conversion writes, statement by statement.
class RawConversion {
public:
    explicit RawConversion(db::Database& db)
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
                       "AmountPaid, Discount, Cogs, IsClosed, TransId, ItemTransId, OurRef, "
                       "SourceKind, SourceId) values (:Id, 1, :Ref, :Now, :Now, :Date_, 0, 1, "
                       "'Retail Ltd', 2, 0, 'F', :Date_, 10, 10, :SubTotal, :SubTotal, :Tax, 0, "
                       ":Total, 0, 0, :Cogs, 'F', :TransId, :ItemTransId, :OrderRef, 9, "
                       ":OrderId)")),
          invLine_(db, QStringLiteral("insert into SalesInvLine (MasterId, LineNo_, Version, Pos, "
                                      "Kind, ItemId, Description, Qty, UnitPrice, Amount, "
                                      "Taxable, Cogs, OrderId, OrderLineNo_) values (:MasterId, "
                                      ":LineNo_, 1, :LineNo_, 2, :ItemId, :Description, 1, "
                                      ":Price, :Amount, 'T', :Cogs, :OrderId, :LineNo_)")),
          orderLine_(db, QStringLiteral("update SalesOrderLine set QtyInvoiced = QtyInvoiced + "
                                        "1, Version = Version + 1 where MasterId = :MasterId and "
                                        "LineNo_ = :LineNo_")),
          order_(db, QStringLiteral("update SalesOrder set IsClosed = 'T', Version = Version + "
                                    "1 where Id = :Id returning Ref")),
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

    void post(TdmApp& app, int orderId) {
        app.StartTrans();
        db::Transaction& tr = app.Tr();
        const int id = bench::RawLedger::draw(nextInv_, tr);
        const int itemTransId = bench::RawLedger::draw(nextItemTrans_, tr);
        const QString ref = bench::RawLedger::number(nextRef_, tr, QStringLiteral("INV-"));
        const QDateTime now = QDateTime::currentDateTime();
        // The order first, as a conversion settles it before its own rows.
        order_.setParam(u"Id", orderId);
        order_.execute(tr);
        const QString orderRef = order_.value(0).toString();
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
        inv_.setParam(u"OrderRef", orderRef);
        inv_.setParam(u"OrderId", orderId);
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
        ledger(1, 13, 1, kTotal, Money());
        ledger(0, 19, 0, Money(), kSubTotal);
        ledger(0, 16, 0, Money(), kTax);
        ledger(0, 22, 0, kCost, Money());
        for (int i = 0; i < kLines; ++i) {
            const Money cost = money(100 * (i + 1));
            ledger(3, 14, itemId(i), Money(), cost);

            invLine_.setParam(u"MasterId", id);
            invLine_.setParam(u"LineNo_", i + 1);
            invLine_.setParam(u"ItemId", itemId(i));
            invLine_.setParam(u"Description", QStringLiteral("Item %1").arg(i + 1));
            invLine_.setParam(u"Price", 10.0 + i);
            invLine_.setParam(u"Amount", QVariant::fromValue(money(100 * (10 + i))));
            invLine_.setParam(u"Cogs", QVariant::fromValue(cost));
            invLine_.setParam(u"OrderId", orderId);
            invLine_.execute(tr);
            orderLine_.setParam(u"MasterId", orderId);
            orderLine_.setParam(u"LineNo_", i + 1);
            orderLine_.execute(tr);
            itemTransLine_.setParam(u"MasterId", itemTransId);
            itemTransLine_.setParam(u"LineNo_", i + 1);
            itemTransLine_.setParam(u"ItemId", itemId(i));
            itemTransLine_.setParam(u"Cog", QVariant::fromValue(-cost));
            itemTransLine_.setParam(u"Description", kText);
            itemTransLine_.execute(tr);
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
        for (const auto& [account, amount] : gl)
            ledger_.balance(tr, account, amount);
        ledger_.customerBalance(tr, 1, kTotal);
        ledger_.monthTotals(tr);
        app.CommitTrans();
    }

private:
    bench::RawLedger ledger_;
    db::Statement nextInv_, nextItemTrans_, nextRef_, inv_, invLine_, orderLine_, order_,
        itemTrans_, itemTransLine_, item_, layer_;
};

using TimedSalesInv = bench::TimedSave<TboSalesInv>;

} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    const bench::PostingOptions options(app.arguments());
    if (!copy.copy() || !options.apply(copy.path))
        return 1;

    RegisterOrderFamilies();
    bench::OpenBooks books(copy.path);
    TdmApp& data = books.data;
    setUp(data);

    OrderStock orders;
    RawConversion raw(data.Db());
    using clock = std::chrono::steady_clock;
    // The conversion as ConvertDocument does it, on an invoice kept across
    // runs so that its steps can be timed: filling it from the order, then
    // its save with the questions and checks of any save.
    TimedSalesInv inv;
    double filling = 0, saving = 0;
    long long converted = 0;
    const auto convert = [&] {
        const TConversionRequest request{SourceKind::SalesOrder,
                                         orders.take(),
                                         SourceKind::SalesInvoice,
                                         QString(),
                                         kDate.date(),
                                         {}};
        const auto start = clock::now();
        FillConversion(inv, request);
        const auto filled = clock::now();
        inv.Save(true);
        filling += std::chrono::duration<double>(filled - start).count();
        saving += std::chrono::duration<double>(clock::now() - filled).count();
        ++converted;
    };
    const auto convertDocument = [&] {
        ConvertDocument({SourceKind::SalesOrder,
                         orders.take(),
                         SourceKind::SalesInvoice,
                         QString(),
                         kDate.date(),
                         {}});
    };
    const auto postRaw = [&] { raw.post(data, orders.take()); };
    const auto restock = [&] { orders.fill(kBatch + kBatch / 2); };

    convertDocument(); // draws the first number and creates the invoice's sequences
    data.StartTrans();
    const Money total =
        db::selectRows(data.Db(), data.Tr(), QStringLiteral("select Total from SalesInv"))
            .value(0)
            .value(u"Total")
            .value<Money>();
    data.CommitTrans();
    if (total != kTotal) {
        std::fprintf(stderr, "the converted invoice does not come to the floor's total\n");
        return 1;
    }

    bench::Figure floor, full, timed;
    for (int round = 1; round <= 2; ++round) {
        floor = bench::better(
            floor, bench::measure(QStringLiteral("floor: plain statements, 20-line conversion"),
                                  postRaw, options.seconds, kBatch, restock));
        full = bench::better(
            full, bench::measure(QStringLiteral("ConvertDocument: 20-line order to invoice"),
                                 convertDocument, options.seconds, kBatch, restock));
    }
    std::printf("best of two: floor %.2f ms per invoice, ConvertDocument %.2f ms per invoice\n",
                1000 / floor.perSecond(), 1000 / full.perSecond());
    bench::ratio(full, floor);

    const double goal = 1.3;
    const double ratio = floor.perSecond() / full.perSecond();
    std::printf("goal (forced writes off): %.2f, %s\n", goal,
                options.forcedWrites ? "not judged with forced writes on"
                : ratio <= goal      ? "met"
                                     : "not met");
    if (ratio > goal || options.forcedWrites) {
        timed = bench::measure(QStringLiteral("the same, filled and saved step by step"), convert,
                               options.seconds, kBatch, restock);
        bench::ratio(timed, floor);
        // What ConvertDocument does beyond the kept invoice: it makes the
        // invoice's business object (its buffers, events and statements,
        // prepared anew for each object) for every conversion.
        const bench::Figure making = bench::measure(
            QStringLiteral("making and dropping a TboSalesInv"),
            [] { DocumentFamilies::OfKind(SourceKind::SalesInvoice)->makeDocument(); },
            options.seconds, kBatch);
        std::printf("  making the invoice's business object: %.2f ms\n", 1000 / making.perSecond());
        // The same invoice typed and saved with no order behind it: what the
        // conversion adds to an invoice's own save.
        TboSalesInv typed;
        const bench::Figure plain = bench::measure(
            QStringLiteral("TboSalesInv: the same 20 lines typed and saved"),
            [&] {
                typed.StartAppend();
                typed.Table.FieldByName(QStringLiteral("Date_")).setValue(kDate);
                typed.Table.FieldByName(QStringLiteral("CustAcctId")).setValue(1);
                for (int i = 0; i < kLines; ++i) {
                    DataSet& t = typed.tblLine;
                    t.Append();
                    t.FieldByName(QStringLiteral("ItemId")).setValue(itemId(i));
                    t.FieldByName(QStringLiteral("Qty")).setValue(1.0);
                    t.Post();
                }
                typed.Save();
            },
            options.seconds, kBatch);
        bench::ratio(timed, plain);
        bench::ratio(plain, floor);
        const auto ms = [&](double seconds) { return 1000 * seconds / converted; };
        const double steps = inv.validate + inv.prepare + inv.build + inv.plan + inv.post;
        std::printf("where a conversion's time goes (ms, mean of %lld):\n", converted);
        std::printf("  filling the invoice from the order %.2f; saving %.2f: ValidateForSave "
                    "%.2f, PrepareForPost %.2f, BuildPosting %.2f, parts' plan %.2f, DoPost "
                    "%.2f, the rest (parts' write, numbering, commit) %.2f\n",
                    ms(filling), ms(saving), ms(inv.validate), ms(inv.prepare), ms(inv.build),
                    ms(inv.plan), ms(inv.post), ms(saving - steps));
        orders.fill(2 * kBatch);
        bench::RowCounts::print(data, "invoice", "floor", kBatch, postRaw);
        bench::RowCounts::print(data, "invoice", "product", kBatch, convertDocument);
        orders.fill(2 * kBatch);
        bench::RowCounts::printTables(data, "floor", kBatch, postRaw);
        bench::RowCounts::printTables(data, "product", kBatch, convertDocument);
        orders.fill(kBatch);
        bench::RowCounts::printTables(data, "kept", kBatch, convert);
    }

    QStringList problems = TLedgerVerifier().Run();
    problems += TInventoryVerifier().Run();
    problems += TInvoiceVerifier().Run();
    std::printf("ledger, stock and invoices after the runs: %s\n",
                problems.isEmpty() ? "consistent" : qUtf8Printable(problems.join(u'\n')));
    dmLookup = nullptr;
    data.CloseDataFile();
    dmApp = nullptr;
    return problems.isEmpty() ? 0 : 1;
}

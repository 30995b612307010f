// A customer's payment settling ten open invoices, typed and saved through
// TboCashReceipt as the keyboard does it (the customer, then Space on each
// open invoice, which applies what is due, then the amount): the invoices'
// figures shown on the lines, the settlement of each invoice under its
// version, the receipt and its lines, the ledger transaction and the
// balances. Against it, the floor: the same rows inserted and updated by
// plain prepared statements, one transaction per receipt, with ids and
// numbers from the same sequences and counters. Both run on one embedded
// copy of the data-file template and settle invoices of one pool, refilled
// between batches outside the timing.
//
//   bench_cash_receipt [seconds] [--no-forced-writes]
//
// When the ratio is above the goal, the receipt's save is broken down by
// step and the rows each path reads and writes per receipt are counted.
#include "BenchHarness.h"
#include "RawLedger.h"

#include "core/db/Row.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "core/dmLookup.h"
#include "invoicing/CashDocBO.h"
#include "invoicing/InvoiceVerifier.h"
#include "ledger/LedgerKinds.h"
#include "ledger/LedgerVerifier.h"
#include "util/Money.h"

#include <QCoreApplication>
#include <QDateTime>

#include <chrono>
#include <map>
#include <memory>

namespace {

constexpr int kInvoices = 10;
constexpr int kBatch = 20;         // receipts per timed batch
constexpr int kFirstPool = 100001; // pool invoices' Ids, above any the sequence gives
constexpr int kCustomer = 1;
constexpr int kReceivable = 13;
constexpr int kSales = 19;

Money money(qint64 cents) {
    return Money::fromRaw(cents * 100);
}
// Invoice k (0..9) of a receipt is due 100.00 + k.
Money due(int k) {
    return money(10000 + 100 * k);
}
const Money kAmount = money(10 * 10000 + 100 * 45);

const QDateTime kDate(QDate(2026, 3, 20), QTime(0, 0));
const QDateTime kInvoiceDate(QDate(2026, 2, 1), QTime(0, 0));
const QString kText = QStringLiteral("Cash Receipt - Retail");

struct Setup {
    int method = 0;
    int cashAcct = 0;
    // Each ledger record's net change per receipt, in its normal sign.
    std::map<int, Money> balances;
};

// The account's Id and its parents up the tree.
QList<int> chain(TdmApp& data, int account) {
    QList<int> out;
    for (QVariant id = account; !id.isNull() && id.toInt() != 0;) {
        out << id.toInt();
        id = db::selectRows(data.Db(), data.Tr(),
                            QStringLiteral("select ParentId from GLAcct where Id = :Id"),
                            {{QStringLiteral("Id"), id}})
                 .value(0)
                 .value(u"ParentId");
    }
    return out;
}

Setup setUp(TdmApp& data) {
    data.StartTrans();
    db::exec(data.Db(), data.Tr(),
             QStringLiteral("insert into CustAcct (Id, Version, Name, PrintedName, "
                            "ControlAccountId, Balance, CreditLimit, TermsId, TaxAfterDisc, "
                            "IsActive) values (1, 1, 'Retail', 'Retail Ltd', 13, 0, 0, 2, 'F', "
                            "'T')"));
    Setup s;
    const db::Row method =
        db::selectRows(data.Db(), data.Tr(),
                       QStringLiteral("select m.Id, m.AcctId from Preference p join "
                                      "PaymentMethod m on m.Id = p.PaymentMethodId"))
            .value(0);
    s.method = method.value(u"Id").toInt();
    s.cashAcct = method.value(u"AcctId").toInt();
    // The deposit account and the receivable are both assets: debit-normal.
    for (int id : chain(data, s.cashAcct))
        s.balances[id] += kAmount;
    for (int id : chain(data, kReceivable))
        s.balances[id] -= kAmount;
    std::erase_if(s.balances, [](const auto& e) { return e.second.isZero(); });
    data.CommitTrans();
    data.RefreshSharedTables();
    return s;
}

// Open invoices waiting to be settled, ten per receipt, in Id order: the
// invoice rows (without lines) and their ledger transactions, debiting the
// customer and crediting sales, with the balances.
class InvoicePool {
public:
    explicit InvoicePool(db::Database& db)
        : ledger_(db),
          insert_(db, QStringLiteral(
                          "insert into SalesInv (Id, Version, Ref, Date_, Kind, CustAcctId, "
                          "Customer, TermsId, DiscountPerc, TaxAfterDisc, DueDate, TaxRate, "
                          "SubTotal, TaxableTotal, Tax, Deposit, Total, AmountPaid, Discount, "
                          "Cogs, IsClosed, TransId) values (:Id, 1, :Ref, '2026-02-01', 0, 1, "
                          "'Retail Ltd', 2, 0, 'F', '2026-03-03', 0, :Total, 0, 0, 0, :Total, 0, "
                          "0, 0, 'F', :TransId)")) {}

    void fill(TdmApp& data, int receipts) {
        if (chains_.empty()) {
            data.StartTrans();
            for (int id : chain(data, kReceivable))
                chains_[id] += 1;
            for (int id : chain(data, kSales))
                chains_[id] += 1;
            data.CommitTrans();
        }
        data.StartTrans();
        db::Transaction& tr = data.Tr();
        const QString text = QStringLiteral("Sales Invoice - Retail");
        for (int i = 0; i < receipts * kInvoices; ++i) {
            const int id = next_ + stocked_ + i;
            const QString ref = QStringLiteral("P-%1").arg(id);
            const Money total = due((id - kFirstPool) % kInvoices);
            const int transId =
                ledger_.begin(tr, kInvoiceDate, text, SourceKind::SalesInvoice, id, ref);
            ledger_.line(tr, AcctKind::Customer, kReceivable, kCustomer, total, Money(), text);
            ledger_.line(tr, AcctKind::GeneralLedger, kSales, 0, Money(), total, text);
            ledger_.monthTotals(tr);
            insert_.setParam(u"Id", id);
            insert_.setParam(u"Ref", ref);
            insert_.setParam(u"Total", QVariant::fromValue(total));
            insert_.setParam(u"TransId", transId);
            insert_.execute(tr);
        }
        // The receivable, sales and their groups each rise in their normal sign.
        const Money added = kAmount.times(receipts);
        for (const auto& [account, times] : chains_)
            ledger_.balance(tr, account, added.times(times));
        ledger_.customerBalance(tr, kCustomer, added);
        data.CommitTrans();
        stocked_ += receipts * kInvoices;
    }
    // The Ids of the next receipt's invoices.
    int take() {
        const int first = next_;
        next_ += kInvoices;
        stocked_ -= kInvoices;
        return first;
    }
    int stocked() const { return stocked_; }

private:
    bench::RawLedger ledger_;
    db::Statement insert_;
    std::map<int, int> chains_; // account: how many of the two chains hold it
    int next_ = kFirstPool;
    int stocked_ = 0;
};

using TimedReceipt = bench::TimedSave<TboCashReceipt>;

// The floor: exactly the rows one receipt writes, statement by statement.
class RawReceipt {
public:
    RawReceipt(db::Database& db, const Setup& setup)
        : setup_(setup), ledger_(db),
          nextId_(db, QStringLiteral("select next value for ID_CASHRECEIPT from rdb$database")),
          nextRef_(db, QStringLiteral("update DocRef set LastId = LastId + 1, Version = Version "
                                      "+ 1 where Doc = 'CashReceipt' returning LastId")),
          receipt_(db, QStringLiteral(
                           "insert into CashReceipt (Id, Version, Ref, Kind, CreationDate, "
                           "LastModifiedDate, Date_, Description, PaymentMethodId, Amount, "
                           "ReceiptAcctId, DiscountAcctId, CustAcctId, ReceivedFrom, Discount, "
                           "Payment, ExchGLAmount, IsClosed, TransId) values (:Id, 1, :Ref, 0, "
                           ":Now, :Now, :Date_, :Description, :Method, :Amount, :Cash, null, 1, "
                           "'Retail Ltd', 0, :Amount, 0, 'T', :TransId)")),
          line_(db, QStringLiteral("insert into CashReceiptLine (MasterId, SourceKind, SourceId, "
                                   "Version, Discount, Payment) values (:MasterId, 1, :SourceId, "
                                   "1, 0, :Payment)")),
          settle_(db, QStringLiteral(
                          "update SalesInv set AmountPaid = AmountPaid + :Paid, IsClosed = case "
                          "when abs(Total - AmountPaid - :Paid - Discount) < 0.005 then 'T' "
                          "else 'F' end, Version = Version + 1 where Id = :Id returning Total, "
                          "AmountPaid, Discount")) {}

    void post(TdmApp& app, int firstInvoice) {
        app.StartTrans();
        db::Transaction& tr = app.Tr();
        const int id = bench::RawLedger::draw(nextId_, tr);
        const QString ref = bench::RawLedger::number(nextRef_, tr, QStringLiteral("RCT-"));
        const int transId = ledger_.begin(tr, kDate, kText, SourceKind::CashReceipt, id, ref);
        ledger_.line(tr, AcctKind::GeneralLedger, setup_.cashAcct, 0, kAmount, Money(), kText);
        ledger_.line(tr, AcctKind::Customer, kReceivable, kCustomer, Money(), kAmount, kText);
        ledger_.monthTotals(tr);

        receipt_.setParam(u"Id", id);
        receipt_.setParam(u"Ref", ref);
        receipt_.setParam(u"Now", QDateTime::currentDateTime());
        receipt_.setParam(u"Date_", kDate);
        receipt_.setParam(u"Description", kText);
        receipt_.setParam(u"Amount", QVariant::fromValue(kAmount));
        receipt_.setParam(u"Method", setup_.method);
        receipt_.setParam(u"Cash", setup_.cashAcct);
        receipt_.setParam(u"TransId", transId);
        receipt_.execute(tr);
        for (int k = 0; k < kInvoices; ++k) {
            line_.setParam(u"MasterId", id);
            line_.setParam(u"SourceId", firstInvoice + k);
            line_.setParam(u"Payment", QVariant::fromValue(due(k)));
            line_.execute(tr);
        }
        for (int k = 0; k < kInvoices; ++k) {
            settle_.setParam(u"Paid", QVariant::fromValue(due(k)));
            settle_.setParam(u"Id", firstInvoice + k);
            settle_.execute(tr);
        }
        for (const auto& [account, change] : setup_.balances)
            ledger_.balance(tr, account, change);
        ledger_.customerBalance(tr, kCustomer, -kAmount);
        app.CommitTrans();
    }

private:
    const Setup& setup_;
    bench::RawLedger ledger_;
    db::Statement nextId_, nextRef_, receipt_, line_, settle_;
};


} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    const bench::PostingOptions options(app.arguments());
    if (!copy.copy() || !options.apply(copy.path))
        return 1;

    bench::OpenBooks books(copy.path);
    TdmApp& data = books.data;
    const Setup setup = setUp(data);
    if (setup.cashAcct == 0) {
        std::fprintf(stderr, "the preferences name no payment method with an account\n");
        return 1;
    }

    InvoicePool pool(data.Db());
    const auto refill = [&] {
        if (pool.stocked() < kBatch * kInvoices)
            pool.fill(data, kBatch);
    };
    RawReceipt raw(data.Db(), setup);
    TimedReceipt receipt;
    using clock = std::chrono::steady_clock;
    double typing = 0, saving = 0;
    long long saved = 0;
    const auto postRaw = [&] { raw.post(data, pool.take()); };
    const auto postReceipt = [&] {
        const int first = pool.take();
        const auto start = clock::now();
        receipt.StartAppend();
        receipt.Table.FieldByName(QStringLiteral("Date_")).setValue(kDate);
        receipt.Table.FieldByName(QStringLiteral("CustAcctId")).setValue(kCustomer);
        for (int k = 0; k < kInvoices; ++k)
            receipt.ApplyInFull(SourceKind::SalesInvoice, first + k);
        receipt.Table.FieldByName(QStringLiteral("Amount")).setValue(QVariant::fromValue(kAmount));
        const auto typed = clock::now();
        receipt.Save();
        typing += std::chrono::duration<double>(typed - start).count();
        saving += std::chrono::duration<double>(clock::now() - typed).count();
        ++saved;
    };
    refill();
    postReceipt(); // draws the first number
    if (receipt.Table.FieldByName(QStringLiteral("Payment")).asMoney() != kAmount ||
        receipt.Table.FieldByName(QStringLiteral("IsClosed")).asString() != QLatin1String("T")) {
        std::fprintf(stderr, "the typed receipt does not apply the floor's amount\n");
        return 1;
    }

    bench::Figure floor, full;
    for (int round = 1; round <= 2; ++round) {
        floor = bench::better(
            floor, bench::measure(QStringLiteral("floor: plain statements, 10 invoices settled"),
                                  postRaw, options.seconds, kBatch, refill));
        full = bench::better(
            full, bench::measure(QStringLiteral("TboCashReceipt: typed and saved, 10 invoices"),
                                 postReceipt, options.seconds, kBatch, refill));
    }
    std::printf("best of two: floor %.2f ms per receipt, TboCashReceipt %.2f ms per receipt\n",
                1000 / floor.perSecond(), 1000 / full.perSecond());
    bench::ratio(full, floor);

    const double goal = options.goal();
    const double ratio = floor.perSecond() / full.perSecond();
    std::printf("goal: %.2f, %s\n", goal, ratio <= goal ? "met" : "not met");
    if (ratio > goal) {
        const auto ms = [&](double seconds) { return 1000 * seconds / saved; };
        const double steps =
            receipt.validate + receipt.prepare + receipt.build + receipt.plan + receipt.post;
        std::printf("where a receipt's time goes (ms, mean of %lld):\n", saved);
        std::printf("  typing %.2f; saving %.2f: ValidateForSave %.2f, PrepareForPost %.2f, "
                    "BuildPosting %.2f, parts' plan %.2f, DoPost %.2f, the rest (parts' write, "
                    "numbering, commit) %.2f\n",
                    ms(typing), ms(saving), ms(receipt.validate), ms(receipt.prepare),
                    ms(receipt.build), ms(receipt.plan), ms(receipt.post), ms(saving - steps));
        // Each of the four counted passes below, and the statements' one,
        // settles invoices of its own.
        pool.fill(data, 20 * (options.statements ? 5 : 4));
        bench::RowCounts::printBeside(data, "receipt", 20, postRaw, postReceipt);
        if (options.statements)
            bench::printStatements("product", 20, postReceipt);
    }

    QStringList problems = TLedgerVerifier().Run();
    problems += TInvoiceVerifier().Run();
    std::printf("ledger and invoices after both runs: %s\n",
                problems.isEmpty() ? "consistent" : qUtf8Printable(problems.join(u'\n')));
    dmLookup = nullptr;
    data.CloseDataFile();
    dmApp = nullptr;
    return problems.isEmpty() ? 0 : 1;
}

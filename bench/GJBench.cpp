// General-journal entries of four lines (an expense, a purchase-tax line, the
// bank and a vendor) posted through TboGJ: line rules, validation, numbering,
// the journal rows, the ledger transaction, the tax record and the balances.
// Against it, the floor: the same rows inserted and the same balance rows
// (each account, its parents and the vendor) updated by plain prepared
// statements, one transaction per entry. Both run on one embedded copy of the
// data-file template.
//
//   bench_gj [seconds] [--no-forced-writes] [--statements]
//
// The template has forced writes on, so every commit waits for the disk;
// --no-forced-writes turns them off on the copy to compare the work itself.
#include "BenchHarness.h"
#include "RawLedger.h"

#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "ledger/GJBO.h"
#include "ledger/LedgerVerifier.h"
#include "util/Money.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

Money money(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}

void typeLine(TboGJ& gj, int kind, int account, const char* debit, const char* credit,
              int tax = 0) {
    DataSet& t = gj.tblLine;
    t.Append();
    t.FieldByName(QStringLiteral("AccountKind")).setValue(kind);
    t.FieldByName(kind == 2 ? QStringLiteral("VendAcctId") : QStringLiteral("GLAcctId"))
        .setValue(account);
    if (tax) {
        t.FieldByName(QStringLiteral("TaxId")).setValue(tax);
        t.FieldByName(QStringLiteral("TaxKind")).setValue(QStringLiteral("P"));
    }
    if (debit)
        t.FieldByName(QStringLiteral("Debit")).setValue(QVariant::fromValue(money(debit)));
    else
        t.FieldByName(QStringLiteral("Credit")).setValue(QVariant::fromValue(money(credit)));
    t.Post();
}

// The floor: exactly the rows one entry writes, statement by statement.
class RawEntry {
public:
    explicit RawEntry(db::Database& db)
        : ledger_(db), nextGJ_(db, QStringLiteral("select next value for ID_GJ from rdb$database")),
          nextRef_(db, QStringLiteral("update DocRef set LastId = LastId + 1, Version = Version "
                                      "+ 1 where Doc = 'GJ' returning LastId")),
          gj_(db, QStringLiteral("insert into GJ (Id, Version, Kind, Ref, CreationDate, "
                                 "LastModifiedDate, Date_, Description, TransId) values (:Id, 1, "
                                 "0, :Ref, :Now, :Now, :Date_, :Description, :TransId)")),
          gjLine_(db, QStringLiteral(
                          "insert into GJLine (MasterId, LineNo_, Version, Pos, AccountKind, "
                          "GLAcctId, VendAcctId, Description, Debit, Credit, TaxId, TaxKind, "
                          "TaxRate, TaxableTotal) values (:MasterId, :LineNo_, 1, :LineNo_, "
                          ":AccountKind, :GLAcctId, :VendAcctId, null, :Debit, :Credit, :TaxId, "
                          ":TaxKind, :TaxRate, :TaxableTotal)")) {}

    void post(TdmApp& app) {
        app.StartTrans();
        db::Transaction& tr = app.Tr();
        const int id = bench::RawLedger::draw(nextGJ_, tr);
        const QString ref = bench::RawLedger::number(nextRef_, tr, QStringLiteral("GJ-"));
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime date(QDate(2026, 3, 10), QTime(0, 0));
        const QString text = QStringLiteral("Rent and supplies");
        const int transId = ledger_.begin(tr, date, text, 0, id, ref);

        gj_.setParam(u"Id", id);
        gj_.setParam(u"Ref", ref);
        gj_.setParam(u"Now", now);
        gj_.setParam(u"Date_", date);
        gj_.setParam(u"Description", text);
        gj_.setParam(u"TransId", transId);
        gj_.execute(tr);

        struct Line {
            int kind, account, glAccount, sub;
            const char *debit, *credit;
            bool tax;
        };
        const Line lines[] = {{0, 27, 27, 0, "100.00", nullptr, false},
                              {0, 16, 16, 0, "10.00", nullptr, true},
                              {0, 12, 12, 0, nullptr, "60.00", false},
                              {2, 1, 15, 1, nullptr, "50.00", false}};
        int lineNo = 0;
        for (const Line& l : lines) {
            ++lineNo;
            const Money debit = l.debit ? money(l.debit) : Money();
            const Money credit = l.credit ? money(l.credit) : Money();
            gjLine_.setParam(u"MasterId", id);
            gjLine_.setParam(u"LineNo_", lineNo);
            gjLine_.setParam(u"AccountKind", l.kind);
            gjLine_.setParam(u"GLAcctId", l.kind == 0 ? QVariant(l.account) : QVariant());
            gjLine_.setParam(u"VendAcctId", l.kind == 2 ? QVariant(l.account) : QVariant());
            gjLine_.setParam(u"Debit", l.debit ? QVariant::fromValue(debit) : QVariant());
            gjLine_.setParam(u"Credit", l.credit ? QVariant::fromValue(credit) : QVariant());
            gjLine_.setParam(u"TaxId", l.tax ? QVariant(10) : QVariant());
            gjLine_.setParam(u"TaxKind", l.tax ? QVariant(QStringLiteral("P")) : QVariant());
            gjLine_.setParam(u"TaxRate", l.tax ? QVariant(10.0) : QVariant());
            gjLine_.setParam(u"TaxableTotal",
                             l.tax ? QVariant::fromValue(money("100")) : QVariant());
            gjLine_.execute(tr);
            ledger_.line(tr, l.kind, l.glAccount, l.sub, debit, credit, QStringLiteral(""));
        }
        ledger_.taxable(tr, 0, id, ref, date, text, money("100"), 10, QStringLiteral("P"),
                        money("10"));

        // Each record once, with its net change in its normal sign:
        // expense 27 and its group 6; tax payable 16; the liability group 2
        // (-10 from 16, +50 from 15); bank 12 and the asset group 1; vendor
        // control 15 and vendor 1.
        const std::pair<int, const char*> gl[] = {{27, "100"}, {6, "100"}, {16, "-10"}, {2, "40"},
                                                  {12, "-60"}, {1, "-60"}, {15, "50"}};
        for (const auto& [account, amount] : gl)
            ledger_.balance(tr, account, money(amount));
        ledger_.vendorBalance(tr, 1, money("50"));
        ledger_.monthTotals(tr);
        app.CommitTrans();
    }

private:
    bench::RawLedger ledger_;
    db::Statement nextGJ_, nextRef_, gj_, gjLine_;
};

} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    const bench::PostingOptions options(app.arguments());
    if (!copy.copy() || !options.apply(copy.path))
        return 1;
    const double seconds = options.seconds;

    TdmApp data(bench::TemplateCopy::binDir());
    dmApp = &data;
    data.OpenDataFile(copy.path);
    data.StartTrans();
    db::exec(data.Db(), data.Tr(),
             QStringLiteral("insert into VendAcct (Id, Version, Name, ControlAccountId, Balance, "
                            "CreditLimit, TermsId, TaxAfterDisc) values (1, 1, 'Supplies', 15, 0, "
                            "0, 2, 'F')"));
    db::exec(data.Db(), data.Tr(),
             QStringLiteral("insert into ItemAcct (Id, Version, Kind, Name, Perc, IsActive) "
                            "values (10, 1, 6, 'Tax 10', 10, 'T')"));
    data.CommitTrans();

    // Two rounds, each path measured in turn, the better figure of each kept,
    // so that neither gains from running first on a smaller file.
    RawEntry raw(data.Db());
    TboGJ gj;
    const auto postRaw = [&] { raw.post(data); };
    const auto postJournal = [&] {
        gj.StartAppend();
        gj.Table.FieldByName(QStringLiteral("Date_"))
            .setValue(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        gj.Table.FieldByName(QStringLiteral("Description"))
            .setValue(QStringLiteral("Rent and supplies"));
        typeLine(gj, 0, 27, "100.00", nullptr);
        typeLine(gj, 0, 16, "10.00", nullptr, 10);
        typeLine(gj, 0, 12, nullptr, "60.00");
        typeLine(gj, 2, 1, nullptr, "50.00");
        gj.Save();
    };
    bench::Figure floor, full;
    for (int round = 1; round <= 2; ++round) {
        floor = bench::better(
            floor, bench::measure(QStringLiteral("floor: plain statements, 4-line entry"), postRaw,
                                  seconds));
        full = bench::better(full,
                             bench::measure(QStringLiteral("TboGJ: typed and saved 4-line entry"),
                                            postJournal, seconds));
    }
    std::printf("best of two: floor %.0f entries/s, TboGJ %.0f entries/s\n", floor.perSecond(),
                full.perSecond());
    bench::ratio(full, floor);
    const double goal = options.goal();
    const double ratio = floor.perSecond() / full.perSecond();
    std::printf("goal: %.2f, %s\n", goal, ratio <= goal ? "met" : "not met");
    bench::RowCounts::printBeside(data, "entry", 20, postRaw, postJournal);
    if (options.statements)
        bench::printStatements("product", 20, postJournal);

    const QStringList problems = TLedgerVerifier().Run();
    std::printf("ledger after both runs: %s\n",
                problems.isEmpty() ? "consistent" : qUtf8Printable(problems.join(u'\n')));
    data.CloseDataFile();
    dmApp = nullptr;
    return problems.isEmpty() ? 0 : 1;
}

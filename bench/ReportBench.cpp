// Financial statements over large books, against hledger and ledger answering
// the same questions from the exported journal, all measured in one run.
//
//   bench_reports [lines] [--keep DIR]
//
// Books of `lines` ledger lines (default 1,000,000) over one year are written
// with plain SQL (a bench-only generator: four-line transactions over GL
// accounts, customers and vendors, balances and the monthly and daily totals
// set from the lines, so that the ledger verifier finds nothing). A tenth of
// the books is measured first, to show whether memory grows with the lines.
// The questions, at a mid-year date and at the year end: the trial balance,
// the balance sheet, and the profit and loss of the quarter that ends there;
// each is run as a process (quillon-cli report, hledger, ledger) and timed with its
// peak memory. The books are not frozen: Quillon reads whole months from the
// monthly totals and the part-months from the daily ones.
#include "BenchHarness.h"

#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "ledger/LedgerVerifier.h"
#include "ledger/MonthTotals.h"
#include "util/Money.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

constexpr int kCustomers = 200;
constexpr int kVendors = 50;
// Posting GL accounts of the template chart that take lines without a
// sub-account.
const int kGLAccounts[] = {11, 12, 16, 18, 19, 20, 21, 22, 23, 24, 26,
                           27, 28, 29, 30, 31, 32, 33, 34, 35, 36};

// Appends transactions of four lines each until the books hold `lines`
// lines; returns the next transaction Id.
int generate(db::Database& db, int firstId, qint64 lines, std::mt19937& rng) {
    db::Transaction tr(db);
    tr.start();
    db::Statement trans(
        db, QStringLiteral("insert into Trans (Id, Version, Kind, Date_, LastModified, "
                           "Description, SourceKind, SourceId, SourceRef, UserId) values "
                           "(:Id, 1, 0, :Date_, :Date_, :Description, 0, :Id, :Ref, 'bench')"));
    db::Statement line(
        db, QStringLiteral("insert into TransLine (MasterId, LineNo_, Version, MasterVersion, "
                           "AccountKind, AccountId, SubAccountId, Debit, Credit, Cleared) values "
                           "(:MasterId, :LineNo_, 1, 1, :AccountKind, :AccountId, "
                           ":SubAccountId, :Debit, :Credit, 'F')"));
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    int id = firstId;
    for (qint64 written = 0; written < lines; written += 4, ++id) {
        const QDate date = QDate(2026, 1, 1).addDays(pick(365));
        trans.setParam(u"Id", id);
        trans.setParam(u"Date_", date.startOfDay());
        trans.setParam(u"Description", QStringLiteral("Bench entry %1").arg(id));
        trans.setParam(u"Ref", QStringLiteral("B%1").arg(id));
        trans.execute(tr);
        const Money a = Money::fromRaw(qint64(1 + pick(100000)) * 100);
        const Money b = Money::fromRaw(qint64(1 + pick(100000)) * 100);
        struct L {
            int kind, account, sub;
            Money debit, credit;
        } ls[4] = {
            {1, 13, 1 + pick(kCustomers), a, {}},
            {0, kGLAccounts[pick(int(std::size(kGLAccounts)))], 0, {}, a},
            {0, kGLAccounts[pick(int(std::size(kGLAccounts)))], 0, b, {}},
            {2, 15, 1 + pick(kVendors), {}, b},
        };
        for (int n = 0; n < 4; ++n) {
            line.setParam(u"MasterId", id);
            line.setParam(u"LineNo_", n + 1);
            line.setParam(u"AccountKind", ls[n].kind);
            line.setParam(u"AccountId", ls[n].account);
            line.setParam(u"SubAccountId", ls[n].sub ? QVariant(ls[n].sub) : QVariant());
            line.setParam(u"Debit",
                          ls[n].debit.isZero() ? QVariant() : QVariant::fromValue(ls[n].debit));
            line.setParam(u"Credit",
                          ls[n].credit.isZero() ? QVariant() : QVariant::fromValue(ls[n].credit));
            line.execute(tr);
        }
    }
    // Balances as the posting would have left them: posting accounts and the
    // sub-ledgers from their lines, groups from their sub-accounts (the chart
    // is two levels deep).
    for (const char* sql : {
             "update GLAcct a set Balance = (select coalesce(sum(case when a.Kind in "
             "(0,4,5,7,8,10,11,12,13) then coalesce(l.Debit,0) - coalesce(l.Credit,0) else "
             "coalesce(l.Credit,0) - coalesce(l.Debit,0) end), 0) from TransLine l where "
             "l.AccountId = a.Id) where a.IsGroup = 'F'",
             "update GLAcct g set Balance = (select coalesce(sum(c.Balance), 0) from GLAcct c "
             "where c.ParentId = g.Id) where g.IsGroup = 'T'",
             "update CustAcct c set Balance = (select coalesce(sum(coalesce(l.Debit,0) - "
             "coalesce(l.Credit,0)), 0) from TransLine l where l.AccountId = 13 and "
             "l.SubAccountId = c.Id)",
             "update VendAcct v set Balance = (select coalesce(sum(coalesce(l.Credit,0) - "
             "coalesce(l.Debit,0)), 0) from TransLine l where l.AccountId = 15 and "
             "l.SubAccountId = v.Id)",
         })
        db::exec(db, tr, QString::fromLatin1(sql));
    tr.commit();
    return id;
}

struct Question {
    QString name;
    QStringList quillon, hledger, ledger;
};

void report(const char* what, const bench::Timed& t) {
    std::printf("  %-34s %8.2f s %7ld MB%s\n", what, t.seconds, t.maxRssMb,
                t.code == 0 ? "" : "  (failed)");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    qint64 lines = 1000000;
    QString keep;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--keep") && i + 1 < args.size())
            keep = args[++i];
        else
            lines = args[i].toLongLong();
    }
    QTemporaryDir tmp;
    const QString dir = keep.isEmpty() ? tmp.path() : keep;
    QDir().mkpath(dir);
    const QString binDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    const QString cli = binDir + QStringLiteral("/quillon-cli");
    const QString file = dir + QStringLiteral("/books.gdb");
    const QString journal = dir + QStringLiteral("/books.journal");
    QFile::remove(file);
    if (!QFile::copy(binDir + QStringLiteral("/template.gdb"), file)) {
        std::fprintf(stderr, "cannot copy bin/template.gdb\n");
        return 1;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QProcess::execute(QStringLiteral("gfix"),
                      {QStringLiteral("-write"), QStringLiteral("async"), file});
    const QString hledger = QStandardPaths::findExecutable(QStringLiteral("hledger"));
    const QString ledger = QStandardPaths::findExecutable(QStringLiteral("ledger"));

    // A mid-year date inside a month, and the year end.
    std::vector<Question> questions;
    for (const auto& [asOf, quarterFrom] : {std::pair{QDate(2026, 6, 15), QDate(2026, 3, 16)},
                                            std::pair{QDate(2026, 12, 31), QDate(2026, 10, 1)}}) {
        const QString d = asOf.toString(Qt::ISODate);
        const QString end = asOf.addDays(1).toString(Qt::ISODate);
        const QString from = quarterFrom.toString(Qt::ISODate);
        questions.push_back({"trial balance as of " + d,
                             {"report", "tb", file, "--as-of", d, "--format", "csv"},
                             {"-f", journal, "bal", "-e", end},
                             {"-f", journal, "bal", "-e", end}});
        questions.push_back(
            {"balance sheet as of " + d,
             {"report", "bs", file, "--as-of", d, "--format", "csv"},
             {"-f", journal, "bs", "-e", end},
             {"-f", journal, "bal", "-e", end, "^Assets", "^Liabilities", "^Equity"}});
        questions.push_back(
            {"profit and loss " + from + ".." + d,
             {"report", "pl", file, "--from", from, "--to", d, "--format", "csv"},
             {"-f", journal, "is", "-b", from, "-e", end},
             {"-f", journal, "bal", "-b", from, "-e", end, "^Income", "^Cost of Goods Sold",
              "^Expenses", "^Other Income", "^Other Expenses", "^Income Tax"}});
    }

    std::mt19937 rng(42);
    int nextId = 1;
    qint64 written = 0;
    for (const qint64 target : {lines / 10, lines}) {
        {
            TdmApp data(binDir);
            dmApp = &data;
            data.OpenDataFile(file);
            if (written == 0) {
                db::Transaction tr(data.Db());
                tr.start();
                for (int c = 1; c <= kCustomers; ++c)
                    db::exec(
                        data.Db(), tr,
                        QStringLiteral("insert into CustAcct (Id, Version, Name, "
                                       "ControlAccountId, Balance, CreditLimit, TermsId, "
                                       "TaxAfterDisc) values (:Id, 1, :Name, 13, 0, 0, 2, 'F')"),
                        {{QStringLiteral("Id"), c},
                         {QStringLiteral("Name"), QStringLiteral("Customer %1").arg(c)}});
                for (int v = 1; v <= kVendors; ++v)
                    db::exec(
                        data.Db(), tr,
                        QStringLiteral("insert into VendAcct (Id, Version, Name, "
                                       "ControlAccountId, Balance, CreditLimit, TermsId, "
                                       "TaxAfterDisc) values (:Id, 1, :Name, 15, 0, 0, 2, 'F')"),
                        {{QStringLiteral("Id"), v},
                         {QStringLiteral("Name"), QStringLiteral("Vendor %1").arg(v)}});
                tr.commit();
            }
            const auto start = std::chrono::steady_clock::now();
            nextId = generate(data.Db(), nextId, target - written, rng);
            written = target;
            db::Transaction tr(data.Db());
            tr.start();
            TMonthTotals::Rebuild(data.Db(), tr); // as the postings would have kept them
            db::exec(data.Db(), tr, QStringLiteral("delete from TransLineSum"));
            db::exec(data.Db(), tr,
                     QStringLiteral("update Protect set FreezeDate = null where Id = 1"));
            db::exec(data.Db(), tr,
                     QStringLiteral("update LastId set LastId = :Id where Name = 'Trans'"),
                     {{QStringLiteral("Id"), nextId - 1}});
            tr.commit();
            std::printf(
                "\nBooks of %lld ledger lines (%d transactions), written in %.1f s\n", written,
                nextId - 1,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            if (target == lines) {
                const auto problems = TLedgerVerifier().Run();
                std::printf("verify: %s\n", problems.isEmpty()
                                                ? "no problems found"
                                                : qUtf8Printable(problems.join("; ")));
            }
            data.CloseDataFile();
            dmApp = nullptr;
        }
        // The books were written behind the program's back: their index
        // statistics are still those of the template's empty tables. Any
        // opening would recompute them; this shows what that costs.
        report("quillon-cli maintain", bench::timed(cli, {QStringLiteral("maintain"), file}));
        const bench::Timed exported = bench::timed(
            cli, {QStringLiteral("export-journal"), file, QStringLiteral("--out"), journal});
        report("quillon-cli export-journal", exported);

        for (const Question& q : questions) {
            std::printf("%s\n", qUtf8Printable(q.name));
            const bench::Timed quillon = bench::timed(cli, q.quillon);
            report("quillon-cli report", quillon);
            if (target != lines)
                continue;
            const bench::Timed h =
                hledger.isEmpty() ? bench::Timed{} : bench::timed(hledger, q.hledger);
            report("hledger", h);
            const bench::Timed l =
                ledger.isEmpty() ? bench::Timed{} : bench::timed(ledger, q.ledger);
            report("ledger", l);
            const double faster =
                std::min(h.code == 0 ? h.seconds : 1e9, l.code == 0 ? l.seconds : 1e9);
            std::printf("  ratio faster tool / quillon: %.1fx\n", faster / quillon.seconds);
        }
    }
    return 0;
}

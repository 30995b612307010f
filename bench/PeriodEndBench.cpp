// The freeze and the condense of a year of ledger lines and stock movements:
// the time of each and the peak memory of the process while it runs, at a
// tenth of the lines and at all of them (default 1,000,000), each size on a
// fresh copy of the data file, in the same run. Both are done by the
// database with set statements (summaries month by month, deletions and
// opening balances as grouped sums), so the memory must not grow with the
// lines; the ratios against the small size show it.
//
// The year: two lines per transaction (a bank debit, a customer's credit on
// the receivables account, 200 customers) spread over the days of 2025, and a
// stock movement of one of 50 items for every fourth transaction. The freeze
// closes the year; the condense then replaces its first half by the opening
// entries and rebuilds the summaries of the second.
//
// Usage: bench_period_end [lines]

#include "BenchHarness.h"

#include "core/db/Statement.h"
#include "periodend/dmCondense.h"
#include "periodend/dmFreeze.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// The peak resident memory since the last reset, in KiB.
long peakKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void exec(const QString& sql, const QVariantMap& params = {}) {
    dmApp->StartTrans();
    db::exec(dmApp->Db(), dmApp->Tr(), sql, params);
    dmApp->CommitTrans();
}

// The numbers 0 to 999 999 as the cross product of a table of 1,000.
void addNumbers() {
    exec(QStringLiteral("create table BenchNum (N integer not null primary key)"));
    dmApp->StartTrans();
    db::Statement number(dmApp->Db(), QStringLiteral("insert into BenchNum (N) values (:N)"));
    for (int i = 0; i < 1000; ++i) {
        number.setParam(u"N", i);
        number.execute(dmApp->Tr());
    }
    dmApp->CommitTrans();
}

// The customers and items the lines name, and the retained-earnings account
// the opening entries balance on.
void addParties() {
    const QString numbers = QStringLiteral("from BenchNum s where s.N >= 1 and s.N <= :Last");
    exec(QStringLiteral("insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, "
                        "CreditLimit, TermsId, TaxAfterDisc, IsActive) select s.N, 1, 'Customer "
                        "' || s.N, 13, 0, 0, 2, 'F', 'T' ") +
             numbers,
         {{QStringLiteral("Last"), 200}});
    exec(QStringLiteral("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, "
                        "SalesPrice, CostPrice, SalesAcctId, PurcAcctId, ControlAccountId, "
                        "CogsAcctId, CostMethodKind, QtyOnHand, Balance, IsActive) select s.N, 1, "
                        "2, 'Item ' || s.N, 'Item', 'F', 10, 2.5, 19, 23, 14, 22, 0, 0, 0, 'T' ") +
             numbers,
         {{QStringLiteral("Last"), 50}});
    exec(QStringLiteral("update Preference set RetainedEarningsAcctId = 17 where Id = 1"));
    dmApp->RefreshSharedTables();
}

// Transactions [0, count) with two lines each, spread over the days of 2025,
// and one stock movement for every fourth of them.
void addLedger(int count) {
    const QVariantMap range{{QStringLiteral("Count"), count}};
    const QString numbers = QStringLiteral(
        "from (select a.N * 1000 + b.N as I from BenchNum a cross join BenchNum b) s "
        "where s.I < :Count");
    exec(QStringLiteral("insert into Trans (Id, Version, Kind, Date_, LastModified, Description, "
                        "SourceKind, UserId) select 1000000 + s.I, 1, 0, dateadd(mod(s.I, 365) "
                        "day to timestamp '2025-01-01'), timestamp '2025-01-01', 'bench', 0, "
                        "'BENCH' ") +
             numbers,
         range);
    exec(QStringLiteral("insert into TransLine (MasterId, LineNo_, Version, MasterVersion, "
                        "AccountKind, AccountId, SubAccountId, Debit, Cleared) select 1000000 + "
                        "s.I, 1, 1, 1, 0, 12, 0, 1 + mod(s.I, 97), 'F' ") +
             numbers,
         range);
    exec(QStringLiteral("insert into TransLine (MasterId, LineNo_, Version, MasterVersion, "
                        "AccountKind, AccountId, SubAccountId, Credit, Cleared) select 1000000 + "
                        "s.I, 2, 1, 1, 1, 13, 1 + mod(s.I, 200), 1 + mod(s.I, 97), 'F' ") +
             numbers,
         range);
    exec(QStringLiteral("insert into ItemTrans (Id, Version, Date_, SourceKind) select 1000000 + "
                        "s.I, 1, dateadd(mod(s.I, 365) day to timestamp '2025-01-01'), 0 ") +
             numbers + QStringLiteral(" and mod(s.I, 4) = 0"),
         range);
    exec(QStringLiteral("insert into ItemTransLine (MasterId, LineNo_, Version, Kind, ItemId, "
                        "Qty, Cog) select 1000000 + s.I, 1, 1, mod(s.I, 2), 1 + mod(s.I, 50), 1, "
                        "2.5 ") +
             numbers + QStringLiteral(" and mod(s.I, 4) = 0"),
         range);
}

struct Figure {
    double seconds;
    long peak;
};

template <typename F> Figure measure(const char* what, long lines, F work) {
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    work();
    const Figure f{timer.elapsed() / 1000.0, peakKiB()};
    std::printf("%-8s a year of %8ld ledger lines: %7.2f s, peak memory %7ld KiB\n", what, lines,
                f.seconds, f.peak);
    std::fflush(stdout);
    return f;
}

struct Run {
    long lines;
    Figure freeze, condense;
};

// A fresh copy of the data file with the year's lines, frozen, then
// condensed.
Run runYear(const QString& home, long lines) {
    const QString path = home + QStringLiteral("/year-%1.gdb").arg(lines);
    if (!QFile::copy(bench::TemplateCopy::binDir() + QStringLiteral("/template.gdb"), path)) {
        std::fprintf(stderr, "template.gdb not found beside the programs; build first\n");
        std::exit(1);
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    bench::OpenBooks books(path);
    addNumbers();
    addParties();
    addLedger(static_cast<int>(lines / 2));
    Run r{lines, {}, {}};
    r.freeze = measure("freeze", lines, [] { TdmFreeze().RunFreeze(true, QDate(2025, 12, 31)); });
    r.condense = measure("condense", lines, [] {
        // Each step with the peak so far: where the memory goes, if it grows.
        TdmCondense condense;
        QElapsedTimer clock;
        clock.start();
        condense.OnProgress = [&clock](const QString& step) {
            std::printf("  %6.2f s %-55s peak so far %7ld KiB\n", clock.elapsed() / 1000.0,
                        qPrintable(step), peakKiB());
        };
        const auto result = condense.RunCondense({}, {}, QDate(2025, 6, 30));
        if (result.GJId == 0 || result.InvAdjId == 0)
            std::fprintf(stderr, "the condense wrote no opening entries\n");
    });
    books.data.CloseDataFile();
    dmApp = nullptr;
    return r;
}

void ratio(const char* what, const Run& small, const Run& large, Figure Run::*figure) {
    const Figure& s = small.*figure;
    const Figure& l = large.*figure;
    std::printf("ratio %-8s %ld lines / %ld lines: time %.2f, peak memory %.2f\n", what,
                large.lines, small.lines, l.seconds / s.seconds,
                static_cast<double>(l.peak) / s.peak);
}

} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    const long lines = argc > 1 ? QString::fromLatin1(argv[1]).toLong() : 1000000;
    if (lines < 400 || lines > 2000000) {
        std::fprintf(stderr, "lines: from 400 to 2,000,000\n");
        return 2;
    }
    const Run small = runYear(copy.home.path(), lines / 10);
    const Run large = runYear(copy.home.path(), lines);
    ratio("freeze", small, large, &Run::freeze);
    ratio("condense", small, large, &Run::condense);
    return 0;
}

// The freeze of a year of ledger lines and stock movements: its time and the
// peak memory of the process while it runs, at a tenth of the lines and at
// all of them (default 1,000,000 lines). The summaries are written by the
// database month by month, so the memory must not grow with the lines; the
// ratios against the small run of the same process show it.
//
// Usage: bench_freeze [lines]

#include "BenchHarness.h"

#include "core/db/Statement.h"
#include "periodend/dmFreeze.h"

#include <QElapsedTimer>

#include <cstdio>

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

// Transactions numbered [from, to) with two lines each, spread over the days
// of 2025 (a bank debit and a customer's credit on the receivables account),
// and one stock movement for every fourth of them.
void addLedger(int from, int to) {
    const QVariantMap range{{QStringLiteral("From"), from}, {QStringLiteral("To"), to}};
    const QString numbers = QStringLiteral(
        "from (select a.N * 1000 + b.N as I from BenchNum a cross join BenchNum b) s "
        "where s.I >= :From and s.I < :To");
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

struct Run {
    long lines;
    double seconds;
    long peak;
};

Run freezeYear(long lines) {
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    TdmFreeze freeze;
    freeze.RunFreeze(true, QDate(2025, 12, 31));
    const Run r{lines, timer.elapsed() / 1000.0, peakKiB()};
    std::printf("freeze of a year, %ld ledger lines: %.2f s, peak memory %ld KiB\n", r.lines,
                r.seconds, r.peak);
    std::fflush(stdout);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    if (!copy.copy())
        return 1;
    const long lines = argc > 1 ? QString::fromLatin1(argv[1]).toLong() : 1000000;
    const int transactions = static_cast<int>(lines / 2);
    if (transactions < 20 || transactions > 1000000) {
        std::fprintf(stderr, "lines: from 40 to 2,000,000\n");
        return 2;
    }
    TdmApp data(bench::TemplateCopy::binDir());
    dmApp = &data;
    data.OpenDataFile(copy.path);
    exec(QStringLiteral("create table BenchNum (N integer not null primary key)"));
    dmApp->StartTrans();
    db::Statement number(dmApp->Db(), QStringLiteral("insert into BenchNum (N) values (:N)"));
    for (int i = 0; i < 1000; ++i) {
        number.setParam(u"N", i);
        number.execute(dmApp->Tr());
    }
    dmApp->CommitTrans();

    addLedger(0, transactions / 10);
    const Run small = freezeYear(2L * (transactions / 10));
    TdmFreeze().RunFreeze(true, QDate()); // the summaries go again
    addLedger(transactions / 10, transactions);
    const Run large = freezeYear(2L * transactions);
    std::printf("ratio %ld lines / %ld lines: time %.2f, peak memory %.2f\n", large.lines,
                small.lines, large.seconds / small.seconds,
                static_cast<double>(large.peak) / small.peak);
    dmApp = nullptr;
    return 0;
}

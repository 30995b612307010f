// Bank reconciliation at size: a generated statement of N lines (OFX, CSV
// and CAMT.053) read, matched against N uncleared ledger lines of one bank
// account, and applied. Prints each step's time and the peak memory at
// 5,000 and 50,000 lines, and the ratio of the two: a linear cost keeps it
// near 10.
//
//   bench_reconcile [small] [large]     (default 5000 50000)

#include "BenchHarness.h"

#include "core/db/Statement.h"
#include "ledger/BankStatement.h"
#include "ledger/dmReconcile.h"

#include <QDate>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

using clock_ = std::chrono::steady_clock;

// Seconds elapsed since start, on the steady clock.
double since(clock_::time_point start) {
    return std::chrono::duration<double>(clock_::now() - start).count();
}

// The peak resident memory (kB) since the last reset.
long peakKb() {
    // Reads the Linux /proc/self/status file, and returns 0 when the file can't be read or has no
    // VmHWM line.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}
void resetPeak() {
    // Writing "5" to clear_refs resets the kernel's peak-resident figure to the current size; if
    // the file won't open, the peak carries over from earlier work.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// kBank is the reconciled account and kOther takes the other side of each ledger transaction;
// run's reset statement names 12 directly.
constexpr int kBank = 12, kOther = 19;

// Line i: a date in 2026 and an amount; amounts repeat every 4,999 lines, so
// the index by amount holds several dates for most amounts.
QDate dateOf(int i) {
    // Dates cycle every 360 lines, so at 50,000 lines each date carries about 139 lines.
    return QDate(2026, 1, 1).addDays(i % 360);
}
Money amountOf(int i) {
    // i = 0 gives (1 * 137) % 250000 + 1 = 138 cents, positive because 0 % 3 == 0; i = 1 gives 275
    // cents, negative. Every third line is positive.
    const qint64 cents = (i % 4999 + 1) * 137 % 250000 + 1;
    // Money::Scale / 100 turns cents into Money's raw units.
    return Money::fromRaw((i % 3 == 0 ? cents : -cents) * (Money::Scale / 100));
}

// All n transactions go into one database transaction, with ids counted up from 1000000 instead of
// drawn from a sequence.
void writeLedger(int n) {
    dmApp->StartTrans();
    db::Statement trans(dmApp->Db(),
                        QStringLiteral("insert into Trans (Id, Version, Kind, Date_, LastModified, "
                                       "SourceKind, UserId) values (:Id, 1, 0, :Date_, :Date_, 0, "
                                       "'bench')"));
    db::Statement line(dmApp->Db(),
                       QStringLiteral("insert into TransLine (MasterId, LineNo_, Version, "
                                      "MasterVersion, AccountKind, AccountId, Debit, Credit, "
                                      "Cleared) values (:MasterId, :LineNo_, 1, 1, 0, :AccountId, "
                                      ":Debit, :Credit, 'F')"));
    for (int i = 0; i < n; ++i) {
        const int id = 1000000 + i;
        trans.setParam(u"Id", id);
        trans.setParam(u"Date_", dateOf(i).startOfDay());
        trans.execute(dmApp->Tr());
        const Money a = amountOf(i);
        // The absolute amount, written on whichever side the line takes.
        const Money size = a < Money() ? -a : a;
        const QVariant m = QVariant::fromValue(size);
        for (int no : {1, 2}) {
            const bool bankSide = no == 1;
            // The bank line is debited when the amount is positive and credited otherwise, and the
            // other line takes the opposite side, so each transaction balances: for i = 0 the bank
            // is debited 1.38 and the other account credited 1.38.
            const bool debit = bankSide == (a > Money());
            line.setParam(u"MasterId", id);
            line.setParam(u"LineNo_", no);
            line.setParam(u"AccountId", bankSide ? kBank : kOther);
            line.setParam(u"Debit", debit ? m : QVariant());
            line.setParam(u"Credit", debit ? QVariant() : m);
            line.execute(dmApp->Tr());
        }
    }
    dmApp->CommitTrans();
}

// Statement line i is ledger line i, booked a day later every seventh line.
QDate bookedOn(int i) {
    return dateOf(i).addDays(i % 7 == 0 ? 1 : 0);
}

// FITID is i, payee names repeat every 300 lines, and the amount keeps its sign.
QByteArray ofxText(int n) {
    QByteArray s =
        "OFXHEADER:100\nDATA:OFXSGML\nENCODING:USASCII\nCHARSET:1252\n\n<OFX>\n"
        "<BANKMSGSRSV1><STMTTRNRS><STMTRS><CURDEF>EUR\n"
        "<BANKACCTFROM><BANKID>50010517<ACCTID>5407324931<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
        "<BANKTRANLIST><DTSTART>20260101<DTEND>20261231\n";
    // Reserves an estimated size per line so the buffer doesn't keep regrowing as n lines are
    // appended.
    s.reserve(n * 140);
    for (int i = 0; i < n; ++i)
        s += "<STMTTRN>\n<TRNTYPE>OTHER\n<DTPOSTED>" + bookedOn(i).toString("yyyyMMdd").toLatin1() +
             "120000\n<TRNAMT>" + amountOf(i).toString(2).toLatin1() + "\n<FITID>" +
             QByteArray::number(i) + "\n<NAME>Payee " + QByteArray::number(i % 300) +
             "\n<MEMO>Ref " + QByteArray::number(i) + "\n</STMTTRN>\n";
    s += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
    return s;
}

// Semicolon-separated with a decimal comma, to suit the separator and columns of the mapping run
// uses; Payee and Purpose together form the description.
QByteArray csvText(int n) {
    QByteArray s = "Account;DE44500105175407324931\nPeriod;01.01.2026 - 31.12.2026\n\n"
                   "Booking date;Payee;Purpose;Amount\n";
    s.reserve(n * 60);
    for (int i = 0; i < n; ++i) {
        QByteArray amount = amountOf(i).toString(2).toLatin1();
        amount.replace('.', ',');
        s += bookedOn(i).toString("dd.MM.yyyy").toLatin1() + ";Payee " +
             QByteArray::number(i % 300) + ";\"Ref " + QByteArray::number(i) + "\";" + amount +
             "\n";
    }
    return s;
}

// The amount is written unsigned, and its sign moves to CdtDbtInd: DBIT for a negative amount,
// CRDT otherwise.
QByteArray camtText(int n) {
    QByteArray s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document "
                   "xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>\n"
                   "<Stmt><Id>1</Id><Acct><Id><IBAN>DE44500105175407324931</IBAN></Id>"
                   "<Ccy>EUR</Ccy></Acct>\n";
    s.reserve(n * 300);
    for (int i = 0; i < n; ++i) {
        const Money a = amountOf(i);
        s += "<Ntry><Amt Ccy=\"EUR\">" + (a < Money() ? -a : a).toString(2).toLatin1() +
             "</Amt><CdtDbtInd>" + (a < Money() ? "DBIT" : "CRDT") + "</CdtDbtInd><BookgDt><Dt>" +
             bookedOn(i).toString(Qt::ISODate).toLatin1() +
             "</Dt></BookgDt>\n<NtryDtls><TxDtls><RmtInf><Ustrd>Ref " + QByteArray::number(i) +
             "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n";
    }
    s += "</Stmt></BkToCstmrStmt></Document>\n";
    return s;
}

// Seconds per step, peak memory in kB, and the counts of Matched results and of cleared lines.
struct Times {
    double read = 0, load = 0, match = 0, apply = 0;
    long peak = 0;
    int matched = 0, cleared = 0;
};

// The text is built before the peak reset and outside the timers, so read measures parsing only.
Times run(const QString& format, int n) {
    const QByteArray text = format == QLatin1String("OFX")   ? ofxText(n)
                            : format == QLatin1String("CSV") ? csvText(n)
                                                             : camtText(n);
    resetPeak();
    Times t;
    auto start = clock_::now();
    TStatement statement;
    if (format == QLatin1String("OFX")) {
        statement = PickStatement(ReadOfx(text, "bench.ofx"), {});
    } else if (format == QLatin1String("CSV")) {
        const TStatementMapping mapping = TStatementMapping::FromJson(
            R"({"date": "Booking date", "description": ["Payee", "Purpose"], "amount": "Amount",
                "separator": ";"})");
        statement = ReadStatementCsv(text, mapping, "bench.csv");
    } else {
        statement = PickStatement(ReadCamt053(text, "bench.xml"), {});
    }
    t.read = since(start);
    // A short read is reported, but the run goes on with the lines it got.
    if (statement.Lines.size() != n)
        std::fprintf(stderr, "%s: read %lld lines of %d\n", qUtf8Printable(format),
                     static_cast<long long>(statement.Lines.size()), n);

    TdmReconcile r;
    start = clock_::now();
    r.SetBankAccount(kBank);
    t.load = since(start);
    start = clock_::now();
    // Every match result is kept, and only those marked Matched are counted.
    const auto matches = r.MatchStatement(statement.Lines, 3);
    t.match = since(start);
    for (const auto& m : matches)
        t.matched += m.Result == TdmReconcile::TMatch::Matched ? 1 : 0;

    r.Table.Edit();
    // Setting the ending balance to opening plus amount cleared makes the two agree before
    // ApplyReconcile, whose return value is recorded as the number of lines cleared.
    r.Table.FieldByName(QStringLiteral("EndingBal"))
        .setValue(
            QVariant::fromValue(r.Table.FieldByName(QStringLiteral("OpeningBal")).asMoney() +
                                r.Table.FieldByName(QStringLiteral("AmountCleared")).asMoney()));
    r.Table.Post();
    start = clock_::now();
    t.cleared = r.ApplyReconcile();
    t.apply = since(start);
    // The peak is read after apply, so it covers reading, loading, matching and applying together.
    t.peak = peakKb();

    // Uncleared again for the next format.
    dmApp->StartTrans();
    // Puts every line of the bank account back to uncleared, so the next format matches against
    // the same state.
    db::exec(dmApp->Db(), dmApp->Tr(),
             QStringLiteral("update TransLine set Cleared = 'F' where AccountId = 12"));
    dmApp->CommitTrans();
    return t;
}

} // namespace

int main(int argc, char** argv) {
    bench::TemplateCopy copy;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int small = args.size() > 1 ? args[1].toInt() : 5000;
    const int large = args.size() > 2 ? args[2].toInt() : 50000;
    std::map<std::pair<QString, int>, Times> times;
    // Each size gets a fresh copy of the template and one ledger, and the three formats share that
    // ledger in turn.
    for (const int n : {small, large}) {
        if (!copy.copy())
            return 1;
        {
            // The books are opened in an inner scope so they are closed and released before the
            // copy is removed.
            bench::OpenBooks books(copy.path);
            writeLedger(n);
            for (const QString& format :
                 {QStringLiteral("OFX"), QStringLiteral("CSV"), QStringLiteral("CAMT")}) {
                const Times t = run(format, n);
                times[{format, n}] = t;
                std::printf("%-5s %6d lines: read %6.3f s, load %6.3f s, match %6.3f s, apply "
                            "%6.3f s; peak %7ld kB; matched %d, cleared %d\n",
                            qUtf8Printable(format), n, t.read, t.load, t.match, t.apply, t.peak,
                            t.matched, t.cleared);
                // Flushing after each format lets progress show while the large run is still
                // going.
                std::fflush(stdout);
            }
            dmApp->CloseDataFile();
        }
        QFile::remove(copy.path);
    }
    // With the defaults, 50000 / 5000 gives 10.0.
    std::printf("\nratio %d / %d lines (a linear cost gives %.1f):\n", large, small,
                double(large) / small);
    for (const QString& format :
         {QStringLiteral("OFX"), QStringLiteral("CSV"), QStringLiteral("CAMT")}) {
        const Times& a = times[{format, small}];
        const Times& b = times[{format, large}];
        // The large time over the small one, or 0 when the small time is 0; load is left out of
        // the combined figure.
        const auto r = [](double x, double y) { return x > 0 ? y / x : 0.0; };
        std::printf(
            "%-5s read %5.1f, load %5.1f, match %5.1f, apply %5.1f, read+match+apply %5.1f\n",
            qUtf8Printable(format), r(a.read, b.read), r(a.load, b.load), r(a.match, b.match),
            r(a.apply, b.apply), r(a.read + a.match + a.apply, b.read + b.match + b.apply));
    }
    return 0;
}

// A year of mixed documents through freeze, year-end closing, condense and
// purge from quillon-cli: every statement as of every month end stays what it
// was, and a condense killed halfway leaves the file as it was.
#include "YearFixture.h"

#include "inventory/StockReport.h"
#include "ledger/MonthTotals.h"
#include "reports/dmAge.h"
#include "reports/dmBS.h"
#include "reports/dmCustStmt.h"
#include "reports/dmTB.h"

#include <QProcess>

#include <csignal>
#include <map>

using namespace clitest;

namespace {

QString text(const TReportTable& t) {
    QString out = t.Title + '\n';
    for (const TReportRow& r : t.Rows) {
        QStringList cells;
        for (const TReportCell& c : r.Cells)
            cells << c.Text;
        out += cells.join('|') + '\n';
    }
    return out;
}

QDate monthEnd(int month) {
    return QDate(2025, month, 1).addMonths(1).addDays(-1);
}

// The statements compared: each as of a month end, or (a period statement)
// over the month that ends there.
struct Statement {
    const char* name;
    bool period;
    QString (*run)(QDate end);
};

const Statement kStatements[] = {
    {"trial balance", false,
     [](QDate end) {
         TdmTB tb;
         tb.Run(end);
         return text(tb.Rows());
     }},
    {"balance sheet", false,
     [](QDate end) {
         TdmBS bs;
         bs.Run(end);
         return text(bs.Rows());
     }},
    {"stock", false,
     [](QDate end) {
         QString out;
         for (const TStockReportLine& l : StockReport(end))
             out += QStringLiteral("%1|%2|%3|%4\n")
                        .arg(l.ItemId)
                        .arg(l.QtyOnHand)
                        .arg(l.Value.toString(), l.LedgerBalance.toString());
         return out;
     }},
    {"AR aging", false,
     [](QDate end) {
         TdmARAge age;
         age.Refresh(end);
         return text(age.ToReportTable());
     }},
    {"AP aging", false,
     [](QDate end) {
         TdmAPAge age;
         age.Refresh(end);
         return text(age.ToReportTable());
     }},
    {"customer statement, balance forward", true,
     [](QDate end) {
         TdmCustStmt s;
         s.BuildStatement(1, TdmCustStmt::BalanceForward, end, QDate(end.year(), end.month(), 1));
         return text(s.ToReportTable());
     }},
    {"customer statement, open items", false,
     [](QDate end) {
         TdmCustStmt s;
         s.BuildStatement(1, TdmCustStmt::OpenItem, end, QDate(end.year(), end.month(), 1));
         return text(s.ToReportTable());
     }},
};

using Figures = std::map<std::pair<QString, int>, QString>; // (statement, month): text

class PeriodEndYear : public CliYearTest {
protected:
    Figures figures() {
        Figures out;
        withDataFile([&](db::Database&, db::Transaction&) {
            for (const Statement& s : kStatements)
                for (int m = 1; m <= 12; ++m)
                    out[{s.name, m}] = s.run(monthEnd(m));
        });
        return out;
    }
};

// Each step runs on what the steps above left, and compares with the figures
// from just before it: a freeze, a purge and a closing change no figure
// (but the closing's own day: it moves the year's profit into retained
// earnings); a condense none from its date on (and no period statement of a
// month after it).
TEST_F(PeriodEndYear, EveryStatementStaysTheSameThroughEachStep) {
    struct Step {
        QStringList args;
        QDate keptFrom;                 // null: every month end
        std::set<QString> changedAtEnd; // statements the step changes at the year's end
    } steps[] = {
        {{"freeze", file_, "--date", "2025-11-30"}, {}, {}},
        {{"close-year", file_, "--year", "2025"}, {}, {"trial balance", "balance sheet"}},
        {{"condense", file_, "--date", "2025-06-30"}, {2025, 6, 30}, {}},
        {{"purge", file_, "--date", "2025-12-31"}, {}, {}},
    };
    Figures before = figures();
    for (const Step& step : steps) {
        const CliRun r = cli(step.args);
        ASSERT_EQ(r.code, 0) << step.args.join(' ').toStdString() << ": " << r.err.toStdString();
        const CliRun v = cli({"verify", file_});
        EXPECT_EQ(v.code, 0) << step.args.first().toStdString() << ": " << v.out.toStdString();
        const Figures after = figures();
        int compared = 0;
        for (const Statement& s : kStatements)
            for (int m = 1; m <= 12; ++m) {
                const QDate end = monthEnd(m);
                const QDate from = s.period ? QDate(2025, m, 1) : end;
                if (!step.keptFrom.isNull() && from <= step.keptFrom)
                    continue;
                if (m == 12 && step.changedAtEnd.count(s.name))
                    continue;
                ++compared;
                EXPECT_EQ(after.at({s.name, m}), before.at({s.name, m}))
                    << step.args.first().toStdString() << ": " << s.name << " as of "
                    << end.toString(Qt::ISODate).toStdString();
            }
        EXPECT_GT(compared, 0);
        before = after;
    }
    // Something was removed, carried forward and purged.
    EXPECT_EQ(rows("select count(*) from TransHist"), QStringList{"0"});
    EXPECT_EQ(rows("select count(*) from Trans where Date_ < '2025-06-30'"), QStringList{"0"});
}

// A condense is one transaction: killed halfway through its deletions, it
// leaves the file as it was, which verify accepts and whose statements are
// the same; run again, it completes. The year gets a bulk of further ledger
// lines (in pairs on the bank account, which change no balance), so that the
// deletion it is killed in lasts far longer than the kill takes.
TEST_F(PeriodEndYear, CondenseKilledHalfwayLeavesTheFileAsItWas) {
    withDataFile([](db::Database& db, db::Transaction& tr) {
        const QString numbers = QStringLiteral(
            "with recursive d (i) as (select 0 from rdb$database union all select i + 1 from d "
            "where i < 199) select a.i * 200 + b.i as i from d a cross join d b");
        db::exec(db, tr,
                 "insert into Trans (Id, Version, Kind, Date_, LastModified, Description, "
                 "SourceKind, UserId) select 1000000 + i, 1, 0, dateadd(mod(i, 180) day to "
                 "timestamp '2025-01-01'), timestamp '2025-01-01', 'Bulk', 0, 'BULK' from (" +
                     numbers + ")");
        for (const auto& [line, side] : {std::pair{1, "Debit"}, std::pair{2, "Credit"}})
            db::exec(db, tr,
                     QStringLiteral("insert into TransLine (MasterId, LineNo_, Version, "
                                    "MasterVersion, AccountKind, AccountId, %1, Cleared) select "
                                    "1000000 + i, %2, 1, 1, 0, 12, 1 + mod(i, 97), 'F' from (")
                             .arg(QLatin1String(side))
                             .arg(line) +
                         numbers + ")");
        TMonthTotals::Rebuild(db, tr);
    });
    ASSERT_EQ(cli({"verify", file_}).code, 0);
    const Figures before = figures();
    const QStringList counts = rows("select (select count(*) from Trans), (select count(*) from "
                                    "TransLine), (select count(*) from SalesInv), (select "
                                    "count(*) from GJ) from rdb$database");

    QProcess condense;
    condense.start(testsupport::binDir() + "/quillon-cli",
                   {"condense", file_, "--date", "2025-06-30", "--progress"});
    ASSERT_TRUE(condense.waitForStarted());
    // Its steps come on stderr; the ledger's lines go after the documents'.
    QString steps;
    while (!steps.contains("Removing data from Transaction Table ...") &&
           condense.state() == QProcess::Running) {
        condense.waitForReadyRead(100);
        steps += QString::fromUtf8(condense.readAllStandardError());
    }
    condense.kill();
    condense.waitForFinished();
    ASSERT_EQ(condense.exitStatus(), QProcess::CrashExit)
        << "the condense ended before it was killed: " << steps.toStdString();

    const CliRun verify = cli({"verify", file_});
    EXPECT_EQ(verify.code, 0) << verify.out.toStdString();
    EXPECT_EQ(rows("select (select count(*) from Trans), (select count(*) from TransLine), "
                   "(select count(*) from SalesInv), (select count(*) from GJ) from "
                   "rdb$database"),
              counts);
    const Figures after = figures();
    for (const auto& [key, figure] : before)
        EXPECT_EQ(after.at(key), figure)
            << key.first.toStdString() << " as of "
            << monthEnd(key.second).toString(Qt::ISODate).toStdString();

    const CliRun again = cli({"condense", file_, "--date", "2025-06-30"});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(cli({"verify", file_}).code, 0);
}

} // namespace

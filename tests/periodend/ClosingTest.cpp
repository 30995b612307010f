// Year-end closing: the closing entry's lines, the statements around it,
// closing the same year twice, and the refusals that write nothing.
#include "LedgerFixture.h"

#include "ledger/LedgerVerifier.h"
#include "periodend/dmClosing.h"
#include "periodend/dmFreeze.h"
#include "reports/dmBS.h"
#include "reports/dmPL.h"
#include "reports/dmTB.h"

#include <QLocale>

using namespace ledgertest;
using testsupport::messageOf;

namespace {

enum : int {
    Bank = 12,
    AR = 13,
    Retained = 17,
    Capital = 18,
    Sales = 19,
    Returns = 20,
    Cogs = 22,
    Rent = 29
};

class ClosingTest : public LedgerTest {
protected:
    int at(QDate date, const std::vector<Amount>& amounts) {
        return post(amounts, "Test posting", date);
    }
    QString lines(int gjId) {
        return testsupport::dumpRows(
            QString("select l.AccountKind, l.GLAcctId, l.Debit, l.Credit, l.Description from "
                    "GJLine l where l.MasterId = %1 order by l.LineNo_")
                .arg(gjId));
    }
    QString journal() {
        return everything() + testsupport::dumpRows("select * from GJ order by Id") +
               testsupport::dumpRows("select * from GJLine order by MasterId, LineNo_") +
               testsupport::dumpRows("select Doc, LastId from DocRef order by Doc");
    }
    // The balance sheet's rows and the trial balance's totals as of a date.
    QString balanceSheet(QDate d) {
        TdmBS bs;
        bs.Run(d);
        QString out;
        for (const TReportRow& r : bs.Rows().Rows) {
            QStringList cells;
            for (const TReportCell& c : r.Cells)
                cells << c.Text;
            out += cells.join('|') + '\n';
        }
        return out;
    }
    static QString sd(QDate d) { return QLocale().toString(d, QLocale::ShortFormat); }
};

TEST_F(ClosingTest, ProfitGoesToRetainedEarningsAndTheYearClosesOnce) {
    at({2026, 1, 5}, {Dr(Bank, "5000"), Cr(Capital, "5000")});
    at({2026, 2, 10}, {Dr(AR, "1500", 1), Cr(Sales, "1500")});
    at({2026, 3, 1}, {Dr(Returns, "100"), Cr(AR, "100", 1)});
    at({2026, 4, 1}, {Dr(Cogs, "250"), Dr(Rent, "150"), Cr(Bank, "400")});
    at({2026, 5, 1}, {Dr(Bank, "20"), Cr(Rent, "20")});
    at({2027, 1, 3}, {Dr(Bank, "70"), Cr(Sales, "70")}); // next year: not closed

    QStringList before;
    for (int m = 1; m <= 12; ++m)
        before << balanceSheet(QDate(2026, m, 1).addMonths(1).addDays(-1));
    TdmTB tb;
    tb.Run({2027, 1, 31});
    const Money totalBefore = tb.TotalDebit;

    TdmClosing closing;
    const int id = closing.GenerateClosing({}, {2026, 12, 31});
    const QString text = "Closing of Income and Expenses Accounts - " + sd({2026, 12, 31});
    // Each account back to zero, in account order; the profit of 1,020.00 credited.
    EXPECT_EQ(lines(id), QString("0|19|1500.0000||%1\n"
                                 "0|20||100.0000|%1\n"
                                 "0|22||250.0000|%1\n"
                                 "0|29||130.0000|%1\n"
                                 "0|17||1020.0000|%1\n")
                             .arg(text));
    EXPECT_EQ(scalar("select Kind from GJ where Id = :Id", {{"Id", id}}).toInt(), 1);
    EXPECT_EQ(scalar("select t.Kind from Trans t join GJ g on g.TransId = t.Id where g.Id = :Id",
                     {{"Id", id}})
                  .toInt(),
              1);
    EXPECT_FALSE(scalar("select Ref from GJ where Id = :Id", {{"Id", id}}).toString().isEmpty());
    EXPECT_EQ(TdmClosing::LastClosingDate(), QDate(2026, 12, 31));
    EXPECT_EQ(TLedgerVerifier().Run(), QStringList());

    // The balance sheets of the year read the same; at the year end the
    // profit has moved from Net Income into Retained Earnings.
    for (int m = 1; m <= 11; ++m)
        EXPECT_EQ(balanceSheet(QDate(2026, m, 1).addMonths(1).addDays(-1)), before[m - 1]) << m;
    TdmBS bs;
    bs.Run({2026, 12, 31});
    EXPECT_EQ(bs.Tree.AmountOf(Retained), M("1020"));
    EXPECT_EQ(bs.Tree.AmountOf(TdmBS::NetIncomeId), Money());
    bs.Run({2027, 1, 31});
    EXPECT_EQ(bs.Tree.AmountOf(TdmBS::NetIncomeId), M("70"));
    tb.Run({2027, 1, 31});
    EXPECT_EQ(tb.Tree.AmountOf(Sales), M("70"));
    EXPECT_EQ(tb.TotalDebit, tb.TotalCredit);
    EXPECT_NE(tb.TotalDebit, totalBefore);

    // The same year again, or a date before the last closing: refused, nothing written.
    const QString closed = journal();
    for (QDate d : {QDate(2026, 12, 31), QDate(2026, 6, 30)})
        EXPECT_EQ(messageOf([&] { closing.GenerateClosing({}, d); }),
                  "Error: Closing date cannot be the same or earlier than last closing date - " +
                      sd({2026, 12, 31}) + "!");
    EXPECT_EQ(journal(), closed);

    // The next year starts the day after: only January's sale.
    const int next = closing.GenerateClosing("CLOSE-27", {2027, 12, 31});
    EXPECT_EQ(lines(next).section('\n', 0, 1),
              QString("0|19|70.0000||%1\n0|17||70.0000|%1")
                  .arg("Closing of Income and Expenses Accounts - " + sd({2027, 12, 31})));
    EXPECT_EQ(scalar("select Ref from GJ where Id = :Id", {{"Id", next}}).toString(), "CLOSE-27");
}

TEST_F(ClosingTest, LossesBalancedYearsAndRefusals) {
    // A loss of 500.00 is debited to retained earnings.
    at({2026, 3, 1}, {Dr(Rent, "800"), Cr(Bank, "800")});
    at({2026, 3, 2}, {Dr(Bank, "300"), Cr(Sales, "300")});
    TdmClosing closing;
    const int loss = closing.GenerateClosing({}, {2026, 3, 31});
    EXPECT_EQ(
        scalar("select Debit from GJLine where MasterId = :Id and GLAcctId = 17", {{"Id", loss}})
            .value<Money>(),
        M("500"));

    // Income equal to expenses: the accounts' lines, no retained-earnings line.
    at({2026, 4, 1}, {Dr(Rent, "200"), Cr(Bank, "200")});
    at({2026, 4, 2}, {Dr(Bank, "200"), Cr(Sales, "200")});
    const int even = closing.GenerateClosing({}, {2026, 4, 30});
    EXPECT_EQ(scalar("select count(*) from GJLine where MasterId = :Id", {{"Id", even}}).toInt(),
              2);

    // Nothing to close, only zero-sum accounts, no retained-earnings account,
    // a date on or before the freeze date: refused, nothing written.
    const QString nothing = everything();
    EXPECT_EQ(messageOf([&] {
                  closing.GenerateClosing({}, {2026, 5, 31});
              }),
              "No closing required!");
    EXPECT_EQ(everything(), nothing);
    at({2026, 6, 1}, {Dr(Rent, "50"), Cr(Bank, "50")});
    at({2026, 6, 2}, {Dr(Bank, "50"), Cr(Rent, "50")});
    const QString zeroSum = everything();
    EXPECT_EQ(messageOf([&] {
                  closing.GenerateClosing({}, {2026, 6, 30});
              }),
              "No closing required!");
    EXPECT_EQ(everything(), zeroSum);
    at({2026, 7, 1}, {Dr(Bank, "10"), Cr(Sales, "10")});
    execSql("update Preference set RetainedEarningsAcctId = null where Id = 1");
    const QString noRetained = everything();
    EXPECT_EQ(messageOf([&] {
                  closing.GenerateClosing({}, {2026, 7, 31});
              }),
              "Posting account for retained Earnings not defined!");
    EXPECT_EQ(everything(), noRetained);
    execSql("update Preference set RetainedEarningsAcctId = 17 where Id = 1");
    TdmFreeze().RunFreeze(true, {2026, 7, 31});
    const QString frozen = everything();
    EXPECT_TRUE(messageOf([&] {
                    closing.GenerateClosing({}, {2026, 7, 31});
                }).endsWith("Cannot update data that are before the freeze date!"));
    EXPECT_EQ(everything(), frozen);
}

// A closed year frozen afterwards: the profit and loss of the year and the
// balance sheets of its month ends read the same from the summaries.
TEST_F(ClosingTest, AClosedYearReadsTheSameOnceFrozen) {
    at({2025, 2, 10}, {Dr(AR, "1500", 1), Cr(Sales, "1500")});
    at({2025, 6, 1}, {Dr(Rent, "400"), Cr(Bank, "400")});
    at({2025, 12, 31}, {Dr(Bank, "1500"), Cr(AR, "1500", 1)});
    at({2026, 1, 2}, {Dr(Rent, "10"), Cr(Bank, "10")});
    TdmClosing().GenerateClosing({}, {2025, 12, 31});

    auto figures = [&] {
        QString out;
        TdmPL pl;
        pl.Run({2025, 1, 1}, {2025, 12, 31});
        out += pl.NetProfit.toString() + '\n';
        pl.Run({2025, 3, 15}, {2026, 1, 31});
        out += pl.NetProfit.toString() + '\n';
        for (int m = 1; m <= 13; ++m)
            out += balanceSheet(QDate(2025, 1, 1).addMonths(m).addDays(-1));
        return out;
    };
    const QString closed = figures();
    EXPECT_TRUE(closed.startsWith("1100.00\n-410.00\n")) << closed.toStdString();
    TdmFreeze().RunFreeze(true, {2025, 12, 31});
    EXPECT_EQ(scalar("select count(distinct FromDate) from TransLineSum").toInt(), 3);
    EXPECT_EQ(figures(), closed);
    EXPECT_EQ(TFreezeVerifier().Run(), QStringList());
}

} // namespace

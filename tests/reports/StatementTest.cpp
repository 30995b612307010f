// The statements over a small ledger: sums by date, the freeze split between
// monthly summaries and lines, closing entries, the layout of amounts, the
// refusal of a reversed period and the one snapshot a statement reads.
#include "LedgerFixture.h"

#include "ledger/GLAcctBO.h"
#include "reports/dmBS.h"
#include "reports/dmBalAsOf.h"
#include "reports/dmPL.h"
#include "reports/dmTB.h"

using namespace ledgertest;

namespace {

// Built-in accounts of the template chart.
enum : int {
    Cash = 11,
    Bank = 12,
    AR = 13,
    Inventory = 14,
    AP = 15,
    SalesTax = 16,
    Retained = 17,
    Capital = 18,
    Sales = 19,
    Rent = 29
};

// The helpers build a small ledger and compute reference figures straight from TransLine, against
// which each statement's amounts are compared.
class StatementTest : public LedgerTest {
protected:
    // Returns what post returns, the document id that replace, remove, doc_->Load and transIdOf
    // take later.
    int at(QDate date, const std::vector<Amount>& amounts) {
        return post(amounts, "Test posting", date);
    }
    // Moves the freeze boundary. The tests below show that statements then read TransLineSum rows
    // only for months ended before it, and lines for everything after.
    void freeze(QDate date) {
        execSql("update Protect set FreezeDate = :D where Id = 1", {{"D", date.startOfDay()}});
    }
    // Writes a summary row by SQL, bypassing any posting. Kind 0 with sub 0 is read for a
    // general-ledger account, and kind 1 with sub 2 is counted in customer 2's balance by the
    // freeze test.
    void summary(int accountId, QDate from, QDate to, const char* debit, const char* credit,
                 int kind = 0, int sub = 0) {
        execSql("insert into TransLineSum (AccountKind, AccountId, SubAccountId, FromDate, ToDate, "
                "Debit, Credit) values (:K, :A, :S, :F, :T, :D, :C)",
                {{"K", kind},
                 {"A", accountId},
                 {"S", sub},
                 {"F", from.startOfDay()},
                 {"T", to.startOfDay()},
                 {"D", MV(debit)},
                 {"C", MV(credit)}});
    }
    // The sums of the lines dated on or before `date`, in the account's normal sign.
    Money linesThrough(int accountId, QDate date) { return linesBetween(accountId, {}, date); }
    // ... dated from..to (from null: from the first).
    Money linesBetween(int accountId, QDate from, QDate to) {
        // Reads TransLine directly, never summaries or totals. The upper bound is the day after
        // `to`, exclusive, so every time on `to` counts, and a null `from` becomes 1900-01-01 to
        // take all earlier lines.
        const auto rows =
            db::selectRows(dmApp->Db(), dmApp->Tr(),
                           "select a.Kind, sum(l.Debit) as D, sum(l.Credit) as C from TransLine l "
                           "join Trans t on t.Id = l.MasterId join GLAcct a on a.Id = l.AccountId "
                           "where l.AccountId = :A and t.Date_ >= :F and t.Date_ < :E "
                           "group by a.Kind",
                           {{"A", accountId},
                            {"F", (from.isNull() ? QDate(1900, 1, 1) : from).startOfDay()},
                            {"E", to.addDays(1).startOfDay()}});
        // An account without lines sums to zero.
        if (rows.isEmpty())
            return Money();
        const Money d = rows[0].value(u"D").value<Money>(), c = rows[0].value(u"C").value<Money>();
        // Gives the amount in the account's normal sign. Cash credited 70 with nothing debited
        // gives 0 − 70 = −70, a debit-normal account in credit.
        return IsDebitKind(rows[0].value(u"Kind").toInt()) ? d - c : c - d;
    }
    // The row of an account's name in a statement.
    static const TReportRow* rowOf(const TReportTable& t, const QString& name) {
        // Matches on the first cell's text and returns the first such row, or null when none
        // matches; callers assert before using it.
        for (const TReportRow& r : t.Rows)
            if (r.Cells[0].Text == name)
                return &r;
        return nullptr;
    }
};

// Bank holds 1000 − 30 − 130 = 840 through 2026-03-15. Debits are Bank 840, AR 500, Sales Tax 30,
// Rent 200 and Inventory 12.34, total 1582.34. Credits are Cash 70, AP 12.34, Capital 1000 and
// Sales 500, total 1582.34, so the totals balance.
TEST_F(StatementTest, TrialBalanceEqualsTheSumsOfTheLinesThroughTheDate) {
    const QDate d(2026, 3, 15);
    at({2026, 1, 5}, {Dr(Bank, "1000"), Cr(Capital, "1000")});
    at({2026, 2, 10}, {Dr(AR, "500", 1), Cr(Sales, "500")});
    at({2026, 2, 15}, {Dr(SalesTax, "30"), Cr(Bank, "30")});               // a liability in debit
    at({2026, 3, 10}, {Dr(Rent, "200"), Cr(Bank, "130"), Cr(Cash, "70")}); // cash in credit
    at({2026, 3, 15}, {Dr(Inventory, "12.34", 1, 3), Cr(AP, "12.34", 1, 2)});
    // Dated the day after `d`, so neither the trial balance nor linesThrough counts it, and Sales
    // stays at 500.
    at({2026, 3, 16}, {Dr(Bank, "50"), Cr(Sales, "50")}); // after the date

    TdmTB tb;
    tb.Run(d);
    for (int id : {Cash, Bank, AR, Inventory, AP, SalesTax, Capital, Sales, Rent})
        EXPECT_EQ(tb.Tree.AmountOf(id), linesThrough(id, d)) << "account " << id;
    // Pins the figure independently of linesThrough, which would drift with the report if both
    // were wrong alike.
    EXPECT_EQ(tb.Tree.AmountOf(Sales), M("500"));
    EXPECT_EQ(tb.TotalDebit, tb.TotalCredit);
    EXPECT_EQ(tb.TotalDebit, M("840") + M("500") + M("30") + M("200") + M("12.34"));

    // A debit-normal account in credit shows in "Credit", positive; a
    // credit-normal one in debit shows in "Debit"; zero in the normal column.
    struct Case {
        const char* name;
        const char* debit;
        const char* credit;
    } cases[] = {{"Cash on Hand", "", "70.00"},
                 {"Sales Tax Payable", "30.00", ""},
                 {"Bank Account", "840.00", ""},
                 {"Retained Earnings", "", "0.00"},
                 {"Utilities", "0.00", ""}};
    // Cash at −70 prints 70.00 under Credit, and Sales Tax, a liability, prints 30.00 under Debit.
    // Retained Earnings and Utilities have no postings, and each shows 0.00 only in its own normal
    // column.
    for (const Case& c : cases) {
        const TReportRow* r = rowOf(tb.Rows(), c.name);
        ASSERT_TRUE(r) << c.name;
        EXPECT_EQ(r->Cells[1].Text, c.debit) << c.name;
        EXPECT_EQ(r->Cells[2].Text, c.credit) << c.name;
    }
    const TReportRow* total = rowOf(tb.Rows(), "Total");
    ASSERT_TRUE(total);
    EXPECT_TRUE(total->Cells[0].Bold && total->Cells[1].Bold);
    // The total row carries its amount as a Money value as well as text, and it equals the debit
    // total.
    EXPECT_EQ(total->Cells[1].Value, tb.TotalDebit);
    EXPECT_EQ(tb.Rows().Rows.back().Cells[0].Text, "Total"); // after income tax
}

// Bank reads 5 for January plus 700 for February from the summaries, then 40 from the March line,
// giving 745. The February line of 100 lies inside a summarized month and is not read.
TEST_F(StatementTest, FreezeReadsSummariesUpToTheLastMonthEndAndLinesAfterIt) {
    at({2026, 2, 10}, {Dr(Bank, "100"), Cr(Capital, "100")}); // summarized in February's row
    at({2026, 3, 5}, {Dr(Bank, "40"), Cr(Capital, "40")});
    summary(Bank, {2026, 1, 1}, {2026, 1, 31}, "5", "0");
    summary(Capital, {2026, 1, 1}, {2026, 1, 31}, "0", "5");
    summary(Bank, {2026, 2, 1}, {2026, 2, 28}, "700", "0");
    summary(Capital, {2026, 2, 1}, {2026, 2, 28}, "0", "700");
    summary(Bank, {2026, 3, 1}, {2026, 3, 31}, "9999", "0"); // not frozen yet: never read
    freeze({2026, 3, 15});

    TdmBS bs;
    bs.Run({2026, 3, 31});
    EXPECT_EQ(bs.Tree.AmountOf(Bank), M("745")); // January and February rows + March lines
    EXPECT_EQ(bs.Tree.AmountOf(Capital), M("745"));
    EXPECT_EQ(bs.TotalLiabilitiesAndEquity, bs.Tree.AmountOf(1));

    // As of a date before the boundary: summaries up to the month end before
    // that date, lines after it.
    TdmTB tb;
    // As of 2026-02-20, only January's summary counts (5), plus February's line up to the 20th
    // (100), giving 105.
    tb.Run({2026, 2, 20});
    EXPECT_EQ(tb.Tree.AmountOf(Bank), M("105"));

    TdmBalAsOf bal;
    // Customer 2 gets 300 from February's summary plus the March line of 40, giving 340. The line
    // of 1 dated 2026-02-05 falls inside the summarized month and is left out.
    summary(AR, {2026, 2, 1}, {2026, 2, 28}, "300", "0", 1, 2);
    at({2026, 3, 5}, {Dr(AR, "40", 2), Cr(Sales, "40")});
    at({2026, 2, 5}, {Dr(AR, "1", 2), Cr(Sales, "1")}); // inside the summarized month
    const auto customer = bal.BalanceAsOf(AcctKind::Customer, 2, {2026, 3, 31});
    EXPECT_EQ(customer.Debit, M("340"));
    EXPECT_EQ(customer.Credit, Money());
    EXPECT_EQ(bal.BalanceAsOf(AcctKind::GeneralLedger, Bank, {2026, 3, 31}).Debit, M("745"));
    // Any kind outside those handled is refused with a message instead of returning a balance.
    EXPECT_EQ(messageOf([&] { bal.BalanceAsOf(4, 1, {2026, 3, 31}); }), "Kind not supported!");
}

// Whole months come from the monthly totals, the part-months at the ends from
// the daily ones; the figures are those of the lines on every date, after
// documents were replaced, deleted and moved between days, months and years.
TEST_F(StatementTest, EveryDateGivesTheFiguresOfTheLines) {
    at({2025, 11, 20}, {Dr(Bank, "1000"), Cr(Capital, "1000")});
    at({2025, 12, 31}, {Dr(AR, "300", 1), Cr(Sales, "300")});
    at({2026, 1, 1}, {Dr(Rent, "120"), Cr(Bank, "120")});
    const int replaced = at({2026, 1, 15}, {Dr(Bank, "80"), Cr(Sales, "80")});
    const int deleted = at({2026, 1, 31}, {Dr(Rent, "10"), Cr(Cash, "10")});
    const int moved = at({2026, 2, 14}, {Dr(Bank, "55"), Cr(Sales, "55")});
    const int movedBack = at({2026, 3, 2}, {Dr(Rent, "4"), Cr(Cash, "4")});
    const int movedInside = at({2026, 1, 25}, {Dr(Rent, "6"), Cr(Bank, "6")});
    at({2026, 3, 1}, {Dr(Inventory, "12.34", 1, 3), Cr(AP, "12.34", 1, 2)});
    // Replacing, deleting and redating postings after they were made checks that the monthly and
    // daily totals follow each change as the lines do.
    replace(replaced, {Dr(Bank, "90"), Cr(Sales, "90")});
    remove(deleted);
    // Moves one posting back across a month, one back across a year end, and one within January.
    for (auto [id, date] :
         {std::pair{moved, QDate(2026, 1, 20)}, std::pair{movedBack, QDate(2025, 12, 5)},
          std::pair{movedInside, QDate(2026, 1, 8)}}) {
        // The date is changed through the business object and saved, so the totals are kept as a
        // normal edit keeps them.
        doc_->Load(id);
        doc_->EnsureEditing();
        doc_->Table.FieldByName("Date_").setValue(date);
        doc_->Save();
    }

    const int accounts[] = {Cash, Bank, AR, Inventory, AP, Capital, Sales, Rent};
    // The dates sit on and around the moved and replaced postings' old and new days, on month and
    // year ends, and past the last posting.
    const QDate dates[] = {
        {2025, 10, 31},                                                // before the first posting
        {2025, 11, 19}, {2025, 11, 20}, {2025, 12, 5}, {2025, 12, 31}, // a year end
        {2026, 1, 1},   {2026, 1, 7},   {2026, 1, 8},  {2026, 1, 15},  {2026, 1, 24}, {2026, 1, 31},
        {2026, 2, 14},  {2026, 2, 28},  {2026, 3, 1},  {2026, 12, 31}, {2027, 1, 1},
    };
    for (const QDate& d : dates) {
        const std::string at = d.toString(Qt::ISODate).toStdString();
        TdmTB tb;
        tb.Run(d);
        for (int id : accounts)
            EXPECT_EQ(tb.Tree.AmountOf(id), linesThrough(id, d)) << at << " account " << id;
        EXPECT_EQ(tb.TotalDebit, tb.TotalCredit) << at;
        TdmBS bs;
        bs.Run(d);
        EXPECT_EQ(bs.Tree.AmountOf(Bank), linesThrough(Bank, d)) << at;
        // Sales and Rent are the only income and expense accounts posted, so net income is their
        // difference.
        EXPECT_EQ(bs.Tree.AmountOf(TdmBS::NetIncomeId),
                  linesThrough(Sales, d) - linesThrough(Rent, d))
            << at;
        // Bank is debit-normal, so debit less credit must equal the line sum.
        const auto bank = TdmBalAsOf().BalanceAsOf(AcctKind::GeneralLedger, Bank, d);
        EXPECT_EQ(bank.Debit - bank.Credit, linesThrough(Bank, d)) << at;
    }
    // The periods cover whole months only, part-months at one or both ends, and days inside a
    // single month.
    const std::pair<QDate, QDate> periods[] = {
        {{2025, 1, 1}, {2025, 10, 31}},  // before the first posting
        {{2025, 12, 15}, {2026, 1, 20}}, // across the year, part-months at both ends
        {{2025, 12, 1}, {2026, 1, 31}},  // whole months only
        {{2026, 1, 16}, {2026, 1, 19}},  // inside one month
        {{2026, 1, 8}, {2026, 1, 24}},   {{2026, 1, 9}, {2026, 2, 27}},
        {{2025, 11, 21}, {2026, 1, 8}}, // part-months around whole ones
        {{2026, 1, 1}, {2026, 1, 1}},    {{2025, 11, 20}, {2026, 2, 28}},
        {{2025, 10, 1}, {2026, 12, 31}},
    };
    for (const auto& [from, to] : periods) {
        const std::string range =
            (from.toString(Qt::ISODate) + ".." + to.toString(Qt::ISODate)).toStdString();
        TdmPL pl;
        pl.Run(from, to);
        EXPECT_EQ(pl.Tree.AmountOf(Sales), linesBetween(Sales, from, to)) << range;
        EXPECT_EQ(pl.Tree.AmountOf(Rent), linesBetween(Rent, from, to)) << range;
        EXPECT_EQ(pl.NetProfit, linesBetween(Sales, from, to) - linesBetween(Rent, from, to))
            << range;
    }
}

// These plans use the month totals. From nothing to 2026-03-15, February and earlier come from the
// totals and 1–15 March from the daily figures. With a freeze at 2026-03-15 over
// 2026-01-15..2026-05-20, February comes from the summaries and March–April from the totals, while
// the part-months of January and May become the head and tail.
TEST(SumPlan, WholeMonthsFromTheTotals) {
    using R = TSumPlan::Range;
    // A null start prints as "start" and an absent range prints as "-".
    auto text = [](const std::optional<R>& r) {
        return r ? (r->From.isNull() ? QString("start") : r->From.toString(Qt::ISODate)) + ".." +
                       r->To.toString(Qt::ISODate)
                 : QString("-");
    };
    auto show = [&](const TSumPlan& p) {
        return "sum " + text(p.Summary) + " totals " + text(p.Totals) + " head " + text(p.Head) +
               " tail " + text(p.Tail);
    };
    const QDate none, mar15(2026, 3, 15), mar31(2026, 3, 31);
    struct Case {
        TSumPlan plan;
        const char* expected;
    } cases[] = {
        {WithAccountTotals(PlanAsOf(none, mar31)), "sum - totals start..2026-03-31 head - tail -"},
        {WithAccountTotals(PlanAsOf(none, mar15)),
         "sum - totals start..2026-02-28 head - tail 2026-03-01..2026-03-15"},
        {WithAccountTotals(PlanAsOf(QDate(2026, 1, 31), mar15)),
         "sum start..2026-01-31 totals 2026-02-01..2026-02-28 head - tail 2026-03-01..2026-03-15"},
        {WithAccountTotals(PlanAsOf(mar31, mar31)), "sum start..2026-03-31 totals - head - tail -"},
        {WithAccountTotals(PlanPeriod(none, {2025, 12, 15}, {2026, 2, 10})),
         "sum - totals 2026-01-01..2026-01-31 head 2025-12-15..2025-12-31 "
         "tail 2026-02-01..2026-02-10"},
        {WithAccountTotals(PlanPeriod(none, {2026, 2, 10}, {2026, 2, 20})),
         "sum - totals - head - tail 2026-02-10..2026-02-20"},
        {WithAccountTotals(PlanPeriod(none, {2026, 2, 10}, {2026, 3, 20})),
         "sum - totals - head - tail 2026-02-10..2026-03-20"},
        {WithAccountTotals(PlanPeriod(mar15, {2026, 1, 15}, {2026, 5, 20})),
         "sum 2026-02-01..2026-02-28 totals 2026-03-01..2026-04-30 head 2026-01-15..2026-01-31 "
         "tail 2026-05-01..2026-05-20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.plan), c.expected);
}

// These plans have no month totals: summaries cover the months up to the month end before the
// freeze or the date, and lines cover the rest. A freeze at 2026-03-15 with an as-of date of
// 2026-02-20 reads summaries through 2026-01-31 and lines for 1–20 February, the split the freeze
// test expects.
TEST(SumPlan, BoundaryHeadAndTail) {
    using R = TSumPlan::Range;
    auto text = [](const std::optional<R>& r) {
        return r ? (r->From.isNull() ? QString("start") : r->From.toString(Qt::ISODate)) + ".." +
                       r->To.toString(Qt::ISODate)
                 : QString("-");
    };
    auto show = [&](const TSumPlan& p) {
        return "sum " + text(p.Summary) + " head " + text(p.Head) + " tail " + text(p.Tail);
    };
    const QDate none, mar15(2026, 3, 15), mar31(2026, 3, 31);
    struct Case {
        TSumPlan plan;
        const char* expected;
    } cases[] = {
        {PlanAsOf(none, mar31), "sum - head - tail start..2026-03-31"},
        {PlanAsOf(mar15, mar31), "sum start..2026-02-28 head - tail 2026-03-01..2026-03-31"},
        {PlanAsOf(mar31, mar31), "sum start..2026-03-31 head - tail -"},
        {PlanAsOf(mar15, {2026, 2, 20}),
         "sum start..2026-01-31 head - tail 2026-02-01..2026-02-20"},
        {PlanPeriod(none, {2026, 1, 15}, mar31), "sum - head - tail 2026-01-15..2026-03-31"},
        {PlanPeriod(mar15, {2026, 1, 15}, mar31),
         "sum 2026-02-01..2026-02-28 head 2026-01-15..2026-01-31 tail 2026-03-01..2026-03-31"},
        {PlanPeriod(mar31, {2026, 1, 1}, mar31), "sum 2026-01-01..2026-03-31 head - tail -"},
        {PlanPeriod(mar15, {2026, 2, 10}, {2026, 2, 20}),
         "sum - head - tail 2026-02-10..2026-02-20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.plan), c.expected);
}

TEST_F(StatementTest, ClosingEntryStaysOutOfTheProfitAndLoss) {
    at({2026, 3, 1}, {Dr(Bank, "1000"), Cr(Sales, "1000")});
    at({2026, 6, 1}, {Dr(Rent, "300"), Cr(Bank, "300")});
    // The closing entry moves the year's 1000 − 300 = 700 from Sales and Rent into Retained
    // Earnings.
    const int closing =
        at({2026, 12, 31}, {Dr(Sales, "1000"), Cr(Rent, "300"), Cr(Retained, "700")});
    // After this update the profit and loss below leaves the closing entry out, while the balance
    // sheet still counts it.
    execSql("update Trans set Kind = 1 where Id = :Id", {{"Id", transIdOf(closing)}});

    TdmPL pl;
    pl.Run({2026, 1, 1}, {2026, 12, 31});
    // The profit is 1000 of sales less 300 of rent, so the closing entry has not cancelled it to
    // zero.
    EXPECT_EQ(pl.NetProfit, M("700"));
    EXPECT_EQ(pl.GrossProfit, M("1000"));
    EXPECT_EQ(pl.Tree.AmountOf(Sales), M("1000"));
    const TReportRow* net = rowOf(pl.Rows(), "Net Profit");
    ASSERT_TRUE(net);
    EXPECT_EQ(net->Cells[1].Text, "700.00");
    EXPECT_TRUE(net->Cells[1].Bold);

    TdmBS bs;
    bs.Run({2026, 12, 31});
    // On the closing date itself, the 700 sits in Retained Earnings and none is left as net
    // income.
    EXPECT_EQ(bs.Tree.AmountOf(Retained), M("700"));
    EXPECT_EQ(bs.Tree.AmountOf(TdmBS::NetIncomeId), Money());
    EXPECT_EQ(bs.TotalLiabilitiesAndEquity, M("700"));
    EXPECT_EQ(bs.Tree.AmountOf(1), M("700"));
    // Before the closing the profit shows as Net Income.
    bs.Run({2026, 12, 30});
    EXPECT_EQ(bs.Tree.AmountOf(TdmBS::NetIncomeId), M("700"));
    EXPECT_EQ(bs.Tree.AmountOf(Retained), Money());
}

TEST_F(StatementTest, PercentOfIncome) {
    struct Case {
        const char* income;
        const char* rent;
        const char* rentText;
    } cases[] = {{"0.50", "0.20", "NA"}, {"200", "50", "25.00%"}, {"300", "100", "33.33%"}};
    for (const Case& c : cases) {
        // Both the lines and the month totals are emptied, so neither carries a previous case's
        // amounts into this one.
        execSql("delete from TransLine");
        execSql("delete from AcctMonthTotal");
        at({2026, 5, 1}, {Dr(Bank, c.income), Cr(Sales, c.income)});
        at({2026, 5, 2}, {Dr(Rent, c.rent), Cr(Bank, c.rent)});
        TdmPL pl;
        pl.Run({2026, 5, 1}, {2026, 5, 31}, TdmPL::TSecondColumn::PercentOfIncome);
        EXPECT_EQ(pl.Rows().Rows[0].Cells[2].Text, "% of Income");
        EXPECT_EQ(rowOf(pl.Rows(), "Rent")->Cells[2].Text, c.rentText) << c.income;
        if (QString(c.rentText) == "NA") {
            // When the percentage is NA, every row with an amount after the first two must show NA
            // too.
            for (const TReportRow& r : pl.Rows().Rows.mid(2)) {
                if (r.Cells[1].Value) {
                    EXPECT_EQ(r.Cells[2].Text, "NA") << r.Cells[0].Text.toStdString();
                }
            }
        }
    }
}

// Compares dates as of 2026-05-20. PreviousYear shifts 2024-01-01..2024-02-29 to 2023 with the day
// clamped to 28, and the to-date presets ignore from and to and end today. PercentOfIncome has no
// second range.
TEST_F(StatementTest, SecondColumnPresetsClampTheDay) {
    using S = TdmPL::TSecondColumn;
    const QDate today(2026, 5, 20);
    auto range = [&](S s, QDate from, QDate to) {
        const auto r = TdmPL::SecondColumnRange(s, from, to, today);
        return r ? r->first.toString(Qt::ISODate) + ".." + r->second.toString(Qt::ISODate)
                 : QString("-");
    };
    EXPECT_EQ(range(S::PreviousMonth, {2026, 3, 1}, {2026, 3, 31}), "2026-02-01..2026-02-28");
    EXPECT_EQ(range(S::PreviousYear, {2024, 1, 1}, {2024, 2, 29}), "2023-01-01..2023-02-28");
    EXPECT_EQ(range(S::YearToDate, {2020, 1, 1}, {2020, 1, 2}), "2026-01-01..2026-05-20");
    EXPECT_EQ(range(S::MonthToDate, {2020, 1, 1}, {2020, 1, 2}), "2026-05-01..2026-05-20");
    EXPECT_EQ(range(S::PercentOfIncome, {2020, 1, 1}, {2020, 1, 2}), "-");
    // The last month end before 2026-03-15 is 2026-02-28; the last year end is 2025-12-31.
    EXPECT_EQ(TdmStatement::AsOfPresetDate(TdmStatement::TAsOfPreset::LastMonth, {2026, 3, 15}),
              QDate(2026, 2, 28));
    EXPECT_EQ(TdmStatement::AsOfPresetDate(TdmStatement::TAsOfPreset::LastYear, {2026, 3, 15}),
              QDate(2025, 12, 31));

    // Both columns of one run: the previous month beside this one.
    at({2026, 2, 10}, {Dr(Bank, "10"), Cr(Sales, "10")});
    at({2026, 3, 10}, {Dr(Bank, "25"), Cr(Sales, "25")});
    TdmPL pl;
    // March's 25 fills the first column and February's 10 the second.
    pl.Run({2026, 3, 1}, {2026, 3, 31}, S::PreviousMonth);
    const TReportRow* sales = rowOf(pl.Rows(), "Sales");
    EXPECT_EQ(sales->Cells[1].Value, M("25"));
    EXPECT_EQ(sales->Cells[2].Value, M("10"));
    EXPECT_EQ(pl.NetProfit, M("25")); // the tree and results hold the first column
}

TEST_F(StatementTest, FromLaterThanToIsRefusedBeforeAnyQuery) {
    app_->CloseDataFile(); // any query would fail with another message
    // The date check must run before any read, because the file is closed; both Run and
    // ComputePeriod make it.
    TdmPL pl;
    EXPECT_EQ(messageOf([&] {
                  pl.Run({2026, 3, 31}, {2026, 3, 1});
              }),
              "From Date is later than To Date!");
    EXPECT_EQ(messageOf([&] {
                  pl.ComputePeriod({2026, 3, 31}, {2026, 3, 1});
              }),
              "From Date is later than To Date!");
    // Reopens the data file closed at the start of the test.
    app_->OpenDataFile(file_);
}

TEST_F(StatementTest, OneStatementReadsOneSnapshot) {
    at({2026, 3, 1}, {Dr(Bank, "100"), Cr(Capital, "100")});
    TdmTB tb;
    {
        // The snapshot taken here covers both BuildTree and ComputeAsOf, so a posting committed
        // between them stays unseen.
        TdmStatement::TSnapshot snapshot(tb);
        tb.BuildTree();
        at({2026, 3, 2}, {Dr(Bank, "7"), Cr(Capital, "7")}); // committed meanwhile
        tb.ComputeAsOf({2026, 3, 31});
        // Still 100, and still balanced, although 7 more was committed after the snapshot began.
        EXPECT_EQ(tb.Tree.AmountOf(Bank), M("100"));
        EXPECT_EQ(tb.TotalDebit, tb.TotalCredit);
    }
    // Outside the snapshot's scope, a fresh run sees the later posting: 100 + 7 = 107.
    tb.Run({2026, 3, 31});
    EXPECT_EQ(tb.Tree.AmountOf(Bank), M("107"));
}

TEST_F(StatementTest, ViewRightAndAnyChartSize) {
    // Far more accounts than the old 300 grid rows.
    execSql("insert into GLAcct (Id, Version, Name, IsGroup, ParentId, Pos, Kind, Balance) "
            "with recursive n (i) as (select 0 from rdb$database union all "
            "select i + 1 from n where i < 399) "
            "select 1000 + i, 1, 'Expense ' || i, 'F', 6, 10, 4, 0 from n");
    // The accounts were added by SQL rather than through the business object, so the account tree
    // is rebuilt before any statement reads it.
    TboGLAcct::RebuildAccountTree(true);
    at({2026, 3, 1}, {Dr(1399, "5"), Cr(Bank, "5")});
    TdmPL pl;
    pl.Run({2026, 1, 1}, {2026, 12, 31});
    EXPECT_GT(pl.Rows().Rows.size(), 430);
    EXPECT_EQ(rowOf(pl.Rows(), "Expense 399")->Cells[1].Value, M("5"));

    // The rights function refuses only the BS item, so the balance sheet stops with a message
    // while other reports stay allowed. Resetting it to null afterwards keeps the refusal out of
    // other steps.
    dmApp->SetRightsFunction([](const QString& item, int) { return item != "BS"; });
    TdmBS bs;
    EXPECT_EQ(messageOf([&] { bs.Run({2026, 3, 31}); }), "View right required!");
    dmApp->SetRightsFunction(nullptr);
}

} // namespace

/*
 * Builds the profit and loss statement on the TdmStatement base. ComputePeriod reads one period's
 * ledger sums, takes out the closing entries dated in it, fills the account tree and derives four
 * results from the amounts of the built-in accounts. Run checks both periods and builds the tree
 * once, all inside one snapshot. It computes the optional comparison period first and the main
 * period last, so the tree and the result fields end up holding the main period. It then stores
 * the columns, totals and parameters for Data and lays out the rows, inserting result rows after
 * chosen subtrees.
 */
#include "reports/dmPL.h"

#include "core/Exceptions.h"
#include "ledger/LedgerKinds.h"
#include "util/DateRoutines.h"

namespace {

// Built-in accounts the results are made of.
enum : int {
    // Ids of built-in accounts, used both as AmountOf arguments and as the Ids that Run's
    // afterSubtree callback switches on.
    Income = 4,
    CostOfGoodsSold = 5,
    Expenses = 6,
    OtherIncome = 7,
    OtherExpenses = 8,
    IncomeTax = 9
};

// Equal dates pass, so a one-day period is valid.
void checkPeriod(QDate from, QDate to) {
    if (from > to)
        throw Exception(QStringLiteral("From Date is later than To Date!"));
}

} // namespace

QStringList TdmPL::FirstColumnNames() {
    return {QStringLiteral("Year-To-Date"), QStringLiteral("Month-To-Date"),
            QStringLiteral("Custom")};
}

QStringList TdmPL::SecondColumnNames() {
    return {QStringLiteral("None"),           QStringLiteral("Year-To-Date"),
            QStringLiteral("Month-To-Date"),  QStringLiteral("Previous Year"),
            QStringLiteral("Previous Month"), QStringLiteral("% of Income")};
}

std::pair<QDate, QDate> TdmPL::FirstColumnRange(TFirstColumn preset, QDate today) {
    switch (preset) {
    case TFirstColumn::YearToDate:
        return {FirstDayOfYear(today), today};
    case TFirstColumn::MonthToDate:
        return {FirstDayOfMonth(today), today};
    case TFirstColumn::Custom:
        break;
    }
    // Custom returns today to today, because the caller is expected to enter its own dates.
    return {today, today};
}

std::optional<std::pair<QDate, QDate>> TdmPL::SecondColumnRange(TSecondColumn second, QDate from,
                                                                QDate to, QDate today) {
    switch (second) {
    case TSecondColumn::YearToDate:
        // Year-to-date and month-to-date comparisons ignore from and to and are measured from
        // today.
        return FirstColumnRange(TFirstColumn::YearToDate, today);
    case TSecondColumn::MonthToDate:
        return FirstColumnRange(TFirstColumn::MonthToDate, today);
    case TSecondColumn::PreviousYear: // QDate clamps the day to the month's length
        return std::pair{from.addYears(-1), to.addYears(-1)};
    case TSecondColumn::PreviousMonth:
        // A period ending on the 31st, moved into a 30-day month, ends on the 30th.
        return std::pair{from.addMonths(-1), to.addMonths(-1)};
    case TSecondColumn::None:
    case TSecondColumn::PercentOfIncome:
        break;
    }
    // A null result means Run builds one amount column; for PercentOfIncome it also tells Run to
    // add the % heading instead of a date range.
    return std::nullopt;
}

TdmPL::TdmPL() : TdmStatement(QStringLiteral("PL"), QStringLiteral("Profit and Loss")) {}

bool TdmPL::includesKind(int kind) const {
    return IsProfitAndLossKind(kind);
}

void TdmPL::ComputePeriod(QDate from, QDate to) {
    checkPeriod(from, to);
    // Reuses the snapshot that Run holds open; called alone, it opens and closes its own.
    TSnapshot scope(*this);
    const TSumPlan plan = WithAccountTotals(PlanPeriod(ledger().FreezeDate(), from, to));
    // The sums cover every account; the tree takes those of its own kinds.
    TAccountSums sums = ledger().Read(plan);
    const TAccountSums closing = ledger().ReadClosing(from, to);
    // operator[] creates an entry for an account that appears only among the closing entries, so
    // that entry holds just the subtraction.
    for (auto it = closing.cbegin(); it != closing.cend(); ++it)
        sums[it.key()] -= it.value();
    computeFrom(sums);
    // Each result builds on the one before it, with amounts in each account's normal sign.
    // Example: Income 1000 and CostOfGoodsSold 400 give 600; Expenses 250 give 350; OtherIncome 50
    // and OtherExpenses 20 give 380; IncomeTax 80 gives a NetProfit of 300.
    GrossProfit = Tree.AmountOf(Income) - Tree.AmountOf(CostOfGoodsSold);
    OperatingProfit = GrossProfit - Tree.AmountOf(Expenses);
    IncomeBeforeIncomeTax =
        OperatingProfit + Tree.AmountOf(OtherIncome) - Tree.AmountOf(OtherExpenses);
    NetProfit = IncomeBeforeIncomeTax - Tree.AmountOf(IncomeTax);
}

std::vector<Money> TdmPL::results() const {
    return {GrossProfit, OperatingProfit, IncomeBeforeIncomeTax, NetProfit};
}

void TdmPL::Run(QDate from, QDate to, TSecondColumn second, QDate today) {
    // Both periods are validated before any snapshot is opened or any data is read.
    checkPeriod(from, to);
    const auto range2 = SecondColumnRange(second, from, to, today);
    if (range2)
        checkPeriod(range2->first, range2->second);
    TSnapshot scope(*this);
    BuildTree();
    TAmountColumns columns;
    std::vector<Money> results2;
    // The comparison period is computed first, so the later main-period computation leaves the
    // tree and the results on the first column.
    if (range2) {
        ComputePeriod(range2->first, range2->second);
        columns.Amounts.push_back(nodeAmounts());
        results2 = results();
    }
    ComputePeriod(from, to);
    // Inserting at the front makes column 0 the main period and column 1 the comparison.
    columns.Amounts.insert(columns.Amounts.begin(), nodeAmounts());
    columns.PercentOfFirst = second == TSecondColumn::PercentOfIncome;
    // The main period's income is the 100 % base for the percentage column and for Data.
    columns.Income = Tree.AmountOf(Income);
    const std::vector<Money> results1 = results();
    // Returns one value per result, or two with a comparison, ordered like the columns.
    auto resultValues = [&](int i) {
        std::vector<Money> v{results1[size_t(i)]};
        if (range2)
            v.push_back(results2[size_t(i)]);
        return v;
    };

    // The empty first heading sits above the name column.
    QStringList headings{QString(), ShortDate(from) + QStringLiteral(" to ") + ShortDate(to)};
    if (range2)
        headings << ShortDate(range2->first) + QStringLiteral(" to ") + ShortDate(range2->second);
    else if (columns.PercentOfFirst)
        headings << QStringLiteral("% of Income");
    startRows(headings);
    dataColumns_ = columns.Amounts;
    dataPercent_ = columns.PercentOfFirst;
    dataIncome_ = columns.Income;
    dataTotals_.clear();
    const char* const resultNames[] = {"Gross Profit", "Operating Profit",
                                       "Income Before Income Tax", "Net Profit"};
    // Results are split into debit and credit as an Income-kind amount would be.
    for (int i = 0; i < 4; ++i)
        dataTotals_.push_back(
            totalOf(QString::fromLatin1(resultNames[i]), resultValues(i), GLKind::Income));
    // Indexed by the enum's value, so this order must follow TSecondColumn's declaration order.
    static const char* const compareNames[] = {"none",           "ytd",    "mtd", "previous-year",
                                               "previous-month", "percent"};
    dataParameters_ = {
        {QStringLiteral("from"), from},
        {QStringLiteral("to"), to},
        {QStringLiteral("compare"), QString::fromLatin1(compareNames[int(second)])},
        {QStringLiteral("compareFrom"), range2 ? QVariant(range2->first) : QVariant()},
        {QStringLiteral("compareTo"), range2 ? QVariant(range2->second) : QVariant()}};
    // Runs after each account's subtree. Gross and operating profit are followed by an empty row;
    // net profit is preceded by one; only the last two results have bold amounts.
    layoutGroups(columns, [&](int id) {
        switch (id) {
        case CostOfGoodsSold:
            addResultRow(QStringLiteral("Gross Profit"), resultValues(0), columns, true, false);
            rows_.AddRow();
            break;
        case Expenses:
            addResultRow(QStringLiteral("Operating Profit"), resultValues(1), columns, true, false);
            rows_.AddRow();
            break;
        case OtherExpenses:
            addResultRow(QStringLiteral("Income Before Income Tax"), resultValues(2), columns, true,
                         true);
            break;
        case IncomeTax:
            rows_.AddRow();
            addResultRow(QStringLiteral("Net Profit"), resultValues(3), columns, true, true);
            break;
        default:
            break;
        }
    });
}

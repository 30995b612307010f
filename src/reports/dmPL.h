#pragma once

#include "reports/dmStatement.h"

#include <optional>
#include <utility>

// The profit and loss statement for a period, with an optional second column
// (another period, or each amount as a percentage of the income).
class TdmPL : public TdmStatement {
public:
    enum class TFirstColumn { YearToDate, MonthToDate, Custom };
    enum class TSecondColumn {
        None,
        YearToDate,
        MonthToDate,
        PreviousYear,
        PreviousMonth,
        PercentOfIncome
    };
    static QStringList FirstColumnNames();  // "Year-To-Date", "Month-To-Date", "Custom"
    static QStringList SecondColumnNames(); // "None" ... "% of Income"
    // Custom gives today to today.
    static std::pair<QDate, QDate> FirstColumnRange(TFirstColumn preset,
                                                    QDate today = QDate::currentDate());
    // The period of a second column; None and "% of Income" have none. The
    // previous year or month moves both dates back, the day clamped to the
    // length of the month it lands in.
    static std::optional<std::pair<QDate, QDate>>
    SecondColumnRange(TSecondColumn second, QDate from, QDate to,
                      QDate today = QDate::currentDate());

    TdmPL();

    // Amounts of the period (summary months and lines, less the closing
    // entries dated in it) and the results. From later than To: "From Date is
    // later than To Date!" before anything is read.
    void ComputePeriod(QDate from, QDate to);
    Money GrossProfit;
    Money OperatingProfit;
    Money IncomeBeforeIncomeTax;
    Money NetProfit;

    // BuildTree, both columns and the rows, from one snapshot. The tree and
    // the results hold the first column afterwards.
    void Run(QDate from, QDate to, TSecondColumn second = TSecondColumn::None,
             QDate today = QDate::currentDate());

protected:
    QString topName() const override { return QStringLiteral("Net Income"); }
    int topKind() const override { return 3; }
    bool includesKind(int kind) const override;
    QString reportName() const override { return QStringLiteral("pl"); }

private:
    std::vector<Money> results() const;
};

#pragma once

#include "reports/dmStatement.h"

#include <optional>

// The balance sheet as of a date, with an optional second date: the accounts
// of the balance-sheet kinds and, as the last line under equity, "Net
// Income": the profit not yet closed into retained earnings.
class TdmBS : public TdmStatement {
public:
    // The pseudo-account's Id; no real account has it.
    static constexpr int NetIncomeId = 10;

    enum class TSecondColumn { None, Today, LastYear, LastMonth, Custom };
    static QStringList SecondColumnNames(); // "None", "Today", "Last Year", "Last Month", "Custom"

    TdmBS();

    void ComputeAsOf(QDate asOf);
    Money TotalLiabilitiesAndEquity;

    // BuildTree, one or two dates and the rows, from one snapshot. The tree
    // holds the first date afterwards.
    void Run(QDate asOf, std::optional<QDate> second = std::nullopt);

protected:
    QString topName() const override { return QStringLiteral("Root"); }
    int topKind() const override { return 0; }
    bool includesKind(int kind) const override;
    void addPseudoAccounts() override;
    bool boldTotal(int id) const override { return id == 1; }
    QString reportName() const override { return QStringLiteral("bs"); }
};

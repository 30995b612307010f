/*
 * Builds the balance sheet on TdmStatement: the tree holds the balance-sheet kinds plus a "Net
 * Income" pseudo-account filed under Equity. ComputeAsOf reads every account's sums as of a date
 * and folds those of the profit-and-loss accounts into the pseudo-account. Run computes the
 * optional second date first and the main date last, so the tree ends up holding the main date.
 */
#include "reports/dmBS.h"

#include "ledger/LedgerKinds.h"

namespace {
// These are the tree Ids of the liabilities and equity groups, used for the combined total and to
// place its row.
enum : int { Liabilities = 2, Equity = 3 };
}

QStringList TdmBS::SecondColumnNames() {
    return {QStringLiteral("None"), QStringLiteral("Today"), QStringLiteral("Last Year"),
            QStringLiteral("Last Month"), QStringLiteral("Custom")};
}

TdmBS::TdmBS() : TdmStatement(QStringLiteral("BS"), QStringLiteral("Balance Sheet")) {}

bool TdmBS::includesKind(int kind) const {
    return IsBalanceSheetKind(kind);
}

void TdmBS::addPseudoAccounts() {
    // It is filed under the Equity group with Id NetIncomeId, so the sum ComputeAsOf inserts under
    // that Id lands on this node.
    Tree.AddAccount(NetIncomeId, QStringLiteral("Net Income"), 2, GLKind::Equity, false, 999,
                    Equity);
}

void TdmBS::ComputeAsOf(QDate asOf) {
    TSnapshot scope(*this);
    TAccountSums sums = ledger().Read(WithAccountTotals(PlanAsOf(ledger().FreezeDate(), asOf)));
    // Net Income: every profit-and-loss account's sums, closing entries included.
    TDebitCredit netIncome;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        // Accounts that KindOf does not know are left out of Net Income.
        const auto kind = KindOf().constFind(it.key());
        if (kind != KindOf().cend() && IsProfitAndLossKind(*kind))
            netIncome += it.value();
    }
    sums.insert(NetIncomeId, netIncome);
    computeFrom(sums);
    TotalLiabilitiesAndEquity = Tree.AmountOf(Liabilities) + Tree.AmountOf(Equity);
}

void TdmBS::Run(QDate asOf, std::optional<QDate> second) {
    TSnapshot scope(*this);
    BuildTree();
    TAmountColumns columns;
    Money total2;
    if (second) {
        // The second date is computed first, so the tree's final state is the main date's.
        ComputeAsOf(*second);
        columns.Amounts.push_back(nodeAmounts());
        total2 = TotalLiabilitiesAndEquity;
    }
    ComputeAsOf(asOf);
    // Inserting at the front keeps the main date in column 0 and the compared date in column 1.
    columns.Amounts.insert(columns.Amounts.begin(), nodeAmounts());
    std::vector<Money> totals{TotalLiabilitiesAndEquity};
    QStringList headings{QString(), QStringLiteral("As of ") + ShortDate(asOf)};
    if (second) {
        totals.push_back(total2);
        headings << QStringLiteral("As of ") + ShortDate(*second);
    }
    startRows(headings);
    // The callback runs after each group; only Equity gets the combined total row beneath it.
    layoutGroups(columns, [&](int id) {
        if (id == Equity)
            addResultRow(QStringLiteral("Total Liabilities & Equity"), totals, columns, true, true);
    });
    dataColumns_ = columns.Amounts;
    dataPercent_ = false;
    dataTotals_ = {
        totalOf(QStringLiteral("Total Liabilities & Equity"), totals, GLKind::Liability)};
    dataParameters_ = {{QStringLiteral("asOf"), asOf},
                       {QStringLiteral("compareAsOf"), second ? QVariant(*second) : QVariant()}};
}

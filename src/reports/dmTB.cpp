/*
 * Builds the trial balance statement. Run takes one snapshot, builds the account tree, computes
 * the amounts as of the date, lays out the rows and fills the data columns, totals and parameters
 * for export. The layout places each posting account's amount in a single column. The total row
 * goes right after the node with Id kIncomeTax, or at the end if the walk never reaches that Id.
 */
#include "reports/dmTB.h"

#include "core/dmApp.h"
#include "ledger/LedgerKinds.h"

namespace {
constexpr int kIncomeTax = 9; // the built-in group the total follows
}

TdmTB::TdmTB() : TdmStatement(QStringLiteral("TB"), QStringLiteral("Trial Balance")) {}

void TdmTB::ComputeAsOf(QDate asOf) {
    TSnapshot scope(*this);
    computeFrom(ledger().Read(WithAccountTotals(PlanAsOf(ledger().FreezeDate(), asOf))));
    TotalDebit = TotalCredit = Money();
    // Index 0 is skipped, and group nodes are skipped, so only posting accounts add to the two
    // totals.
    for (int i = 1; i < Tree.Count(); ++i) {
        const TAccountTree::TAccount& a = Tree.Node(i);
        if (a.IsGroup)
            continue;
        const auto [debit, credit] = TAccountTree::SplitDebitCredit(a);
        TotalDebit += debit;
        TotalCredit += credit;
    }
}

void TdmTB::Run(QDate asOf) {
    TSnapshot scope(*this);
    BuildTree();
    ComputeAsOf(asOf);
    layout(asOf);
    dataColumns_ = {nodeAmounts()};
    dataPercent_ = false;
    dataTotals_ = {TDataTotal{
        QStringLiteral("Total"), {TotalDebit}, {TotalCredit}, {TotalDebit - TotalCredit}}};
    dataParameters_ = {{QStringLiteral("asOf"), asOf}};
}

void TdmTB::layout(QDate asOf) {
    startRows({QStringLiteral("As of ") + ShortDate(asOf), QStringLiteral("Debit"),
               QStringLiteral("Credit")});
    // Ensures the total row is added exactly once: either from the second walk callback or after
    // the walk.
    bool totalDone = false;
    auto addTotal = [&] {
        underlineLastAmounts();
        rows_.AddRow();
        const int r = rows_.AddRow();
        rows_.Cell(r, 0).Text = QStringLiteral("Total");
        rows_.Cell(r, 0).Bold = true;
        for (const auto& [column, amount] : {std::pair{1, TotalDebit}, std::pair{2, TotalCredit}}) {
            TReportCell& c = rows_.Cell(r, column);
            c.Text = FormatAmount(amount);
            c.Value = amount;
            c.Alignment = TReportCell::Align::Right;
            c.Bold = true;
        }
        totalDone = true;
    };
    Tree.Walk(
        [&](const TAccountTree::TAccount& a) {
            const int r = rows_.AddRow();
            TReportCell& name = rows_.Cell(r, 0);
            name.Text = a.Name;
            name.Level = a.Level;
            name.Bold = a.IsGroup || a.Id == kIncomeTax;
            if (a.IsGroup)
                return;
            const auto [debit, credit] = TAccountTree::SplitDebitCredit(a);
            // Zero shows in the normal-side column.
            const int column = debit.isZero() && (!credit.isZero() || !IsDebitKind(a.Kind)) ? 2 : 1;
            TReportCell& c = rows_.Cell(r, column);
            c.Value = column == 1 ? debit : credit;
            c.Text = FormatAmount(*c.Value);
            c.Alignment = TReportCell::Align::Right;
            c.Level = a.Level;
            lastAmountRow_ = r;
        },
        [&](const TAccountTree::TAccount& a) {
            // The total row is inserted from this second callback when it meets the kIncomeTax
            // node; the check after the walk covers charts without that Id.
            if (a.Id == kIncomeTax)
                addTotal();
        });
    if (!totalDone)
        addTotal();
}

/*
 * Picks the TLedgerSums read that matches the account kind, using a plan of monthly summaries up
 * to the freeze date and detail after it, and folds the result into a TBalance.
 */
#include "reports/dmBalAsOf.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "ledger/LedgerKinds.h"
#include "reports/LedgerSums.h"

TdmBalAsOf::TBalance TdmBalAsOf::BalanceAsOf(int accountKind, int id, QDate date) {
    TLedgerSums ledger(dmApp->Tr(), sql_);
    const TSumPlan plan = PlanAsOf(ledger.FreezeDate(), date);
    TBalance b;
    switch (accountKind) {
    case AcctKind::GeneralLedger: {
        const TDebitCredit dc = ledger.ReadAccount(plan, id);
        b.Debit = dc.Debit;
        b.Credit = dc.Credit;
        return b;
    }
    case AcctKind::Customer:
    case AcctKind::Vendor: {
        const TDebitCredit dc = ledger.ReadSubAccount(plan, accountKind, id);
        b.Debit = dc.Debit;
        b.Credit = dc.Credit;
        return b;
    }
    case AcctKind::Item: {
        const auto item = ledger.ReadItem(plan, id);
        for (int kind : {0, 3})
            b.Debit += item.Cog.value(kind);
        for (int kind : {1, 2, 4})
            b.Credit -= item.Cog.value(kind);
        for (double q : item.Qty)
            b.Qty += q;
        return b;
    }
    default:
        throw Exception(QStringLiteral("Kind not supported!"));
    }
}

#pragma once

#include "printing/DocumentPrintForms.h"

class TdmContext;
class TdmTrans;

// The general-journal entry: "plGJ" and "plGJLine".
class TrptGJ : public TrptDocument {
public:
    TrptGJ();
};

// The transaction log (source: TdmTrans*): "Title" (the log's title and date
// range), "Trans" (the versions shown) and "TransLine" (the lines of every
// version, with its MasterId and MasterVersion).
class TrptTrans : public TrptDM {
public:
    TrptTrans();
    void BindSource() override;

private:
    TdmTrans* log() const;
    report::TPipeline readLines();
};

// An applied bank reconciliation (source: its Reconciliation Id, an int):
// "plReconciliation" (the account's name, the statement date, the
// balances, who applied it and when) and "plReconciliationLine" (the lines
// it cleared, by date).
class TrptReconciliation : public TrptDM {
public:
    TrptReconciliation();
    void BindSource() override;

private:
    int id() const;
};

// The ledger's print forms ("GJ", "Trans", "Reconciliation"), by the item name of what they
// print.
void RegisterLedgerPrintForms(TdmContext& context);

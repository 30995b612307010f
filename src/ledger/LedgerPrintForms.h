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

// The ledger's print forms ("GJ", "Trans"), by the item name of what they
// print.
void RegisterLedgerPrintForms(TdmContext& context);

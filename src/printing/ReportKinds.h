#pragma once

#include "core/SourceKinds.h"

// The report kinds: which stored templates a print form offers. Kinds 0 to
// 15 are the document source kinds (SourceKind::GeneralJournal ...
// SourceKind::GoodsReceivedNote); the listings follow.
namespace ReportKind {
enum : int {
    CustomerStatement = 16,
    AccountJournal = 17,
    TransactionLog = 18,
    SalesPriceTable = 19,
    TaxableJournal = 20,
    CustomerStatementByDate = 21,
    Reconciliation = 22,
    Count = 23
};
} // namespace ReportKind

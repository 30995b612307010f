#pragma once

// Registers the import kinds of the general ledger: "accounts" and "gj".
void RegisterLedgerImportKinds();

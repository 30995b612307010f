#pragma once

struct TWindowContext;

// The windows of the general ledger: accounts, the account list, the
// transaction log and the general journal.
void RegisterLedgerWindows(TWindowContext& windows);

#pragma once

#include "core/SourceKinds.h"

#include <QString>

// The kinds the ledger is built on, each defined once.
//
// GL account kinds (GLAcct.Kind) fix an account's normal side, the statement
// that shows it and, for the three control kinds, the sub-ledger under it:
//   0 asset, 1 liability, 2 equity, 3 income, 4 expense, 5 customer control,
//   6 vendor control, 7 item control, 8 cost of goods sold, 9 other income,
//   10 other expense, 11 income tax, 12 bank, 13 special asset.
namespace GLKind {
enum : int {
    Asset = 0,
    Liability = 1,
    Equity = 2,
    Income = 3,
    Expense = 4,
    CustomerControl = 5,
    VendorControl = 6,
    ItemControl = 7,
    CostOfGoodsSold = 8,
    OtherIncome = 9,
    OtherExpense = 10,
    IncomeTax = 11,
    Bank = 12,
    SpecialAsset = 13,
};
} // namespace GLKind

// Debit-normal kinds: 0, 4, 5, 7, 8, 10, 11, 12, 13; every other value is
// credit-normal.
bool IsDebitKind(int kind);
bool IsBalanceSheetKind(int kind);
bool IsProfitAndLossKind(int kind);
// Kinds that only a new account can take and no account can leave.
bool IsFixedKind(int kind);
// An account of `kind` may sit under a group of `parentKind`: equal kinds,
// or 0, 5, 7, 12, 13 under 0, or 1, 6 under 1. A parent and its subtree
// therefore share one normal side.
bool IsKindCompatible(int kind, int parentKind);
// The kind a group takes for a fixed kind (5, 7, 12, 13 give 0; 6 gives 1);
// other kinds stay.
int GroupKindFor(int kind);

// Account kinds of ledger lines (TransLine.AccountKind), which are also the
// sub-ledgers of the control accounts.
namespace AcctKind {
enum : int { GeneralLedger = 0, Customer = 1, Vendor = 2, Item = 3 };
} // namespace AcctKind

// The sub-ledger whose records hang under a GL account of this kind:
// customers under 5, vendors under 6, items under 7, none otherwise.
int SubLedgerOfKind(int kind);
// "General Ledger", "Customer", "Vendor", "Item"; empty for other values.
QString AcctKindName(int accountKind);

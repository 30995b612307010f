/*
 * Maps each GL account kind, by switch, to its properties: its normal side, its statement, whether
 * it is fixed, the group kind that may hold it and the sub-ledger under it. It also gives the
 * names of ledger-line account kinds. The functions share no state and agree with one another. A
 * fixed kind always maps through GroupKindFor to a parent kind that IsKindCompatible accepts and
 * that has the same normal side.
 */
#include "ledger/LedgerKinds.h"

bool IsDebitKind(int kind) {
    switch (kind) {
    case GLKind::Asset:
    case GLKind::Expense:
    case GLKind::CustomerControl:
    case GLKind::ItemControl:
    case GLKind::CostOfGoodsSold:
    case GLKind::OtherExpense:
    case GLKind::IncomeTax:
    case GLKind::Bank:
    case GLKind::SpecialAsset:
        return true;
    default:
        return false;
    }
}

// Together with IsProfitAndLossKind this splits kinds 0 to 13 with no overlap: eight balance-sheet
// kinds here and six profit-and-loss kinds there. A value outside 0 to 13 is in neither.
bool IsBalanceSheetKind(int kind) {
    switch (kind) {
    case GLKind::Asset:
    case GLKind::Liability:
    case GLKind::Equity:
    case GLKind::CustomerControl:
    case GLKind::VendorControl:
    case GLKind::ItemControl:
    case GLKind::Bank:
    case GLKind::SpecialAsset:
        return true;
    default:
        return false;
    }
}

bool IsProfitAndLossKind(int kind) {
    switch (kind) {
    case GLKind::Income:
    case GLKind::Expense:
    case GLKind::CostOfGoodsSold:
    case GLKind::OtherIncome:
    case GLKind::OtherExpense:
    case GLKind::IncomeTax:
        return true;
    default:
        return false;
    }
}

// These five are exactly the kinds that GroupKindFor moves to another kind. They are also the only
// kinds that IsKindCompatible accepts under a parent of a different kind.
bool IsFixedKind(int kind) {
    switch (kind) {
    case GLKind::CustomerControl:
    case GLKind::VendorControl:
    case GLKind::ItemControl:
    case GLKind::Bank:
    case GLKind::SpecialAsset:
        return true;
    default:
        return false;
    }
}

bool IsKindCompatible(int kind, int parentKind) {
    // Equality is tested first, so a group of a fixed kind (for example 12 under 12) is accepted
    // too. Any parent other than 0 or 1 rejects every different kind.
    if (kind == parentKind)
        return true;
    if (parentKind == GLKind::Asset)
        return kind == GLKind::CustomerControl || kind == GLKind::ItemControl ||
               kind == GLKind::Bank || kind == GLKind::SpecialAsset;
    if (parentKind == GLKind::Liability)
        return kind == GLKind::VendorControl;
    return false;
}

// Each result is a non-fixed kind that IsKindCompatible accepts as the parent of the input: 12
// gives 0 and IsKindCompatible(12, 0) holds, while 4 gives 4 by equality.
int GroupKindFor(int kind) {
    switch (kind) {
    case GLKind::CustomerControl:
    case GLKind::ItemControl:
    case GLKind::Bank:
    case GLKind::SpecialAsset:
        return GLKind::Asset;
    case GLKind::VendorControl:
        return GLKind::Liability;
    default:
        return kind;
    }
}

// Bank (12) and special asset (13) are fixed but have no sub-ledger, so they fall to GeneralLedger
// like any unknown value.
int SubLedgerOfKind(int kind) {
    switch (kind) {
    case GLKind::CustomerControl:
        return AcctKind::Customer;
    case GLKind::VendorControl:
        return AcctKind::Vendor;
    case GLKind::ItemControl:
        return AcctKind::Item;
    default:
        return AcctKind::GeneralLedger;
    }
}

QString AcctKindName(int accountKind) {
    switch (accountKind) {
    case AcctKind::GeneralLedger:
        return QStringLiteral("General Ledger");
    case AcctKind::Customer:
        return QStringLiteral("Customer");
    case AcctKind::Vendor:
        return QStringLiteral("Vendor");
    case AcctKind::Item:
        return QStringLiteral("Item");
    default:
        return {};
    }
}

#pragma once

#include <QStringList>

// Checks the ledger of the open data file as a whole and lists what is wrong,
// one readable line per problem (empty when all is well):
//   - every transaction balances (its debits equal its credits), and every
//     line belongs to a transaction and to an existing GL account;
//   - every posting account's Balance equals the sum of its lines in its
//     normal sign;
//   - every group's Balance equals the sum of its sub-accounts' balances;
//   - every customer's, vendor's and item's Balance equals the sum of the
//     lines that name it as sub-account of a control account of its kind, and
//     no such line names a record that does not exist;
//   - the display order holds exactly the accounts of the chart;
//   - every ledger line has exactly one side, not negative, posts to a
//     posting account, and names a customer, vendor or item exactly when its
//     account is a control account;
//   - no kind of document repeats a reference;
//   - for every GL account and month, and every account and day, the
//     monthly and the daily totals equal the sums of that month's (day's)
//     lines.
// Everything is read in one snapshot of the data file, so saves committed by
// other workstations while it runs cannot make it see problems that are not
// there.
// Balances are only ever adjusted by differences, so these sums are what they
// must be. The opening entries of a condense are written without balance
// updates because they stand for the lines they replace: they count like any
// other line. An entry written that way anywhere else shows up here.
class TLedgerVerifier {
public:
    QStringList Run();

    QStringList CheckTransactions();
    QStringList CheckPostingAccounts();
    QStringList CheckGroups();
    QStringList CheckSubLedgers();
    QStringList CheckAccountTree();
    QStringList CheckLines();
    QStringList CheckReferences();
    QStringList CheckMonthTotals();
};

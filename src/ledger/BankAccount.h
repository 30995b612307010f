#pragma once

#include "ledger/BankStatement.h"

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// What a GL bank account records of the account at the bank: its number (or
// IBAN) and currency, against which an imported statement is checked.
struct TBankAccount {
    QString Number;
    QString Currency;

    // The GL account's bank details (empty ones when it records none).
    static TBankAccount Read(int glAcctId);
    // How the statement differs from this account: one sentence for the
    // account number and one for the currency; nothing when either side
    // leaves a value out.
    QStringList Mismatches(const TStatement& statement) const;

    // A currency as it is kept: three letters (ISO 4217), upper case; empty
    // stays empty. Refuses anything else ("Currency must be three letters, as EUR!").
    static QString CurrencyCode(const QString& text);

    // Gives a data file made before them GLAcct.BankAcctNo and
    // GLAcct.Currency and the reconciliation record tables.
    static void UpgradeDataFile(db::Database& db);
};

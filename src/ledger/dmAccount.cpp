/*
 * Changes the Balance field by debit, credit or plain addition; a credit is a negated debit, and
 * each change posts the row.
 */
#include "ledger/dmAccount.h"

#include <QVariant>

void TdmAccount::AddCredit(Money amount) {
    AddDebit(-amount);
}

void TdmAccount::AddDebit(Money amount) {
    SetBalance(IsDebitBalance() ? GetBalance() + amount : GetBalance() - amount);
    Post();
}

void TdmAccount::AddToBalance(Money amount) {
    SetBalance(GetBalance() + amount);
    Post();
}

Money TdmAccount::GetBalance() {
    return Value(u"Balance").value<Money>();
}

void TdmAccount::SetBalance(Money balance) {
    SetValue(u"Balance", QVariant::fromValue(balance));
}

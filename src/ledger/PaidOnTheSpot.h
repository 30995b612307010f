#pragma once

#include "core/db/Row.h"
#include "util/Money.h"

#include <QString>

class TBusinessObject;
class TLedgerPosting;

// What a document paid on the spot carries: the payment method, its
// reference and the cash account the money goes into or comes out of
// (ReceiptAcctId, DisburseAcctId). Choosing a method proposes its account;
// a new document starts with the preferences' method. Its ledger line is the
// cash account's, with the method and the reference. Memo refunds, receipts
// and disbursements, cash sales and cash purchases take it.
class TPaidOnTheSpot {
public:
    TPaidOnTheSpot(TBusinessObject& document, TLedgerPosting& ledger, QString cashAcctField,
                   QString methodField = QStringLiteral("PaymentMethodId"),
                   QString refField = QStringLiteral("PaymentRef"));

    const QString& CashAcctField() const { return cashAcctField_; }
    const QString& MethodField() const { return methodField_; }
    const QString& RefField() const { return refField_; }

    // Installed once the buffers are open: a method chosen proposes its
    // account.
    void InstallRules();
    // The preferences' method, with its account (a new document, a memo
    // turned into a refund).
    void TakeDefaultMethod();
    // No method and no account (a memo turned back into an open credit).
    void Clear();
    void SetRequired(bool on);

    int CashAccount() const;
    int MethodId() const;
    QString Ref() const;

    // The cash account's line in group `group`: debit and credit as given.
    void AddCashLine(int group, Money debit, Money credit);

private:
    TBusinessObject& document_;
    TLedgerPosting& ledger_;
    QString cashAcctField_, methodField_, refField_;
};

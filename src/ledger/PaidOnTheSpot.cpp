/*
 * Keeps a document's payment method, payment reference and cash account fields working together.
 * InstallRules wraps the method field's change handler so that choosing a method fills the cash
 * account from that method's PaymentMethod row. TakeDefaultMethod sets the preferences' method and
 * fills its account itself. AddCashLine posts the cash account's ledger line with the method and
 * the reference. Fields are looked up by name on every call, so the names given to the constructor
 * must exist in the document's table.
 */
#include "ledger/PaidOnTheSpot.h"

#include "core/dmApp.h"
#include "framework/BusinessObject.h"
#include "ledger/LedgerKinds.h"
#include "ledger/LedgerPosting.h"

TPaidOnTheSpot::TPaidOnTheSpot(TBusinessObject& document, TLedgerPosting& ledger,
                               QString cashAcctField, QString methodField, QString refField)
    : document_(document), ledger_(ledger), cashAcctField_(std::move(cashAcctField)),
      methodField_(std::move(methodField)), refField_(std::move(refField)) {}

void TPaidOnTheSpot::InstallRules() {
    Field method = document_.Table.FieldByName(methodField_);
    // The handler that was already installed is captured and called first, so it keeps running,
    // and the account proposal then comes after it.
    method.events().OnChange = [this, changed = method.events().OnChange](const Field& f) {
        if (changed)
            changed(f);
        // A document being loaded keeps its stored account. Clearing the method leaves the account
        // as it is.
        if (document_.Loading() || f.isNull())
            return;
        const db::Row row =
            document_.LookupRow(QStringLiteral("PaymentMethod"), QStringLiteral("AcctId"), f.value());
        // A method with no matching row leaves the cash account unchanged.
        if (!row.isEmpty())
            document_.Table.FieldByName(cashAcctField_).setValue(row.value(u"AcctId"));
    };
}

void TPaidOnTheSpot::TakeDefaultMethod() {
    // A null preference still clears the method field, but it leaves the cash account untouched.
    const QVariant method = dmApp->Preference().value(methodField_);
    document_.Table.FieldByName(methodField_).setValue(method);
    if (method.isNull())
        return;
    // While the document loads or fills itself the rule above is quiet.
    const db::Row row =
        document_.LookupRow(QStringLiteral("PaymentMethod"), QStringLiteral("AcctId"), method);
    if (!row.isEmpty())
        document_.Table.FieldByName(cashAcctField_).setValue(row.value(u"AcctId"));
}

void TPaidOnTheSpot::Clear() {
    document_.Table.FieldByName(methodField_).setValue(QVariant());
    document_.Table.FieldByName(cashAcctField_).setValue(QVariant());
}

void TPaidOnTheSpot::SetRequired(bool on) {
    document_.Table.SetRequired(methodField_, on);
    document_.Table.SetRequired(cashAcctField_, on);
}

int TPaidOnTheSpot::CashAccount() const {
    return document_.Table.FieldByName(cashAcctField_).asInteger();
}

int TPaidOnTheSpot::MethodId() const { return document_.Table.FieldByName(methodField_).asInteger(); }

QString TPaidOnTheSpot::Ref() const { return document_.Table.FieldByName(refField_).asString(); }

void TPaidOnTheSpot::AddCashLine(int group, Money debit, Money credit) {
    // The account, method and reference are read from the fields at call time, so the line
    // reflects the document as it is at that moment.
    ledger_.Lines.AddLine(AcctKind::GeneralLedger, CashAccount(), group, Ref(), MethodId(), debit,
                          credit);
}

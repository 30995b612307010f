#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "ledger/LedgerPosting.h"
#include "ledger/TaxPosting.h"

#include <QHash>
#include <QStringList>

// A general-journal entry: free-form ledger lines on GL accounts, customers
// and vendors that must balance. Saving writes the entry (GJ, GJLine), its
// ledger transaction (one ledger line per journal line, no netting) and a tax
// record for every line that carries tax, in one database transaction.
//
// Line rules, as the user types:
// - a debit clears the credit and a credit the debit; the amount is rounded
//   to cents, may not be negative, and recomputes the line's TaxableTotal and
//   the entry's TotalDebit and TotalCredit (posting the line being edited with
//   its required-field rules lifted, then putting it back in edit state);
// - a new account type clears the account; the account type asks for the GL
//   account (0), the customer (1) or the vendor (2), and a tax item asks for
//   the tax type and TaxableTotal (RequiredLineFields);
// - choosing a tax item copies its rate and makes the tax type "S" when none
//   is set; clearing it clears rate, type and TaxableTotal.
//
// A line amount that carries tax is the tax itself; TaxableTotal is the base
// it stands for, positive on the normal side (sales tax credited, purchase
// tax debited) and negative for a reversal.
class TboGJ : public TCompositeBusinessObject {
public:
    TboGJ();
    ~TboGJ() override;

    // Off by default; set only by the condense. The ledger transaction then
    // writes its rows without changing any balance, lines on bank accounts
    // are written cleared, and GL lines may name control accounts.
    bool CondenseMode() const { return condenseMode_; }
    void SetCondenseMode(bool on);

    // Every line's Description := the header's Description (the window's
    // "Set All"); nothing without an entry.
    void SetAllDescriptions();

    // TotalDebit and TotalCredit := the sums of the visible lines. A line
    // being edited is posted first, with its required-field rules lifted.
    void ComputeTotals();

    // The line fields the current line of tblLine must have filled, by its
    // account type and tax item.
    QStringList RequiredLineFields() { return requiredLineFields(tblLine); }

    QString Caption() const override { return QStringLiteral("Journal Entry"); }

protected:
    void LoadRecord(int id) override;
    void RefreshBuffers() override;
    void ValidateRules() override;
    void DoPost() override;
    void DeleteRecord() override;
    void BuildPosting() override;

private:
    // Field rules.
    void wireLineRules();
    void amountEntered(const Field& amount, const QString& otherSide);
    void accountKindChanged();
    void taxChosen();
    void updateTaxableTotal(DataSet& line);
    void validateGLAcct(const Field& f);
    void validateParty(const Field& f, const QString& table);
    void validateTax(const Field& f);
    void checkRequired(DataSet& line);
    QStringList requiredLineFields(DataSet& line);
    void setQuietly(DataSet& t, const QString& field, const QVariant& value);
    void setTotals(Money debit, Money credit);

    // Saving.
    int controlAccountOf(const QString& table, const QVariant& id);
    void addTaxRecords();

    TTaxPosting taxable_;
    TLedgerPosting posting_;
    TableSql header_, lines_;
    bool condenseMode_ = false;
    int quiet_ = 0;
    int rulesLifted_ = 0;
    bool inAmountRule_ = false;
    double chosenTaxRate_ = 0;
};

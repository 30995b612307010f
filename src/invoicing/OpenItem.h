#pragma once

#include "core/StatementCache.h"
#include "framework/DataSet.h"
#include "util/Money.h"

#include <QList>
#include <QString>
#include <QVariant>

class TBusinessObject;

// What tells an open item (a document the other party settles later) from
// another: its kinds, the opening kind it never loads or saves, the column
// the settling documents fill, the refusal of deleting a settled one, and how
// its payment history reads the settling documents.
struct TOpenItemSide {
    int sourceKind = 0;
    bool purchase = false; // settled by disbursements, else by receipts
    int sign = 1;          // -1: a return; its history shows the credit consumed
    QList<int> kinds;      // the kinds the document saves (invoices: 0)
    int openingKind = 0;   // opening documents: never loaded or saved here
    QString appliedField;  // AmountPaid, AmountApplied
    QString deleteRefusal; // deleting a settled document
};

// The open-item state a document takes when the other party settles it
// later (invoices and memos; a cash sale has none): Kind with its rules and
// the load filter that keeps opening documents out, the settled amounts
// (applied amount and Discount, written by the settling documents only),
// the closed flag, reopened when the total changes, the payment history,
// and the refusals of a total below what was applied and of deleting a
// settled document.
class TOpenItem {
public:
    // Declares the fields on the document's Table (its constructor).
    TOpenItem(TBusinessObject& document, TOpenItemSide side);

    const TOpenItemSide& Side() const { return side_; }
    TBusinessObject& Document() { return document_; }

    // The load statement's condition (" and Kind <> <opening kind>") and the
    // columns the document's own update never writes.
    QString LoadCondition() const;
    QStringList SettledColumns() const;

    // The field rules, once the buffers are open.
    void InstallRules();
    // A new record: the first kind, nothing applied, open.
    void NewRecord();
    // After every load or clear: the history is read again when asked.
    void Refresh();
    // Before the save: the kind is one the document saves.
    void ValidateForSave();
    // An edit may not lower the total below what was applied.
    void ValidateRules();
    // A settled document is not deleted.
    void BeforeDelete();

    // What the settling documents applied (applied amount + Discount) and
    // what is still due (Total less both).
    Money AmountApplied();
    Money AmountDue();

    // The receipts (disbursements) applied to the document: date, reference,
    // discount, payment, their sum as Amount, the payment method's Name and
    // the payment reference (a return's consumed credit shown positive).
    // Read for the document shown, once per document; empty for a new one.
    DataSet qryPaymentHistory;
    void OpenPaymentHistory();

private:
    TBusinessObject& document_;
    TOpenItemSide side_;
    QVariant historyId_; // the document qryPaymentHistory was read for
    StatementCache sql_;
};

#pragma once

#include <QDate>
#include <QString>

#include <functional>

class TboGJ;
class TboInvAdj;

// Condenses the data file: every document, ledger transaction, stock
// movement, tax record and history row dated on or before a date is removed
// with all its rows and replaced by two documents dated on that date: a
// general journal carrying the balance of every GL account, customer and
// vendor, and an inventory adjustment carrying the quantity and value of
// every item. Both are recorded without changing any stored balance, since
// they stand for the amounts they replace.
//
// Invoices and memos still open on the date, and those a later receipt or
// disbursement settles, are not removed but carried forward as the party's
// opening documents (their lines and postings go, their figures stay).
// Receipts and disbursements up to the date that hold unapplied money or
// settle a carried-forward document stay too, with their figures and those
// settlements but without a ledger transaction (the opening journal carries
// the party's balance), and can no longer be changed; what they applied to
// documents that go is taken off them. So aging, statements and later edits
// of the settling documents read as before. A cash refund memo is settled
// when it is saved and is removed like any closed document. Open quotations
// and orders stay with their lines.
class TdmCondense {
public:
    // Called with each step's message.
    std::function<void(const QString&)> OnProgress;

    struct TResult {
        int GJId = 0;              // the opening journal, 0 when none was needed
        int InvAdjId = 0;          // the opening adjustment, 0 when none was needed
        qint64 Removed = 0;        // rows deleted
        qint64 CarriedForward = 0; // invoices, memos, receipts and disbursements kept
    };

    // Right 5 on "Condense"; refused while another workstation is signed in.
    // One database transaction: a refusal or an interruption leaves the file
    // as it was. A freeze in force is lifted and set again, its summaries
    // rebuilt from what remains.
    TResult RunCondense(const QString& gjNo, const QString& invAdjNo, QDate date);

    void BuildOpeningJournal(const QString& gjNo, TboGJ& journal, QDate date);
    void BuildOpeningAdjustment(const QString& invAdjNo, TboInvAdj& adjustment, QDate date);
    // Turns the open and still-settled invoices and memos dated on or before
    // the date into opening documents and keeps the receipts and
    // disbursements that settle them or hold unapplied money; returns how
    // many documents stay.
    qint64 CarryForwardOpenDocuments(QDate date);
    // Deletes everything dated on or before the date but the opening
    // documents; returns the number of rows deleted.
    qint64 RemoveData(QDate date);

private:
    void progress(const QString& text);
};

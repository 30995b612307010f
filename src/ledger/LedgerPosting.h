#pragma once

#include "ledger/TransLines.h"
#include "util/Money.h"

#include <QString>
#include <QVariant>

#include <memory>

class TBusinessObject;
class TboTrans;

// The ledger side of a posting document: its ledger transaction, its line
// accumulator and the order in which they are driven. A document owns one
// and calls it from its own save and delete steps; it states only its lines:
//
//   ValidateForSave():  inherited checks, then
//                       Posting.BeginSave(Date_, text, SourceKind::SalesInvoice);
//                       Posting.Lines.AddLine(...) for each amount
//   PrepareForPost():   inherited step (Id, Version, Ref), any lines that need
//                       the database (costs of goods), then
//                       Posting.PrepareForPost(5);
//   DoPost():           the document's own rows, then Posting.Post();
//   ValidateForDelete(): inherited checks, then Posting.BeginDelete();
//   DeleteRecord():     the document's own rows, then Posting.Delete();
//
// Everything runs inside the document's database transaction, so the
// transaction, its history and every balance commit or roll back with it.
// A failed save can simply be repeated: BeginSave starts over from the stored
// transaction.
class TLedgerPosting {
public:
    // The document's Table supplies Id, its reference field (RefFieldName)
    // and the field that keeps the transaction's Id.
    explicit TLedgerPosting(TBusinessObject& document,
                            QString transIdField = QStringLiteral("TransId"));
    ~TLedgerPosting();
    TLedgerPosting(const TLedgerPosting&) = delete;
    TLedgerPosting& operator=(const TLedgerPosting&) = delete;

    // Netted lines, written by PrepareForPost.
    TTransLines Lines;

    // The ledger transaction, created on first use.
    TboTrans& Trans();

    // Rows are written without changing balances (opening entries that stand
    // for removed history).
    void SetSkipBalanceUpdate(bool on);
    bool SkipBalanceUpdate() const { return skipBalanceUpdate_; }

    // Save, step 1: empties the accumulator; a new document (or one without a
    // transaction yet) starts a new transaction, a stored one loads its
    // transaction for editing; then the header: Date_, Description,
    // SourceKind, SourceId (the document's Id, empty while it is new) and Kind
    // (1 only for a closing journal).
    void BeginSave(const QVariant& date, const QString& description, int sourceKind, int kind = 0);

    // A line written as given, without netting (receipts, disbursements and
    // journal lines). Debit is written when it is not zero, else Credit.
    void AppendLine(int accountKind, int accountId, int subAccountId, const QString& description,
                    Money debit, Money credit, int pmtMethodId = 0, const QString& pmtRef = {},
                    bool cleared = false);

    // Save, step 2, after the document has its Id and Ref: the accumulator's
    // groups 1 to groupCount become lines with lineDescription (the header
    // description when it is empty); the transaction is validated (old lines
    // marked deleted, balance changes computed, cleared lines refused),
    // receives SourceRef and SourceId, and its Id and Version; a new
    // transaction's Id goes into the document's TransId field.
    void PrepareForPost(int groupCount, const QString& lineDescription = {});

    // Save, step 3, after the document's own rows: writes the transaction and
    // changes the balances.
    void Post();

    // Delete, step 1: loads the stored transaction and checks it can go
    // (computes the reversing balance changes, refuses cleared lines). A
    // document without a transaction has nothing to delete.
    void BeginDelete();
    // Delete, step 2, after the document's own rows.
    void Delete();

private:
    QVariant storedTransId() const;

    TBusinessObject& document_;
    QString transIdField_;
    std::unique_ptr<TboTrans> trans_;
    bool skipBalanceUpdate_ = false;
    bool deleting_ = false;
    QString description_;
};

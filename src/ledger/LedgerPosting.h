#pragma once

#include "framework/PostingPart.h"
#include "ledger/TransLines.h"
#include "util/Money.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

class TBusinessObject;
class TboTrans;

// The ledger part of a posting document: its ledger transaction, its line
// accumulator and the steps the business-object base drives. The document
// states its lines in BuildPosting:
//
//   Posting.BeginSave(Date_, text, SourceKind::SalesInvoice, 0, groupCount);
//   Posting.Lines.AddLine(...) for each amount (netted into groups), or
//   Posting.AppendLine(...) for lines written as given;
//
// and the base does the rest: Plan validates the transaction (old lines
// replaced, the ledger's rules, the balance changes) and gives it its Id,
// SourceId and SourceRef; Write writes it and changes the balances (the rows
// of customers, vendors, accounts and groups are locked there, in the global
// order); a delete loads the stored transaction, checks it can go and deletes it.
//
// A document that states no lines in a save (BeginSave not called) leaves
// its transaction as it is.
class TLedgerPosting : public TPostingPart {
public:
    // The document's Table supplies Id, its reference field (RefFieldName)
    // and the field that keeps the transaction's Id.
    explicit TLedgerPosting(TBusinessObject& document,
                            QString transIdField = QStringLiteral("TransId"));
    ~TLedgerPosting() override;
    TLedgerPosting(const TLedgerPosting&) = delete;
    TLedgerPosting& operator=(const TLedgerPosting&) = delete;

    // Netted lines, written by Plan in groups 1 to the group count.
    TTransLines Lines;

    // The ledger transaction, created on first use.
    TboTrans& Trans();

    // Rows are written without changing balances (opening entries that stand
    // for removed history).
    void SetSkipBalanceUpdate(bool on);
    bool SkipBalanceUpdate() const { return skipBalanceUpdate_; }

    // Starts the save's posting: empties the accumulator; a new document (or
    // one without a transaction yet) starts a new transaction, a stored one
    // loads its transaction for editing; then the header: Date_, Description,
    // SourceKind, SourceId and Kind (1 only for a closing journal).
    // groupCount: the accumulator's groups written (0: none); lineDescription:
    // the text of the netted lines (the description when empty).
    void BeginSave(const QVariant& date, const QString& description, int sourceKind, int kind = 0,
                   int groupCount = 0, const QString& lineDescription = {});

    // A line written as given, without netting (receipts, disbursements and
    // journal lines). Debit is written when it is not zero, else Credit.
    void AppendLine(int accountKind, int accountId, int subAccountId, const QString& description,
                    Money debit, Money credit, int pmtMethodId = 0, const QString& pmtRef = {},
                    bool cleared = false);

    // This save may not raise the customer's balance above its credit limit
    // (checked when its row is changed, under the lock); reset by BeginSave.
    void CheckCreditOf(int customerId);
    // The save's changes of items' own balances go to `taker` when the save
    // is planned (item Id -> debit less credit), to be written with the
    // items' quantities by the document's stock part; this part then leaves
    // the item rows alone. Deletes write them here as before.
    void HandItemBalancesTo(std::function<void(const std::map<int, Money>&)> taker) {
        itemTaker_ = std::move(taker);
    }

    void Start() override;
    void Plan() override;
    void Write() override;
    void PlanDelete() override;
    void WriteDelete() override;

private:
    QVariant storedTransId() const;

    TBusinessObject& document_;
    QString transIdField_;
    std::unique_ptr<TboTrans> trans_;
    bool skipBalanceUpdate_ = false;
    std::function<void(const std::map<int, Money>&)> itemTaker_;
    bool saving_ = false; // BeginSave called, not written yet
    bool deleting_ = false;
    int groupCount_ = 0;
    QString description_, lineDescription_;
};

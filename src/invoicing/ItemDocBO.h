#pragma once

#include "framework/TableSql.h"
#include "inventory/CostedStockLines.h"
#include "inventory/StockPosting.h"
#include "invoicing/CreditInvBO.h"
#include "ledger/LedgerPosting.h"
#include "ledger/TaxPosting.h"

#include <QHash>
#include <QList>

// What tells one priced item document from another where all of them do the
// same: the tables, the party, the kinds it takes, the column the settling
// documents fill, the sign of its tax records and how its stock lines move.
struct ItemDocSide {
    QString table;        // SalesInv, PurcInv, CreditMemo, DebitMemo
    QString partyField;   // CustAcctId, VendAcctId
    QString partyTable;   // CustAcct, VendAcct
    QString printedName;  // Customer, Vendor
    QString caption;      // "Sales Invoice", "Credit Memo"
    QString refLabel;     // "Invoice No", "Credit No"
    int sourceKind = 0;
    bool purchase = false; // the vendor side: purchase tax, party a vendor
    QList<int> kinds;      // the kinds this document saves (invoices: 0)
    int openingKind = 0;   // opening documents: never loaded or saved here
    QString appliedField;  // AmountPaid, AmountApplied
    int sign = 1;          // -1: a return; its tax records and history negated
    int stockMove = 0;     // the MoveKind of its stock lines
    QString deleteRefusal; // deleting a settled document
};

// The base of every priced item document that posts: invoices and memos. It
// owns what they share apart from terms and settlement: the party and its
// copied fields, the Kind rules, the settled amounts and the closed flag, the
// accounts of the items named, the stock moves of the stock lines (with the
// cost of goods where the lines carry one), the tax records, and the posting
// parts that write them (stock, tax, ledger) in the save's one transaction.
// A concrete document states its fields, its statements' columns and its
// ledger lines (AddPostingLines).
class TboItemDoc : public TboCreditInv {
public:
    ~TboItemDoc() override;

    const ItemDocSide& Side() const { return side_; }
    QString Caption() const override { return side_.caption; }

    // The receipts (disbursements) applied to the document: date, reference,
    // discount, payment, their sum as Amount, the payment method's Name and
    // the payment reference (a return's consumed credit shown positive).
    // Read for the document shown, once per document; empty for a new one.
    DataSet qryPaymentHistory;
    void OpenPaymentHistory();
    // What the settling documents applied (applied amount + Discount) and
    // what is still due (Total less both).
    Money AmountApplied();
    Money AmountDue();
    // "<Caption> - <party>" or just the caption.
    QString PostingText();

    // True when this save moves stock: stock lines, and the document's
    // AdjustInventory (where it has one) is "T".
    bool MovesStock();
    // Whether the save will be refused for stock, as far as the quantities
    // on hand read now (without a lock) tell: a document that issues more
    // of an item than is on hand, with what its stored movement issued
    // counted back, while negative stock is not allowed. A hint for the
    // questions asked before the save; the save itself decides.
    bool StockLooksShort();

    void ValidateForSave() override;
    void PrepareForPost() override;

protected:
    TboItemDoc(const QString& className, const ItemDocSide& side);

    // Declares the statements over `columns` (the concrete class adds its
    // own fields before and calls OpenBuffers() after). The settled amounts
    // are never written by the document itself; terms fields are required
    // only where the columns have them.
    void DeclareStatements(const QStringList& columns);

    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void LoadRecord(int id) override;
    void RefreshBuffers() override;
    void ValidateRules() override;
    void BeforeDeleteRecord() override;
    void DoPost() override;
    void DeleteRecord() override;
    void BuildPosting() override;

    // The party's row copied into the header when the party changes.
    virtual void PartyChanged() = 0;
    // The ledger lines of the party, the lines and the tax.
    virtual void AddPostingLines() = 0;
    virtual int GroupCount() const = 0;

    // The party's control account, or a "not found" naming the party.
    int PartyControlAccount();
    // The item's account column (SalesAcctId, PurcAcctId, ControlAccountId,
    // SalesReturnAcctId), read for all items of the document at once at the
    // start of the save.
    int ItemAccount(const QVariant& itemId, const QString& column);
    // Adds amount to group on account: positive on `normalDebit` side, the
    // other side when negative, nothing when zero.
    void AddAmount(int group, int accountKind, int accountId, Money amount, bool normalDebit,
                   int subAccountId = 0);
    // Calls fn for every visible line, naming it for a refusal raised there.
    void ForEachNamedLine(const std::function<void(DataSet&)>& fn);

    TStockPosting stock_;
    TTaxPosting taxable_;
    TLedgerPosting posting_;
    TCostedStockLines stockLines_;

private:
    void addTaxRecords();

    ItemDocSide side_;
    TableSql header_, lines_;
    QString text_;
    QVariant historyId_; // the document qryPaymentHistory was read for
};

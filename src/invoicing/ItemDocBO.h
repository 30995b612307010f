#pragma once

#include "framework/TableSql.h"
#include "inventory/CostedStockLines.h"
#include "inventory/StockPosting.h"
#include "invoicing/InvoiceBO.h"
#include "ledger/LedgerPosting.h"
#include "ledger/TaxPosting.h"

#include <QHash>
#include <QList>

// What tells one priced item document from another where all of them do the
// same: the tables, the party, the sign of its tax records and how its stock
// lines move.
class TOpenItem;

struct ItemDocSide {
    QString table;        // SalesInv, PurcInv, CreditMemo, DebitMemo, CashSales
    QString partyField;   // CustAcctId, VendAcctId
    QString partyTable;   // CustAcct, VendAcct
    QString printedName;  // Customer, Vendor
    QString caption;      // "Sales Invoice", "Credit Memo"
    QString refLabel;     // "Invoice No", "Credit No"
    int sourceKind = 0;
    bool purchase = false; // the vendor side: purchase tax, party a vendor
    int sign = 1;          // -1: a return; its tax records negated
    int stockMove = 0;     // the MoveKind of its stock lines

    // A side with its party filled in: the customer's, or the vendor's.
    static ItemDocSide ForParty(bool purchase) {
        ItemDocSide s;
        s.partyField = purchase ? QStringLiteral("VendAcctId") : QStringLiteral("CustAcctId");
        s.partyTable = purchase ? QStringLiteral("VendAcct") : QStringLiteral("CustAcct");
        s.printedName = purchase ? QStringLiteral("Vendor") : QStringLiteral("Customer");
        s.purchase = purchase;
        return s;
    }
};

// The base of every priced item document that posts: invoices, memos and
// cash sales. It owns what they share: the date, the party and its copied
// fields, the accounts of the items named, the stock moves of the stock
// lines (with the cost of goods where the lines carry one, through
// TCostedStockLines), the tax records, and the posting parts that write them
// (stock, tax, ledger) in the save's one transaction. What only some of them
// have is a part they take: open items and terms (invoices, memos), paid on
// the spot (refunds, cash sales). A concrete document states its fields, its
// statements' columns and its ledger lines (AddPostingLines).
class TboItemDoc : public TboInvoice {
public:
    ~TboItemDoc() override;

    const ItemDocSide& Side() const { return side_; }
    QString Caption() const override { return side_.caption; }

    // The open-item state, for a document that takes it; else nullptr.
    virtual TOpenItem* OpenItems() { return nullptr; }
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

    // Voiding: every quantity line (a priced line without a quantity counts
    // as one unit) to nought and every tax line's base and amount with it,
    // so the saved document keeps its number and takes back all it posted.
    void ZeroQuantities();

    // Declares the statements over the columns the declared fields store
    // (the concrete class declares its fields before and calls OpenBuffers()
    // after): the load statement with loadCondition, the update without the
    // unwritten columns (what other documents write). Tax after discount is
    // required only where the table has it.
    void DeclareStatements(const QString& loadCondition = {}, const QStringList& unwritten = {});

    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void LoadRecord(int id) override;
    void ValidateRules() override;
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
};

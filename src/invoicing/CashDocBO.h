#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"
#include "invoicing/SettlementPosting.h"
#include "ledger/LedgerPosting.h"
#include "ledger/PaidOnTheSpot.h"
#include "ledger/TaxPosting.h"

#include <QHash>

// What tells a receipt from a disbursement where both do the same.
struct CashSide {
    QString table;         // CashReceipt, CashDisburse
    QString caption;       // "Cash Receipt", "Cash Disbursement"
    QString refLabel;      // "Receipt No", "Disbursement No"
    int sourceKind = 0;    // 3, 4
    QString cashAcctField; // ReceiptAcctId, DisburseAcctId
    QString nameField;     // ReceivedFrom, PayTo
    QString addressField;  // ReceivedFromAddress, PayToAddress
    int settleKind = 0;    // the kind that settles: 0 from a customer, 1 to a vendor
    int invoiceKind = 0;   // the settled invoices' source kind: 1, 2
    int memoKind = 0;      // the settled memos' source kind: 6, 8
    QString discountPreference; // SalesDiscountAcctId, PurcDiscountAcctId
    bool moneyIn = false;       // a receipt
};

// Money received or paid out: kind 0 with a customer, 1 with a vendor, 2
// "other" (distributed to ledger accounts with optional tax). The party's own
// settlement kind applies amounts and discounts to the party's open invoices
// and memos (application lines, keyed by source kind and Id), through the
// settlement part, which opens and closes them; the other kinds post to the
// party or to the accounts of the distribution lines (Lines2).
//
// The application lines carry, beside Discount and Payment, what the window
// shows of the settled document (reference, dates, total, what is still due,
// the terms' discount percentage) and the D and P flags; ticking P pays what
// is due, D takes the terms' discount. Invoice lines are positive, memo lines
// negative (the credit consumed). A line whose discount and payment are both
// zero is not kept.
class TboCashDoc : public TComposite2BusinessObject {
public:
    ~TboCashDoc() override;

    const CashSide& Side() const { return side_; }
    QString Caption() const override { return side_.caption; }

    // The party's open invoices and memos not yet on the document's lines:
    // Id, Ref, Date_, DueDate, DiscountDate, DiscountPerc, Total, AmountDue
    // (memos: Total and AmountDue as credit, positive). Any kind but the
    // settlement kind: "Kind not supported!".
    DataSet qryOpenInvoices, qryOpenMemos;
    void OpenOpenInvoices();
    void OpenOpenMemos();

    // Appends an application line for the document with the given discount
    // and payment (memo: negative values), rounded to cents. A document
    // already on the lines: "Invoice INV-00001 is on this receipt twice"
    // ("Memo ...", "... disbursement ..."). Other source kinds: "Source kind
    // not supported!".
    void AddApplicationLine(int sourceKind, int sourceId, Money discount, Money payment);
    // The keyboard's Space or Enter on an open document: applies what is
    // due, with the terms' early-payment discount when the document's date
    // is on or before the discount date (after it the discount is the
    // user's to type); a memo's whole open credit.
    void ApplyInFull(int sourceKind, int sourceId);
    // The refusals of the application lines as they stand, before any save
    // (a save checks them too): a discount or payment of the wrong sign,
    // naming the field and the document ("Sales Invoice INV-00001: Payment
    // must be a positive value!"), and more than the document has open (its
    // own over-application text). Checked line by line as they are added,
    // the refusal is the last line's.
    void CheckApplications();

    // The balance of the document's customer (kind 0) or vendor (kind 1) as
    // stored now; null for other kinds or no party.
    QVariant PartyBalance();

    // Every distribution line takes the header's Description.
    void CopyDescriptionToLines2();

    // Set by the caller that accepted a document that applies more than it
    // holds; reset whenever the buffers are refreshed.
    bool SkipAmountCheck = false;

    // A stored receipt or disbursement without its ledger transaction was
    // kept by a condense for what it settled or left unapplied: it cannot be
    // changed or deleted.
    void ValidateForDelete() override;

protected:
    TboCashDoc(const QString& className, const CashSide& side);

    void OpenBufferTables() override;
    void LoadRecord(int id) override;
    void RefreshBuffers() override;
    void ValidateRules() override;
    void AskBeforeSave() override;
    void PrepareForPost() override;
    void BuildPosting() override;
    void BuildDeletion() override;
    void DoPost() override;
    void DeleteRecord() override;

    // The ledger lines of the document's kind.
    virtual void AddPostingLines() = 0;
    // What the lines apply against the document's Amount: the payments with
    // the exchange difference (nothing is left unapplied while Amount is not
    // above it; more than Amount is the user's question).
    virtual Money Applied() = 0;
    // The distribution line's taxable total from its amount, rate and kind.
    Money LineTaxableTotal(Money amount, double rate, const QString& taxKind);
    // The tax record of a distribution line: (tax, purchase?).
    std::pair<Money, bool> LineTax(Money amount, const QString& taxKind);

    // The party's control account ("<table> Id <id>: Record not found!").
    int ControlAccountOf(bool customer);
    int Kind() { return Table.FieldByName(QStringLiteral("Kind")).asInteger(); }
    Money Header(const char* field) { return Table.FieldByName(QLatin1String(field)).asMoney(); }
    // Appends a ledger line as given.
    void Post(int accountKind, int accountId, int subAccountId, Money debit, Money credit,
              bool withPayment = false);

    TSettlementPosting settlement_;
    TTaxPosting taxable_;
    TLedgerPosting posting_;
    TPaidOnTheSpot paid_;

private:
    void kindChanged();
    void partyChanged(bool customer);
    void setKindRequired();
    void updateIsClosed();
    void lineRule(const QString& field);
    void sumLines();
    void fillLineFromSource(DataSet& line, bool addStored);
    void addLine(int sourceKind, int sourceId,
                 const std::function<std::pair<Money, Money>(DataSet&)>& amounts);
    void refreshLineDisplays();
    void dropEmptyLines();
    void openOpen(DataSet& query, int sourceKind);
    bool isMemo(int sourceKind) const { return sourceKind == side_.memoKind; }
    void releaseStored(DataSet& line);
    void checkApplication(DataSet& line, Money oldDiscount, Money oldPayment);
    void checkNotEmpty();

    CashSide side_;
    TableSql header_, lines_, lines2_;
    int lineGuard_ = 0;
    bool addingLine_ = false;
};

// A customer's payment (kind 0) applied to its sales invoices and credit
// memos, a vendor's refund (kind 1), or other money received (kind 2).
class TboCashReceipt : public TboCashDoc {
public:
    TboCashReceipt();

protected:
    void AddPostingLines() override;
    Money Applied() override;
};

// A payment to a vendor (kind 1) applied to its purchase invoices and debit
// memos, a customer's refund (kind 0), or other money paid out (kind 2).
class TboCashDisburse : public TboCashDoc {
public:
    TboCashDisburse();

protected:
    void AddPostingLines() override;
    Money Applied() override;
};

#pragma once

#include "framework/TableSql.h"
#include "inventory/StockPosting.h"
#include "invoicing/CreditInvBO.h"
#include "ledger/LedgerPosting.h"
#include "ledger/dmTaxable.h"

#include <QHash>

// What tells a sales invoice from a purchase invoice where both do the same.
struct TradeSide {
    QString table;       // SalesInv, PurcInv
    QString partyField;  // CustAcctId, VendAcctId
    QString partyTable;  // CustAcct, VendAcct
    QString printedName; // Customer, Vendor
    QString caption;     // "Sales Invoice", "Purchase Invoice"
    int sourceKind;
    bool purchase;
};

// An invoice on credit to a customer or from a vendor. Saving writes the
// invoice and its lines, one ledger transaction, one stock movement when it
// has stock lines, and its tax records, all in the save's one database
// transaction; an edit replaces each of them as a whole and a delete removes
// them, so any error leaves every table as it was.
class TboTradeInv : public TboCreditInv {
public:
    ~TboTradeInv() override;

    const TradeSide& Side() const { return side_; }

    // The receipts (disbursements) applied to the invoice: date, reference,
    // discount, payment, their sum as Amount, the payment method's Name and
    // the payment reference. Read for the invoice shown, once per invoice;
    // left empty for a new one.
    DataSet qryPaymentHistory;
    void OpenPaymentHistory();
    // What the settling documents applied (AmountPaid + Discount) and what
    // is still due (Total less both).
    Money AmountApplied();
    Money AmountDue();
    // "Sales Invoice - <customer>" or just the caption.
    QString PostingText();

    void ValidateForSave() override;
    void PrepareForPost() override;
    void ValidateForDelete() override;

protected:
    TboTradeInv(const QString& className, const TradeSide& side);

    // Declares the columns both invoices share and the statements over
    // `columns`; the concrete class adds its own fields before and calls
    // OpenBuffers() after.
    void DeclareStatements(const QStringList& columns);

    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void LoadRecord(int id) override;
    void RefreshBuffers() override;
    void ValidateRules() override;
    void BeforeDeleteRecord() override;
    void DoPost() override;
    void DeleteRecord() override;

    // The party's row copied into the header when the party changes.
    virtual void PartyChanged() = 0;
    // The ledger lines of the party, the lines and the tax (save, step 1).
    virtual void AddPostingLines() = 0;
    // Inside the transaction, before stock moves (the credit check).
    virtual void CheckBeforeMoves() {}
    // Moves one stock line of a non-zero quantity; returns its cost.
    virtual Money MoveStockLine(DataSet& line, int itemId, double qty) = 0;
    // After all moves, with the total cost of the issued goods.
    virtual void MovesDone(Money) {}
    virtual int GroupCount() const = 0;

    // The party's control account, or "Record not found!".
    int PartyControlAccount();
    // The item's account column (SalesAcctId, PurcAcctId, ControlAccountId),
    // or "Record not found!"; read for all items of the invoice at once at
    // the start of the save.
    int ItemAccount(const QVariant& itemId, const QString& column);
    // Adds amount to group on account: positive on `normalDebit` side, the
    // other side when negative, nothing when zero.
    void AddAmount(int group, int accountKind, int accountId, Money amount, bool normalDebit,
                   int subAccountId = 0);

    TLedgerPosting posting_;
    TStockPosting stock_;
    TdmTaxable taxable_;

private:
    void writeTaxRecords(int id);
    void readItemAccounts();

    TradeSide side_;
    TableSql header_, lines_;
    QString text_;
    QVariant historyId_; // the invoice qryPaymentHistory was read for
    QHash<int, db::Row> itemAccounts_; // by item Id, for the save under way
    bool moveStock_ = false;
};

// A customer's invoice. Asks before going over the customer's credit limit.
class TboSalesInv : public TboTradeInv {
public:
    TboSalesInv();

    // Reset whenever the buffers are refreshed.
    bool SkipCreditCheck = false;

    // Save; over the credit limit the user is asked "Credit limit exceeded!
    // Proceed anyway?" and the save is repeated without the check on OK.
    void SaveWithCreditCheck(bool inTransaction = true);
    // Every quantity line's Qty := 0 (amounts follow), then IsClosed := "T".
    // The caller saves.
    void VoidInvoice();

protected:
    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void RefreshBuffers() override;
    void PartyChanged() override;
    void AddPostingLines() override;
    void CheckBeforeMoves() override;
    Money MoveStockLine(DataSet& line, int itemId, double qty) override;
    void MovesDone(Money cogs) override;
    int GroupCount() const override { return 5; }
};

// A vendor's bill; Ref is the vendor's invoice number, typed by the user.
class TboPurcInv : public TboTradeInv {
public:
    TboPurcInv();

protected:
    // Vendors number their own invoices: the same number from two vendors
    // is two bills, from one vendor twice the same bill.
    QString RefScopeField() const override { return QStringLiteral("VendAcctId"); }
    void TableNewRecord(DataSet& table) override;
    void PartyChanged() override;
    void AddPostingLines() override;
    Money MoveStockLine(DataSet& line, int itemId, double qty) override;
    int GroupCount() const override { return 3; }
};

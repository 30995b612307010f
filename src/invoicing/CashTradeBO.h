#pragma once

#include "invoicing/ItemDocBO.h"
#include "ledger/PaidOnTheSpot.h"

// A sale or purchase paid on the spot: an item document without open-item
// state, whose money goes into (or comes out of) the cash account that its
// payment method names. The party is optional (a walk-in customer, a
// supplier without an account); its printed name is free text. Saving
// writes the document and its lines, one ledger transaction, one stock
// movement when it has stock lines, and its tax records, all in the save's
// one database transaction; an edit replaces each of them as a whole and a
// delete removes them.
class TboCashTrade : public TboItemDoc {
public:
    TPaidOnTheSpot& Paid() { return paid_; }

protected:
    // cashAcctField: ReceiptAcctId (sale) or DisburseAcctId (purchase).
    TboCashTrade(const QString& className, const ItemDocSide& side, const QString& cashAcctField);

    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;

    // The cash account's line (group 1) for the total: debit for a sale,
    // credit for a purchase; a negative total is refused.
    void AddCashLine(bool debit);

    TPaidOnTheSpot paid_;
};

// A sale paid at once (source kind 5): the cash account takes the total,
// the lines credit their items' sales accounts, the tax the tax item's, and
// the goods leave stock at their cost, which moves from the items to cost of
// goods. Tender is what the customer hands over; Change follows it and the
// total. Numbered from the "CashSales" document numbers.
class TboCashSales : public TboCashTrade {
public:
    TboCashSales();

    // Every quantity line's Qty := 0 and every tax line's amount := 0, so the
    // sale keeps its number and posts nothing. The caller saves.
    void VoidSale();
    // The till's line: the active item whose code (Name) is `code`, else the
    // one active item whose description is or starts with it, case ignored,
    // as a new line of `qty` units priced as the grid prices it (a tax,
    // subtotal or text item as its line, without a quantity). An unknown
    // or ambiguous code adds nothing ("Item <code> not found!") and the sale
    // goes on. Starts a new sale when none is being edited.
    void AddItemLine(const QString& code, double qty);

protected:
    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void PartyChanged() override;
    void ValidateRules() override;
    void AddPostingLines() override;
    int GroupCount() const override { return 5; }

private:
    void calcChange();
};

// A purchase paid at once (source kind 7): the cash account pays the total,
// stock lines go into stock at their amounts (debiting the items), other
// lines debit their items' purchase accounts and the tax the tax item's. Ref
// is the supplier's document number, typed by the user. A purchase without
// lines may be saved.
class TboCashPurc : public TboCashTrade {
public:
    TboCashPurc();

protected:
    void TableNewRecord(DataSet& table) override;
    void PartyChanged() override;
    void ValidateRules() override;
    void AddPostingLines() override;
    int GroupCount() const override { return 3; }
};

#pragma once

#include "invoicing/DocumentTerms.h"
#include "invoicing/ItemDocBO.h"
#include "invoicing/OpenItem.h"
#include "invoicing/OrderBilling.h"

// An invoice on credit to a customer or from a vendor: an item document with
// terms, due and discount dates, shipping fields and the payments that
// settle it. Saving writes the invoice and its lines, one ledger
// transaction, one stock movement when it has stock lines, and its tax
// records, all in the save's one database transaction; an edit replaces each
// of them as a whole and a delete removes them, so any error leaves every
// table as it was.
class TboTradeInv : public TboItemDoc {
public:
    TOpenItem* OpenItems() override { return &openItem_; }
    // Sets DueDate and DiscountDate from Date_ and the terms of TermsId.
    void CalcDueDates() { terms_.CalcDueDates(); }
    Money AmountDue() { return openItem_.AmountDue(); }

protected:
    TboTradeInv(const QString& className, const ItemDocSide& side, const TOpenItemSide& openItem);

    // The statements over the stored fields, without opening invoices and without
    // writing what the payments applied.
    void DeclareStatements();
    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void RefreshBuffers() override;
    void ValidateRules() override;
    void BeforeDeleteRecord() override;
    void BuildPosting() override;
    void BuildDeletion() override;

private:
    TDocumentTerms terms_;
    TOpenItem openItem_;
    TOrderBilling billing_;
};

// A customer's invoice. Before the save's transaction, a save that raises
// what the customer owes above the credit limit asks "Credit limit exceeded!
// Proceed anyway?" with the figures; the limit is checked again under the
// customer's lock, and only a changed answer asks again.
class TboSalesInv : public TboTradeInv {
public:
    TboSalesInv();

    // The credit question is part of every save; kept for the callers that
    // name it.
    void SaveWithCreditCheck(bool inTransaction = true) { Save(inTransaction); }
    void Save(bool inTransaction = true) override;
    // Every quantity line's Qty := 0 (amounts follow), then IsClosed := "T".
    // The caller saves.
    void VoidInvoice();

protected:
    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void PartyChanged() override;
    void AddPostingLines() override;
    void AskBeforeSave() override;
    void BuildPosting() override;
    int GroupCount() const override { return 5; }

private:
    bool creditApproved_ = false; // the user accepted going over the limit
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
    int GroupCount() const override { return 3; }
};

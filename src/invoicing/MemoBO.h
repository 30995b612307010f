#pragma once

#include "invoicing/ItemDocBO.h"
#include "invoicing/OpenItem.h"
#include "ledger/PaidOnTheSpot.h"

// A return or allowance: kind 0 credits (debits) the party's account, an
// open credit that payments apply later; kind 1 is a cash refund paid from
// (received into) a cash account at once. Returned stock comes back
// (credit memo, when AdjustInventory says so) or goes out again (debit
// memo). Its tax records are negative, so returns reduce the tax reports.
class TboMemo : public TboItemDoc {
public:
    TOpenItem* OpenItems() override { return &openItem_; }

protected:
    // cashAcctField: DisburseAcctId (credit memo) or ReceiptAcctId.
    TboMemo(const QString& className, const ItemDocSide& side, const TOpenItemSide& openItem,
            const QString& cashAcctField, const QString& kindNames);

    // The statements over the stored fields, without opening memos and without
    // writing what the payments applied.
    void DeclareStatements();

    void OpenBufferTables() override;
    void TableNewRecord(DataSet& table) override;
    void RefreshBuffers() override;
    void ValidateForSave() override;
    void ValidateRules() override;
    void BeforeDeleteRecord() override;

    // The party's line (group 1): kind 0 the party's control account, kind 1
    // the refund's cash line.
    void AddPartyLine(bool debit);

private:
    void setKindRequired();

    TOpenItem openItem_;
    TPaidOnTheSpot paid_;
    QStringList kindNames_; // "Credit Account", "Cash Refund"
};

// A customer's return or allowance (source kind 6).
class TboCreditMemo : public TboMemo {
public:
    TboCreditMemo();

protected:
    void PartyChanged() override;
    void AddPostingLines() override;
    int GroupCount() const override { return 5; }
};

// A return to a vendor or an allowance from one (source kind 8); Ref is the
// vendor's number, unique per vendor.
class TboDebitMemo : public TboMemo {
public:
    TboDebitMemo();

protected:
    QString RefScopeField() const override { return QStringLiteral("VendAcctId"); }
    void PartyChanged() override;
    void AddPostingLines() override;
    int GroupCount() const override { return 3; }
};

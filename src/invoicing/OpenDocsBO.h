#pragma once

#include "framework/CompositeBusinessObject.h"
#include "framework/TableSql.h"

// What tells a customer's opening documents from a vendor's.
struct OpenDocsSide {
    QString partyTable;    // CustAcct, VendAcct
    QString partyField;    // CustAcctId, VendAcctId
    QString invoiceTable;  // SalesInv, PurcInv
    QString memoTable;     // CreditMemo, DebitMemo
    QString caption;       // "Opening Invoices and Credit Memos"
    QString memoRefusal;   // deleting a memo something was applied to
};

// A party's opening documents: the invoices (Kind 1) and memos (Kind 2) that
// were open when the books started, typed as figures without lines and
// posted nowhere, so that receipts and disbursements can settle them. The
// header is the party alone (nothing is stored for it); each line is a whole
// document row, written under its own version test. What settling documents
// applied to a document (AmountPaid / AmountApplied and Discount) is shown,
// never typed; a document is not lowered below it nor deleted while it
// holds any. Rights are the party's.
class TboPartyOpenDocs : public TComposite2BusinessObject {
public:
    const OpenDocsSide& Side() const { return side_; }
    QString Caption() const override { return side_.caption; }

protected:
    TboPartyOpenDocs(const QString& partyClassName, const OpenDocsSide& side);

    void OpenBufferTables() override;
    void LoadRecord(int id) override;
    void ValidateRules() override;
    void PrepareForPost() override;
    void DoPost() override;
    void DeleteRecord() override;

private:
    void declareLines(DataSet& lines, bool invoice);
    void newLine(DataSet& line, int kind);
    void checkLine(DataSet& line, bool invoice);
    void stampLines(TLineSet& set, const QString& table);

    OpenDocsSide side_;
    TableSql invoices_, memos_;
};

class TboCustOpenInv : public TboPartyOpenDocs {
public:
    TboCustOpenInv();
};

class TboVendOpenInv : public TboPartyOpenDocs {
public:
    TboVendOpenInv();
};

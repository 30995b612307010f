#pragma once

#include "printing/PrintForm.h"
#include "printing/ReportDocument.h"

struct TReportTable;
class TdmContext;
class TdmTaxableJournal;
class TdmAccountJournal;
class TdmCustStmt;

// A statement's rows (trial balance, profit and loss, balance sheet, aging)
// laid out for printing: the company and the title on every page (a title's
// further lines as subtitles under it), the heading row as
// the column headings, and every cell indented, bold and underlined as the
// screen shows it.
report::TReportDocument LayOutReportTable(const TReportTable& table);

// The taxable journal (source: TdmTaxableJournal*), report kind 20:
// "plTaxableJournal" (the header row: range, side, tax item and totals) and
// "plTaxableJournalLine" (the records listed). The current record stays where
// it was.
class TrptTaxableJournal : public TrptDM {
public:
    TrptTaxableJournal();
    void BindSource() override;

protected:
    void BeforeRead() override;
    void AfterRead() override;

private:
    TdmTaxableJournal* journal() const;
    int savedRow_ = 0;
};

// The account journal (source: TdmAccountJournal*), report kind 17:
// "plAccountJournal" (the header row: the account and the dates) and
// "plAccountJournalLine" (the lines). The current line stays where it was.
class TrptAccountJournal : public TrptDM {
public:
    TrptAccountJournal();
    void BindSource() override;

protected:
    void BeforeRead() override;
    void AfterRead() override;

private:
    TdmAccountJournal* journal() const;
    int savedRow_ = 0;
};

// A customer's statement (source: TdmCustStmt*), report kind 16 (Balance
// Forward) or 21 (Open Item): "CustStmt" (the header row with the aging) and
// "CustStmtLine" (the lines).
class TrptCustStmt : public TrptDM {
public:
    explicit TrptCustStmt(int reportKind);
    void BindSource() override;

private:
    TdmCustStmt* statement() const;
};

// The reports' print forms ("TaxableJournal", "AccountJournal"), by the item
// name of what they print.
void RegisterReportPrintForms(TdmContext& context);

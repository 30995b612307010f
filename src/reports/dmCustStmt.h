#pragma once

#include "core/StatementCache.h"
#include "framework/DataSet.h"
#include "reports/ReportData.h"
#include "reports/ReportTable.h"

#include <QDate>
#include <QString>

// A customer's statement of account for a period, with the aging of what is
// still open as of its last day.
//
// Balance Forward (kind 0) opens with the customer's ledger balance on the
// day before From, then lists the period's documents (sales invoices, credit
// memos other than cash refunds, receipts with the discounts and exchange
// differences they settled, disbursements to the customer) whatever their
// state; the running balance follows their full amounts, so it closes at the
// customer's ledger balance as of To, and Amount (Debit, Credit) shows what
// of each is still open. Open Item (kind 1) lists
// the documents from before the period that are still open, then the
// period's, and runs the open amounts from zero.
//
// Table holds the header row (the customer's name, address and fields, the
// kind and dates, and the aging: Age30, Age60, Age90, Age91, Unapplied and
// Total), tblLine the lines by date.
class TdmCustStmt {
public:
    enum Kind : int { BalanceForward = 0, OpenItem = 1 };

    TdmCustStmt();
    ~TdmCustStmt();
    TdmCustStmt(const TdmCustStmt&) = delete;
    TdmCustStmt& operator=(const TdmCustStmt&) = delete;

    // "From Date is later than To Date!", "Customer record not found!",
    // "Kind not supported!".
    void BuildStatement(int custAcctId, int kind, QDate toDate, QDate fromDate);
    bool IsBuilt() const { return built_; }
    // What the statement's aging footer says is due (its "Total"): the
    // statements of "all above zero" are those where it is above 0.
    Money AmountDue();

    // Every customer's Id in name order: the customers a run of statements
    // for all goes through.
    static QVector<int> CustomerIds();

    // The report kind of its printout: 16 for Balance Forward, 21 for Open
    // Item.
    int ReportKind() const;

    // The statement as the printout lays it out: the lines, then the aging.
    TReportTable ToReportTable();
    // The statement as data: type ("opening" for the balance brought
    // forward, "line", or "aging" for the figures of the aging), date,
    // description, originalAmount, originalDebit, originalCredit, amount,
    // debit, credit, balance; an aging record holds its label in description
    // and its figure in amount. Parameters: customerId, customerName, type,
    // from, to.
    TReportData ToReportData();

    DataSet Table;
    DataSet tblLine;

private:
    struct TLine;
    void addDocuments(QVector<TLine>& lines, bool openBeforeFrom);

    StatementCache sql_;
    int custAcctId_ = 0;
    int kind_ = 0;
    QDate from_, to_;
    bool built_ = false;
};

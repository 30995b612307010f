#pragma once

#include "core/StatementCache.h"
#include "framework/DataSet.h"
#include "reports/ReportData.h"
#include "reports/ReportTable.h"

#include <QDate>
#include <QString>

// The journal of one account between two dates: a general-ledger account
// (account kind 0, every line posted to it, also the sub-ledgers' lines of a
// control account), a customer (1), a vendor (2) or an item (3, its stock
// movements at their cost of goods). It opens with "Previous Balance", the
// balance before From (monthly totals and summaries up to the freeze
// boundary, lines after it), lists the movements by date with a running
// balance on the account's normal side and closes with "Change", the movement
// of the range.
//
// Table holds the header row (the account, its kind and the dates), tblLine
// the lines. Every line field is read-only except Cleared, whose change is
// written through to the ledger line at once; lines can be neither inserted
// nor deleted.
class TdmAccountJournal {
public:
    static inline const QString KindNotSupported = QStringLiteral("Kind not supported!");
    static inline const QString NoDetailsForGroup = QStringLiteral("No details for account group!");
    static inline const QString NoDetailsForNonInventory =
        QStringLiteral("No details for non inventory item!");
    static inline const QString RecordNotFound = QStringLiteral("Record not found!");
    static inline const QString RecordChanged = QStringLiteral(
        "Cannot update record because it has been changed or deleted by another user!");

    TdmAccountJournal();
    ~TdmAccountJournal();
    TdmAccountJournal(const TdmAccountJournal&) = delete;
    TdmAccountJournal& operator=(const TdmAccountJournal&) = delete;

    // Refuses what has no journal of its own: a group of the chart
    // (NoDetailsForGroup), an item that is not stocked
    // (NoDetailsForNonInventory), an account kind outside 0 to 3
    // (KindNotSupported), an account that does not exist (RecordNotFound).
    void CheckAccount(int accountKind, int accountId);

    // Remembers the arguments, finds the account's name (and a GL account's
    // kind) and builds the journal.
    void OpenJournal(int accountKind, int accountId, QDate from, QDate to);
    void BuildJournal();

    int AccountKind() const { return accountKind_; }
    int AccountId() const { return accountId_; }
    QString AccountName() const { return accountName_; }
    QDate FromDate() const { return from_; }
    QDate ToDate() const { return to_; }
    bool IsDebitNormal() const;
    // "Remark" and "Clr" belong to bank and special-asset accounts, "Qty" and
    // "Qty Bal" to items.
    bool ShowsRemark() const;
    bool ShowsQty() const { return accountKind_ == 3; }

    // The journal as it prints: headings, "Previous Balance", the movements,
    // "Change"; amounts in one column (Amount) or in Debit and Credit.
    TReportTable ToReportTable(bool inCreditAndDebit = false);
    // The journal as data: type ("opening", "line" or "change"), date,
    // sourceKind (short code), sourceId, sourceRef, description, remark,
    // debit, credit, amount, balance, and for items qty and qtyBalance;
    // parameters: the account's kind, Id, name and the dates.
    TReportData ToReportData();

    DataSet Table;
    DataSet tblLine;

private:
    void appendLine();
    void writeCleared(const QString& cleared);

    StatementCache sql_;
    int accountKind_ = 0;
    int accountId_ = 0;
    int glKind_ = 0;
    QString accountName_;
    QDate from_, to_;
    bool building_ = false;
};

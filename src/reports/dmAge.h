#pragma once

#include "core/StatementCache.h"
#include "reports/ReportData.h"
#include "reports/ReportTable.h"
#include "util/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

// The aging of what customers owe (TdmARAge) or what is owed to vendors
// (TdmAPAge) as of a date: the open invoices and the open memos (other than
// cash refunds) dated on or before it, each aged by the days from its date to
// the as-of date and summed per party into four buckets: 0 - 30, 31 - 60,
// 61 - 90 and over 90 days. A memo counts as a credit (negative) in the bucket
// of its own date. What is due is the document's current remaining balance:
// Total - AmountPaid (AmountApplied for memos) - Discount.
//
// The summary comes from one grouped query per source (invoices, memos) for
// all parties at once, read in one snapshot of the data file.
class TdmAge {
public:
    enum Bucket : int { Current = 0, Period1 = 1, Period2 = 2, Period3 = 3, AllBuckets = 4 };
    static constexpr int BucketCount = 4;

    struct TSummaryRow {
        int PartyId = 0; // 0 on the "Total" row
        QString Name;
        std::array<Money, BucketCount> Buckets{};
        Money All() const;
    };

    // One open document with its age.
    struct TDocument {
        QDate Date;
        QDate DueDate; // null for memos
        int PartyId = 0;
        QString PartyName;
        int SourceKind = 0;
        QString SourceKindName; // "SI", "CM", "PI", "DM"
        int Id = 0;
        QString Ref;
        Money Total;     // memos negated
        Money AmountDue; // memos negated
        int DayDiff = 0; // whole days from Date to the as-of date
    };

    virtual ~TdmAge();
    TdmAge(const TdmAge&) = delete;
    TdmAge& operator=(const TdmAge&) = delete;

    // Needs the View right on the side's access item ("View right required!").
    // Rebuilds the summary as of the day of `asOf`.
    void Refresh(QDate asOf);
    QDate AsOf() const { return asOf_; }
    bool IsLoaded() const { return loaded_; }

    // One row per party with open documents in name order, then the "Total"
    // row (PartyId 0); only the "Total" row when nothing is open.
    const QVector<TSummaryRow>& Summary() const { return summary_; }

    // The open documents as of the last Refresh by date, then party name:
    // of one party (0: all) and one bucket (AllBuckets: every bucket).
    QVector<TDocument> Details(int partyId, int bucket);

    // The buckets of one party as of a date, as Refresh sums them (for the
    // aging footer of a customer's statement; needs no right of its own).
    std::array<Money, BucketCount> PartyBuckets(int partyId, QDate asOf);

    // The bucket of a document `dayDiff` days old.
    static int BucketOf(int dayDiff);
    // "0-30", "31-60", "61-90", ">90", "All".
    static QString BucketLabel(int bucket);

    QString Title() const { return side_.Title; }
    QString PartyHeading() const { return side_.PartyHeading; }

    // The summary as the window shows it: headings, one row per party, the
    // "Total" row in bold.
    TReportTable ToReportTable() const;
    // The summary as data: type ("party", or "total" for the total row), id,
    // name, current, days31To60, days61To90, over90, all; parameter asOf.
    TReportData ToReportData() const;

    // The name of a party (blank for 0, all parties, and for an unknown Id).
    QString PartyName(int partyId);

    // The details of one party (0: all) and bucket as the details report
    // lays them out: the title lines "AR Aging Report (Details)", "As Of "
    // and the date, the party's name (blank for all), the bucket's label and
    // " days" (blank for every bucket); then "Date", "Due Date", the party,
    // "Source", "Reference", "Total", "Amount Due", "Days", then the total of
    // what is due.
    TReportTable DetailsToReportTable(int partyId, int bucket);
    // The same as data: type ("document", or "total"), date, dueDate,
    // partyId, partyName, sourceKind (short code), sourceId, ref, total,
    // amountDue, days; parameters asOf, partyId, bucket (its label).
    TReportData DetailsToReportData(int partyId, int bucket);

protected:
    struct TSide {
        QString AccessItem;         // "ARAge"
        QString Report;             // "ar-aging"
        QString Title;              // "AR Aging"
        QString PartyTable;         // "CustAcct"
        QString PartyField;         // "CustAcctId"
        QString PartyHeading;       // "Customer"
        QStringList BucketHeadings; // the summary grid's amount headings
        QString InvoiceTable;       // "SalesInv"
        int InvoiceKind = 0;        // source kind of the invoices
        QString MemoTable;          // "CreditMemo"
        int MemoKind = 0;           // source kind of the memos
    };
    explicit TdmAge(TSide side);

private:
    // The open documents as of the day summed into buckets per party (one
    // party, or all for 0), in no particular order.
    QVector<TSummaryRow> sumBuckets(QDate asOf, int partyId);
    QString documentSql(bool memos, bool grouped, bool onePartyOnly) const;

    TSide side_;
    StatementCache sql_;
    QDate asOf_;
    bool loaded_ = false;
    QVector<TSummaryRow> summary_;
};

class TdmARAge : public TdmAge {
public:
    TdmARAge();
};

class TdmAPAge : public TdmAge {
public:
    TdmAPAge();
};

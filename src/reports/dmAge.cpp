/*
 * Ages the open invoices and memos of one side, customers or vendors, as of a date. Refresh sums
 * every party's documents into buckets through sumBuckets, sorts the rows by name and appends a
 * Total row, which it keeps in summary_. Details reads the same documents one by one, as of the
 * asOf_ of the last Refresh, and filters them by bucket in code. Each read runs in a snapshot
 * transaction of its own, and all the SQL comes from documentSql. The report methods turn summary_
 * or Details into a TReportTable or TReportData, and the two subclasses only supply the TSide of
 * table, field and label names.
 */
#include "reports/dmAge.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"
#include "framework/DocumentFamily.h"

#include <QHash>

#include <algorithm>

namespace {

// A null column, such as a sum over no matching rows, reads as a zero Money.
Money moneyAt(const db::Statement& s, int column) {
    const QVariant v = s.value(column);
    return v.isNull() ? Money() : v.value<Money>();
}

// Reads in a snapshot of its own, so the sources of one aging agree.
class Snapshot {
public:
    // Every statement opened with tr() sees the data as it stood when this object was built, for
    // as long as the object lives.
    Snapshot() : tr_(dmApp->Db()) { tr_.start(db::Transaction::Mode::Snapshot); }
    // The commit swallows every exception because a destructor must not throw; these reads write
    // nothing, so a failed commit loses nothing.
    ~Snapshot() {
        try {
            tr_.commit(); // read only: nothing to keep
        } catch (...) {
        }
    }
    db::Transaction& tr() { return tr_; }

private:
    db::Transaction tr_;
};

} // namespace

// Buckets is value-initialized, so a row that nothing was added to totals zero.
Money TdmAge::TSummaryRow::All() const {
    Money all;
    for (Money m : Buckets)
        all += m;
    return all;
}

TdmAge::TdmAge(TSide side) : side_(std::move(side)) {}

TdmAge::~TdmAge() = default;

// The boundaries are inclusive: 30 days is Current, 31 is Period1, 90 is Period2 and 91 is
// Period3. A document dated on the as-of day is 0 days old.
int TdmAge::BucketOf(int dayDiff) {
    if (dayDiff <= 30)
        return Current;
    if (dayDiff <= 60)
        return Period1;
    if (dayDiff <= 90)
        return Period2;
    return Period3;
}

// Any index outside 0 to 4 gives an empty string; AllBuckets (4) gives "All".
QString TdmAge::BucketLabel(int bucket) {
    static const QStringList labels{QStringLiteral("0-30"), QStringLiteral("31-60"),
                                    QStringLiteral("61-90"), QStringLiteral(">90"),
                                    QStringLiteral("All")};
    return bucket >= 0 && bucket < labels.size() ? labels[bucket] : QString();
}

// The remaining balance of a document is summed per bucket by its date:
// :D30 is the as-of day less 30 days, so a document of that day is 30 days
// old. Memos of kind 1 are cash refunds, settled when made; memos have no
// due date.
QString TdmAge::documentSql(bool memos, bool grouped, bool onePartyOnly) const {
    // Nulls in Total and Discount count as zero. For example, Total 100, AmountPaid 40 and
    // Discount 5 leave 55 due.
    const QString due =
        QStringLiteral("(coalesce(d.Total, 0) - d.%1 - coalesce(d.Discount, 0))")
            .arg(memos ? QStringLiteral("AmountApplied") : QStringLiteral("AmountPaid"));
    QString sql;
    // Grouped, each party gets one row of four sums, and its columns are party Id, name, then the
    // buckets. For an as-of day of 31 March, :D30 is 1 March, so a document of 1 March (30 days)
    // is current and one of 28 February (31 days) falls in the :D60 to :D30 range, matching
    // BucketOf.
    if (grouped)
        sql =
            QStringLiteral("select d.%1, p.Name, "
                           "sum(case when d.Date_ >= :D30 then %2 else 0 end), "
                           "sum(case when d.Date_ >= :D60 and d.Date_ < :D30 then %2 else 0 end), "
                           "sum(case when d.Date_ >= :D90 and d.Date_ < :D60 then %2 else 0 end), "
                           "sum(case when d.Date_ < :D90 then %2 else 0 end) ")
                .arg(side_.PartyField, due);
    else
        sql = QStringLiteral("select d.%1, p.Name, d.Id, d.Ref, d.Date_, %2, d.Total, %3 ")
                  .arg(side_.PartyField,
                       memos ? QStringLiteral("cast(null as timestamp)")
                             : QStringLiteral("d.DueDate"),
                       due);
    // The %4 argument puts the memo kind test ahead of IsClosed and is empty for invoices. :ToDate
    // is set to the start of the day after the as-of day, so documents with any time on that day
    // are included.
    sql += QStringLiteral("from %1 d join %2 p on p.Id = d.%3 where %4d.IsClosed = 'F' and "
                          "d.Date_ < :ToDate")
               .arg(memos ? side_.MemoTable : side_.InvoiceTable, side_.PartyTable,
                    side_.PartyField, memos ? QStringLiteral("d.Kind <> 1 and ") : QString());
    // Only this variant binds :PartyId, so callers must set that parameter exactly when partyId is
    // non-zero.
    if (onePartyOnly)
        sql += QStringLiteral(" and d.%1 = :PartyId").arg(side_.PartyField);
    if (grouped)
        sql += QStringLiteral(" group by d.%1, p.Name").arg(side_.PartyField);
    // The documents are read by a stated plan, so that a data file whose
    // index statistics could not be brought up to date (read-only, no
    // rights) does not read every document up to the date through the Date_
    // index: every party's open documents through the (IsClosed, Date_)
    // index, one party's through its (party, IsClosed) index.
    const QString table = memos ? side_.MemoTable : side_.InvoiceTable;
    // The index names are built from the table names: for the customer side this gives
    // "SalesInv_CustClosed" for one party ("CustAcct".left(4) is "Cust") and "SalesInv_ClosedDate"
    // for all. Renaming a table or an index means changing these names.
    const QString documents =
        onePartyOnly ? QStringLiteral("%1_%2Closed").arg(table, side_.PartyTable.left(4))
                     : QStringLiteral("%1_ClosedDate").arg(table);
    const QString join =
        QStringLiteral("join (d index (%1), p index (PK_%2))").arg(documents, side_.PartyTable);
    // The grouped query wraps the join in a sort step for its group by; the ungrouped one uses the
    // join as it is.
    sql += QStringLiteral(" plan ") + (grouped ? QStringLiteral("sort (%1)").arg(join) : join);
    return sql;
}

// rowOf keeps each party at one row across both passes, so a party with invoices and memos ends
// with net sums. A party with only memos gets a row of negative buckets.
QVector<TdmAge::TSummaryRow> TdmAge::sumBuckets(QDate asOf, int partyId) {
    QHash<int, int> rowOf; // party Id -> index in rows
    QVector<TSummaryRow> rows;
    Snapshot snap;
    for (const bool memos : {false, true}) {
        // sql_ hands back a statement by its text, so each of the four query variants is prepared
        // once and reused on later calls.
        db::Statement& s = sql_.get(documentSql(memos, true, partyId != 0));
        // Every call binds all four bucket bounds afresh, so the cached statement never keeps the
        // dates of an earlier as-of day.
        s.setParam(u"ToDate", asOf.addDays(1).startOfDay());
        s.setParam(u"D30", asOf.addDays(-30).startOfDay());
        s.setParam(u"D60", asOf.addDays(-60).startOfDay());
        s.setParam(u"D90", asOf.addDays(-90).startOfDay());
        if (partyId != 0)
            s.setParam(u"PartyId", partyId);
        s.open(snap.tr());
        try {
            // The statement is closed when a fetch throws as well, so the cached statement is not
            // left open for its next use.
            while (s.fetch()) {
                const int id = s.value(0).toInt();
                auto it = rowOf.find(id);
                if (it == rowOf.end()) {
                    it = rowOf.insert(id, int(rows.size()));
                    rows.push_back({id, s.value(1).toString(), {}});
                }
                TSummaryRow& r = rows[*it];
                for (int b = 0; b < BucketCount; ++b)
                    r.Buckets[size_t(b)] += memos ? -moneyAt(s, 2 + b) : moneyAt(s, 2 + b);
            }
        } catch (...) {
            s.close();
            throw;
        }
        s.close();
    }
    return rows;
}

// The right is checked before anything is read or changed.
void TdmAge::Refresh(QDate asOf) {
    if (!dmApp->HasRight(side_.AccessItem, 1))
        throw Exception(QStringLiteral("View right required!"));
    // asOf_ is set before the read; if sumBuckets throws, summary_ and loaded_ keep their earlier
    // values while asOf_ already holds the new day.
    asOf_ = asOf;
    QVector<TSummaryRow> rows = sumBuckets(asOf, 0);
    // The sort ignores case and breaks ties on PartyId, so two parties with the same name always
    // come in the same order.
    std::stable_sort(rows.begin(), rows.end(), [](const TSummaryRow& a, const TSummaryRow& b) {
        const int c = QString::compare(a.Name, b.Name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.PartyId < b.PartyId;
    });
    // PartyId 0 marks this row; the report methods test for it to bold the row and to set its
    // type.
    TSummaryRow total{0, QStringLiteral("Total"), {}};
    for (const TSummaryRow& r : rows)
        for (int b = 0; b < BucketCount; ++b)
            total.Buckets[size_t(b)] += r.Buckets[size_t(b)];
    rows.push_back(total);
    summary_ = std::move(rows);
    loaded_ = true;
}

// A one-party query is grouped by that party, so it yields at most one row. An empty result gives
// all zeros. The call changes neither summary_ nor asOf_.
std::array<Money, TdmAge::BucketCount> TdmAge::PartyBuckets(int partyId, QDate asOf) {
    const QVector<TSummaryRow> rows = sumBuckets(asOf, partyId);
    return rows.isEmpty() ? std::array<Money, BucketCount>{} : rows.first().Buckets;
}

// The ungrouped query uses only :ToDate and the party. The bucket is chosen in code with BucketOf,
// so the details agree with the summary's bucket boundaries.
QVector<TdmAge::TDocument> TdmAge::Details(int partyId, int bucket) {
    QVector<TDocument> docs;
    // Before the first Refresh there is no as-of day, so the result is empty.
    if (!loaded_)
        return docs;
    Snapshot snap;
    for (const bool memos : {false, true}) {
        db::Statement& s = sql_.get(documentSql(memos, false, partyId != 0));
        s.setParam(u"ToDate", asOf_.addDays(1).startOfDay());
        if (partyId != 0)
            s.setParam(u"PartyId", partyId);
        s.open(snap.tr());
        try {
            while (s.fetch()) {
                TDocument d;
                d.PartyId = s.value(0).toInt();
                d.PartyName = s.value(1).toString();
                d.Id = s.value(2).toInt();
                d.Ref = s.value(3).toString();
                d.Date = s.value(4).toDateTime().date();
                d.DueDate = s.value(5).toDateTime().date();
                d.SourceKind = memos ? side_.MemoKind : side_.InvoiceKind;
                d.SourceKindName = SourceKind::Code(d.SourceKind);
                d.Total = memos ? -moneyAt(s, 6) : moneyAt(s, 6);
                d.AmountDue = memos ? -moneyAt(s, 7) : moneyAt(s, 7);
                // This counts the days from the document's date to the as-of day: a document of 1
                // March aged as of 31 March is 30 days old, so it is Current.
                d.DayDiff = int(d.Date.daysTo(asOf_));
                if (bucket == AllBuckets || BucketOf(d.DayDiff) == bucket)
                    docs.push_back(std::move(d));
            }
        } catch (...) {
            s.close();
            throw;
        }
        s.close();
    }
    // Because the sort is stable, documents with the same date and party name keep their read
    // order: invoices before memos.
    std::stable_sort(docs.begin(), docs.end(), [](const TDocument& a, const TDocument& b) {
        if (a.Date != b.Date)
            return a.Date < b.Date;
        return QString::compare(a.PartyName, b.PartyName, Qt::CaseInsensitive) < 0;
    });
    return docs;
}

// There is one name column, four bucket columns and All; before any Refresh, summary_ is empty and
// only the headings are produced.
TReportTable TdmAge::ToReportTable() const {
    TReportTable t;
    t.Company = dmApp->Company().value(u"Name").toString();
    t.Title = QStringLiteral("%1 Report (Summary)\nAs Of %2").arg(side_.Title, ShortDate(asOf_));
    t.Clear(1 + BucketCount + 1);
    QStringList headings{side_.PartyHeading};
    headings << side_.BucketHeadings << QStringLiteral("All");
    int r = t.AddHeadingRow(headings, 1);
    for (const TSummaryRow& row : summary_) {
        const bool total = row.PartyId == 0;
        r = t.AddRow();
        TReportCell& name = t.Cell(r, 0);
        name.Text = row.Name;
        name.Bold = total;
        // The loop runs to BucketCount inclusive, and the last pass writes the row's All total.
        for (int b = 0; b <= BucketCount; ++b) {
            const Money m = b < BucketCount ? row.Buckets[size_t(b)] : row.All();
            t.SetAmount(r, 1 + b, m, total);
        }
    }
    return t;
}

TReportData TdmAge::ToReportData() const {
    using T = TReportData::FieldType;
    TReportData d;
    d.Report = side_.Report;
    d.Title = side_.Title;
    d.Company = dmApp->Company().value(u"Name").toString();
    d.Parameters = {{QStringLiteral("asOf"), asOf_}};
    for (const auto& [name, type] :
         std::initializer_list<std::pair<const char*, T>>{{"type", T::Text},
                                                          {"id", T::Integer},
                                                          {"name", T::Text},
                                                          {"current", T::Money},
                                                          {"days31To60", T::Money},
                                                          {"days61To90", T::Money},
                                                          {"over90", T::Money},
                                                          {"all", T::Money}})
        d.AddField(QString::fromLatin1(name), type);
    // The record indexes follow the field order above: 0 type, 1 id, 2 name, 3 to 6 the buckets, 7
    // all. The Total row leaves id null.
    for (const TSummaryRow& row : summary_) {
        QVector<QVariant>& rec = d.AddRecord();
        const bool total = row.PartyId == 0;
        rec[0] = total ? QStringLiteral("total") : QStringLiteral("party");
        if (!total)
            rec[1] = row.PartyId;
        rec[2] = row.Name;
        for (int b = 0; b < BucketCount; ++b)
            rec[3 + b] = QVariant::fromValue(row.Buckets[size_t(b)]);
        rec[7] = QVariant::fromValue(row.All());
    }
    return d;
}

// The summary is searched first. Only a party missing from it is looked up in the table, in a
// snapshot of its own. An unknown Id gives an empty name.
QString TdmAge::PartyName(int partyId) {
    if (partyId == 0)
        return {};
    for (const TSummaryRow& r : summary_)
        if (r.PartyId == partyId)
            return r.Name;
    // A party with nothing open has no summary row.
    db::Statement& s =
        sql_.get(QStringLiteral("select Name from %1 where Id = :Id").arg(side_.PartyTable));
    s.setParam(u"Id", partyId);
    Snapshot snap;
    s.open(snap.tr());
    QString name;
    try {
        if (s.fetch())
            name = s.value(0).toString();
    } catch (...) {
        s.close();
        throw;
    }
    s.close();
    return name;
}

// Details runs once here, and PartyName may run a query of its own.
TReportTable TdmAge::DetailsToReportTable(int partyId, int bucket) {
    const QVector<TDocument> docs = Details(partyId, bucket);
    TReportTable t;
    t.Company = dmApp->Company().value(u"Name").toString();
    // The heading lines keep their places: the party's name is blank for all
    // parties, the period blank for every bucket.
    t.Title =
        QStringLiteral("%1 Report (Details)\nAs Of %2\n%3\n%4")
            .arg(side_.Title, ShortDate(asOf_), PartyName(partyId),
                 bucket == AllBuckets ? QString() : BucketLabel(bucket) + QStringLiteral(" days"));
    t.Clear(8);
    const QStringList headings{QStringLiteral("Date"),       QStringLiteral("Due Date"),
                               side_.PartyHeading,           QStringLiteral("Source"),
                               QStringLiteral("Reference"),  QStringLiteral("Total"),
                               QStringLiteral("Amount Due"), QStringLiteral("Days")};
    int r = t.AddHeadingRow(headings, 5);
    auto amount = [&](int row, int column, Money m, bool bold = false) {
        t.SetAmount(row, column, m, bold);
    };
    // Only what is due is totalled. The total row fills just the Amount Due column, because
    // document totals of invoices and negated memos do not make a useful sum.
    Money due;
    for (const TDocument& d : docs) {
        r = t.AddRow();
        t.Cell(r, 0).Text = ShortDate(d.Date);
        // A memo's DueDate is null and so invalid, and it prints blank.
        t.Cell(r, 1).Text = d.DueDate.isValid() ? ShortDate(d.DueDate) : QString();
        t.Cell(r, 2).Text = d.PartyName;
        t.Cell(r, 3).Text = d.SourceKindName;
        t.Cell(r, 4).Text = d.Ref;
        amount(r, 5, d.Total);
        amount(r, 6, d.AmountDue);
        t.Cell(r, 7).Text = QString::number(d.DayDiff);
        t.Cell(r, 7).Alignment = TReportCell::Align::Right;
        due += d.AmountDue;
    }
    r = t.AddRow();
    t.Cell(r, 0).Text = QStringLiteral("Total");
    t.Cell(r, 0).Bold = true;
    amount(r, 6, due, true);
    return t;
}

// This reads Details again, on its own, so it may differ from an earlier DetailsToReportTable if
// the data changed in between.
TReportData TdmAge::DetailsToReportData(int partyId, int bucket) {
    using T = TReportData::FieldType;
    TReportData d;
    d.Report = side_.Report;
    d.Title = side_.Title + QStringLiteral(" Details");
    d.Company = dmApp->Company().value(u"Name").toString();
    // An all-parties call (0) gives a null partyId parameter.
    d.Parameters = {{QStringLiteral("asOf"), asOf_},
                    {QStringLiteral("partyId"), partyId == 0 ? QVariant() : QVariant(partyId)},
                    {QStringLiteral("bucket"), BucketLabel(bucket)}};
    for (const auto& [name, type] :
         std::initializer_list<std::pair<const char*, T>>{{"type", T::Text},
                                                          {"date", T::Date},
                                                          {"dueDate", T::Date},
                                                          {"partyId", T::Integer},
                                                          {"partyName", T::Text},
                                                          {"sourceKind", T::Text},
                                                          {"sourceId", T::Integer},
                                                          {"ref", T::Text},
                                                          {"total", T::Money},
                                                          {"amountDue", T::Money},
                                                          {"days", T::Integer}})
        d.AddField(QString::fromLatin1(name), type);
    Money due;
    for (const TDocument& doc : Details(partyId, bucket)) {
        QVector<QVariant>& rec = d.AddRecord();
        rec[0] = QStringLiteral("document");
        rec[1] = doc.Date;
        if (doc.DueDate.isValid())
            rec[2] = doc.DueDate;
        rec[3] = doc.PartyId;
        rec[4] = doc.PartyName;
        rec[5] = doc.SourceKindName;
        rec[6] = doc.Id;
        rec[7] = doc.Ref;
        rec[8] = QVariant::fromValue(doc.Total);
        rec[9] = QVariant::fromValue(doc.AmountDue);
        rec[10] = doc.DayDiff;
        due += doc.AmountDue;
    }
    // The total record sets only its type and amountDue (index 9).
    QVector<QVariant>& total = d.AddRecord();
    total[0] = QStringLiteral("total");
    total[9] = QVariant::fromValue(due);
    return d;
}

// The customer side; the arguments follow the member order of TSide.
TdmARAge::TdmARAge()
    : TdmAge({QStringLiteral("ARAge"),
              QStringLiteral("ar-aging"),
              QStringLiteral("AR Aging"),
              QStringLiteral("CustAcct"),
              QStringLiteral("CustAcctId"),
              QStringLiteral("Customer"),
              {QStringLiteral("0 - 30 days"), QStringLiteral("31 - 60 day"),
               QStringLiteral("61 - 90 days"), QStringLiteral("> 90 days")},
              QStringLiteral("SalesInv"),
              SourceKind::SalesInvoice,
              QStringLiteral("CreditMemo"),
              SourceKind::CreditMemo}) {}

// The vendor side, with purchase invoices and debit memos in place of sales invoices and credit
// memos.
TdmAPAge::TdmAPAge()
    : TdmAge({QStringLiteral("APAge"),
              QStringLiteral("ap-aging"),
              QStringLiteral("AP Aging"),
              QStringLiteral("VendAcct"),
              QStringLiteral("VendAcctId"),
              QStringLiteral("Vendor"),
              {QStringLiteral("0 - 30 days"), QStringLiteral("31 - 60 days"),
               QStringLiteral("61 - 90 days"), QStringLiteral("> 90 days")},
              QStringLiteral("PurcInv"),
              SourceKind::PurchaseInvoice,
              QStringLiteral("DebitMemo"),
              SourceKind::DebitMemo}) {}

/*
 * Reads the still-open quantity lines of open sales and purchase orders into lines_ and lays them
 * out as a report table or as report data. Run checks the filter and the View rights, then, in one
 * snapshot transaction, calls readSide for the sales side and then the purchase side. Each side's
 * query orders lines by order date, number and position and drops lines with nothing open. A
 * stable sort by party name then groups them without losing that order. ToReportTable and
 * ToReportData only read filter_ and lines_, so they show the last Run.
 */
#include "reports/dmOpenOrders.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "core/db/Database.h"
#include "core/db/Statement.h"
#include "core/dmApp.h"

#include <algorithm>
#include <cmath>

namespace {

// Quantities are stored rounded to two decimals; sums and differences of
// doubles are rounded back so that 0.1 + 0.2 reads as 0.30.
double qty2(double q) {
    return std::round(q * 100.0) / 100.0;
}

QString qtyText(double q) {
    // Always two fixed decimals, so 3 prints as "3.00".
    return QString::number(q, 'f', 2);
}

// The table and column names of one side, spliced into linesSql.
struct TSideTables {
    const char* access;  // the access item whose View right opens the side
    const char* order;   // header table
    const char* party;   // party table
    const char* partyId; // party column of the header
    const char* delivered;
    int sourceKind;
};

// The line table's name is the order table's plus "Line", so this side reads SalesOrderLine.
const TSideTables kSales{"SalesOrder", "SalesOrder", "CustAcct",
                         "CustAcctId", "QtyShipped", SourceKind::SalesOrder};
const TSideTables kPurchase{"PurcOrder",  "PurcOrder",   "VendAcct",
                            "VendAcctId", "QtyReceived", SourceKind::PurchaseOrder};

// The open quantity lines of one side's open orders, by order date, number
// and line position; the parties are put in name order afterwards.
QString linesSql(const TSideTables& s, bool onePartyOnly, bool toDate) {
    // %1 appears twice and both take partyId; the left join keeps lines without an item, whose
    // item name comes back empty.
    QString sql =
        QStringLiteral("select o.Id, o.Ref, o.Date_, o.%1, p.Name, l.LineNo_, l.ItemId, i.Name, "
                       "l.Description, l.Qty, l.%2, l.QtyInvoiced from %3 o "
                       "join %4 p on p.Id = o.%1 "
                       "join %3Line l on l.MasterId = o.Id "
                       "left join ItemAcct i on i.Id = l.ItemId "
                       "where o.IsClosed = 'F' and l.Kind between 0 and 3")
            .arg(QLatin1String(s.partyId), QLatin1String(s.delivered), QLatin1String(s.order),
                 QLatin1String(s.party));
    // Parameters appear only when asked for, so readSide must set exactly these two; each
    // combination is a different statement text.
    if (onePartyOnly)
        sql += QStringLiteral(" and o.%1 = :PartyId").arg(QLatin1String(s.partyId));
    // Strictly before the day after AsOf, so orders stamped at any time on AsOf count: AsOf 10
    // March gives ToDate 11 March 00:00.
    if (toDate)
        sql += QStringLiteral(" and o.Date_ < :ToDate");
    // o.Id after o.Ref keeps two orders with the same date and number from interleaving their
    // lines.
    sql += QStringLiteral(" order by o.Date_, o.Ref, o.Id, l.Pos, l.LineNo_");
    return sql;
}

} // namespace

bool TdmOpenOrders::TLine::IsSales() const {
    return SourceKind == SourceKind::SalesOrder;
}

TdmOpenOrders::TdmOpenOrders() = default;
TdmOpenOrders::~TdmOpenOrders() = default;

QString TdmOpenOrders::SideName(TSide side) {
    switch (side) {
    case TSide::Sales:
        return QStringLiteral("sales");
    case TSide::Purchase:
        return QStringLiteral("purchase");
    case TSide::Both:
        break;
    }
    return QStringLiteral("all");
}

void TdmOpenOrders::Run(const TFilter& filter) {
    // Both leaves both flags true.
    const bool sales = filter.Side != TSide::Purchase;
    const bool purchase = filter.Side != TSide::Sales;
    // One Id cannot name a customer and a vendor at once, so this is refused before anything is
    // read.
    if (filter.PartyId != 0 && sales && purchase)
        throw Exception(
            QStringLiteral("Choose sales or purchase orders for one customer or vendor!"));
    // Both refusals come before filter_ and lines_ change, so a refused Run keeps the previous
    // results.
    if ((sales && !dmApp->HasRight(QLatin1String(kSales.access), 1)) ||
        (purchase && !dmApp->HasRight(QLatin1String(kPurchase.access), 1)))
        throw Exception(QStringLiteral("View right required!"));
    filter_ = filter;
    // Cleared before reading, so an error during either side leaves IsLoaded() false.
    lines_.clear();
    loaded_ = false;
    db::Transaction tr(dmApp->Db());
    // A snapshot lets both sides see the same state of the data.
    tr.start(db::Transaction::Mode::Snapshot);
    if (sales)
        readSide(true, tr);
    if (purchase)
        readSide(false, tr);
    tr.commit(); // read only: nothing to keep
    loaded_ = true;
}

void TdmOpenOrders::readSide(bool sales, db::Transaction& tr) {
    const TSideTables& side = sales ? kSales : kPurchase;
    // sql_ hands back the statement for this text, one per side and filter combination.
    db::Statement& s = sql_.get(linesSql(side, filter_.PartyId != 0, filter_.AsOf.has_value()));
    if (filter_.PartyId != 0)
        s.setParam(u"PartyId", filter_.PartyId);
    if (filter_.AsOf)
        s.setParam(u"ToDate", filter_.AsOf->addDays(1).startOfDay());
    QVector<TLine> read;
    s.open(tr);
    // The statement is closed on any error before the exception goes on.
    try {
        while (s.fetch()) {
            TLine l;
            l.SourceKind = side.sourceKind;
            l.OrderId = s.value(0).toInt();
            l.OrderRef = s.value(1).toString();
            l.OrderDate = s.value(2).toDateTime().date();
            l.PartyId = s.value(3).toInt();
            l.PartyName = s.value(4).toString();
            l.LineNo = s.value(5).toInt();
            l.ItemId = s.value(6).toInt();
            l.ItemName = s.value(7).toString();
            l.Description = s.value(8).toString();
            l.Ordered = qty2(s.value(9).toDouble());
            l.Delivered = qty2(s.value(10).toDouble());
            l.Invoiced = qty2(s.value(11).toDouble());
            // Open counts invoicing, not delivery: ordered 10, delivered 10, invoiced 4 gives 6
            // and stays; ordered 5, invoiced 5 gives 0 and is dropped.
            l.Open = qty2(l.Ordered - l.Invoiced);
            if (l.Open > 0)
                read.push_back(std::move(l));
        }
    } catch (...) {
        s.close();
        throw;
    }
    s.close();
    // Stable, so each party keeps the query's date, number and line order; equal names fall back
    // to PartyId so two parties of one name stay apart.
    std::stable_sort(read.begin(), read.end(), [](const TLine& a, const TLine& b) {
        const int c = QString::compare(a.PartyName, b.PartyName, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.PartyId < b.PartyId;
    });
    // Appended, so sales lines, read first, come before purchase lines.
    lines_ += read;
}

TReportTable TdmOpenOrders::ToReportTable(QVector<int>* lineOfRow) const {
    TReportTable t;
    t.Company = dmApp->Company().value(u"Name").toString();
    t.Title = QStringLiteral("Open Orders");
    if (filter_.AsOf)
        t.Title += QStringLiteral("\nOrders dated up to %1").arg(ShortDate(*filter_.AsOf));
    t.Clear(8);
    t.AddHeadingRow({QStringLiteral("Order"), QStringLiteral("Date"), QStringLiteral("Item"),
                     QStringLiteral("Description"), QStringLiteral("Ordered"),
                     QStringLiteral("Delivered"), QStringLiteral("Invoiced"),
                     QStringLiteral("Open")},
                    4);
    // The heading rows already in the table get -1, so later entries line up with t.Rows.
    if (lineOfRow)
        *lineOfRow = QVector<int>(t.Rows.size(), -1);
    const auto boldRow = [&](const QString& text) {
        const int r = t.AddRow();
        t.Cell(r, 0).Text = text;
        t.Cell(r, 0).Bold = true;
        if (lineOfRow)
            lineOfRow->push_back(-1);
    };
    for (int i = 0; i < lines_.size(); ++i) {
        const TLine& l = lines_[i];
        const TLine* before = i > 0 ? &lines_[i - 1] : nullptr;
        // Lines are grouped by side, so this adds one side row each time the side changes.
        if (!before || before->SourceKind != l.SourceKind)
            boldRow(l.IsSales() ? QStringLiteral("Sales Orders")
                                : QStringLiteral("Purchase Orders"));
        // Party rows restart when the side changes too, even if the same Id appears on both sides.
        if (!before || before->SourceKind != l.SourceKind || before->PartyId != l.PartyId)
            boldRow(l.PartyName);
        const int r = t.AddRow();
        t.Cell(r, 0).Text = l.OrderRef;
        // Level 1 indents order rows under their party row; MaxLevel below matches.
        t.Cell(r, 0).Level = 1;
        t.Cell(r, 1).Text = ShortDate(l.OrderDate);
        t.Cell(r, 2).Text = l.ItemName;
        t.Cell(r, 3).Text = l.Description;
        // Columns 4 to 7, right-aligned, in the order of the headings.
        const double quantities[] = {l.Ordered, l.Delivered, l.Invoiced, l.Open};
        for (int c = 0; c < 4; ++c) {
            t.Cell(r, 4 + c).Text = qtyText(quantities[c]);
            t.Cell(r, 4 + c).Alignment = TReportCell::Align::Right;
        }
        if (lineOfRow)
            lineOfRow->push_back(i);
    }
    t.MaxLevel = 1;
    return t;
}

TReportData TdmOpenOrders::ToReportData() const {
    using T = TReportData::FieldType;
    TReportData d;
    d.Report = QStringLiteral("open-orders");
    d.Title = QStringLiteral("Open Orders");
    d.Company = dmApp->Company().value(u"Name").toString();
    d.Parameters = {
        {QStringLiteral("side"), SideName(filter_.Side)},
        {QStringLiteral("partyId"), filter_.PartyId != 0 ? QVariant(filter_.PartyId) : QVariant()},
        {QStringLiteral("asOf"), filter_.AsOf ? QVariant(*filter_.AsOf) : QVariant()}};
    // The field order fixes the record indexes 0 to 13 used below.
    for (const auto& [name, type] :
         std::initializer_list<std::pair<const char*, T>>{{"side", T::Text},
                                                          {"partyId", T::Integer},
                                                          {"partyName", T::Text},
                                                          {"orderId", T::Integer},
                                                          {"orderRef", T::Text},
                                                          {"date", T::Date},
                                                          {"lineNo", T::Integer},
                                                          {"itemId", T::Integer},
                                                          {"item", T::Text},
                                                          {"description", T::Text},
                                                          {"ordered", T::Number},
                                                          {"delivered", T::Number},
                                                          {"invoiced", T::Number},
                                                          {"open", T::Number}})
        d.AddField(QString::fromLatin1(name), type);
    for (const TLine& l : lines_) {
        QVector<QVariant>& rec = d.AddRecord();
        rec[0] = l.IsSales() ? QStringLiteral("sales") : QStringLiteral("purchase");
        rec[1] = l.PartyId;
        rec[2] = l.PartyName;
        rec[3] = l.OrderId;
        rec[4] = l.OrderRef;
        rec[5] = l.OrderDate;
        rec[6] = l.LineNo;
        // Set only for a line with an item; otherwise left as AddRecord made it, not 0.
        if (l.ItemId != 0)
            rec[7] = l.ItemId;
        rec[8] = l.ItemName;
        rec[9] = l.Description;
        rec[10] = l.Ordered;
        rec[11] = l.Delivered;
        rec[12] = l.Invoiced;
        rec[13] = l.Open;
    }
    return d;
}

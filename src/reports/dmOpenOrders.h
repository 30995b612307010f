#pragma once

#include "core/StatementCache.h"
#include "reports/ReportData.h"
#include "reports/ReportTable.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace db {
class Transaction;
}

// What customers and vendors still have on order: every quantity line
// (kinds 0 to 3) of the open sales and purchase orders (IsClosed 'F') that
// is not yet billed in full, with the quantity ordered, delivered (shipped
// by delivery orders, received by goods received notes), invoiced and open.
// Open is ordered less invoiced, so a line billed straight from its order
// leaves the report even when nothing was delivered, and a line delivered in
// full stays until it is billed. The quantities are those of now; the as-of
// date chooses the orders by their date. Read in one snapshot of the data
// file.
class TdmOpenOrders {
public:
    enum class TSide { Sales, Purchase, Both };

    struct TFilter {
        TSide Side = TSide::Both;
        int PartyId = 0;           // a customer or vendor Id (one side only); 0: every party
        std::optional<QDate> AsOf; // orders dated on or before it; none: every order
    };

    // One open order line.
    struct TLine {
        int SourceKind = 0; // SourceKind::SalesOrder or SourceKind::PurchaseOrder
        int PartyId = 0;
        QString PartyName;
        int OrderId = 0;
        QString OrderRef;
        QDate OrderDate;
        int LineNo = 0;
        int ItemId = 0; // 0 for a line without an item
        QString ItemName;
        QString Description;
        // Rounded to two decimals, as quantities are stored.
        double Ordered = 0;
        double Delivered = 0;
        double Invoiced = 0;
        double Open = 0; // Ordered - Invoiced, above zero
        bool IsSales() const;
    };

    TdmOpenOrders();
    ~TdmOpenOrders();
    TdmOpenOrders(const TdmOpenOrders&) = delete;
    TdmOpenOrders& operator=(const TdmOpenOrders&) = delete;

    // Needs the View right on sales orders for the sales side and on purchase
    // orders for the purchase side ("View right required!"). A party with
    // both sides is refused ("Choose sales or purchase orders for one
    // customer or vendor!").
    void Run(const TFilter& filter);
    bool IsLoaded() const { return loaded_; }
    const TFilter& Filter() const { return filter_; }

    // Sales lines first, then purchase lines; each side by party name, then
    // order date, number and line position.
    const QVector<TLine>& Lines() const { return lines_; }

    // As the window and the text output show it: the headings "Order",
    // "Date", "Item", "Description", "Ordered", "Delivered", "Invoiced",
    // "Open"; per side a bold "Sales Orders" or "Purchase Orders" row, per
    // party a bold row of its name, then its lines. `lineOfRow`, when given,
    // receives for each row of the table the index of its line in Lines(),
    // or -1 for a heading, side or party row.
    TReportTable ToReportTable(QVector<int>* lineOfRow = nullptr) const;
    // As data: side ("sales" or "purchase"), partyId, partyName, orderId,
    // orderRef, date, lineNo, itemId, item, description, ordered, delivered,
    // invoiced, open; parameters side ("sales", "purchase" or "all"),
    // partyId (null for all) and asOf (null for every order).
    TReportData ToReportData() const;

    static QString SideName(TSide side); // "sales", "purchase", "all"

private:
    void readSide(bool sales, db::Transaction& tr);

    StatementCache sql_;
    TFilter filter_;
    QVector<TLine> lines_;
    bool loaded_ = false;
};

/*
 * Builds the stock report as a five-column TReportTable. StockReportTable turns TStockReportLine
 * values that were already worked out into a heading row, one row per item, and a bold total row.
 * When no date is given, each item row is followed by indented cost-layer rows.
 * LoadStockReportTable checks the item view right, fetches the lines through StockReport for the
 * same date and fills in the company name.
 */
#include "reports/StockReportTable.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"

namespace {

// Quantities always show two decimals and no thousands separators, so 3 becomes "3.00".
QString quantity(double q) {
    return QString::number(q, 'f', 2);
}

// A right-aligned cell. The optional value is what exports use in place of the text, so the Id and
// quantity cells pass none.
TReportCell right(const QString& text, std::optional<Money> value = std::nullopt) {
    TReportCell c;
    c.Text = text;
    c.Value = value;
    c.Alignment = TReportCell::Align::Right;
    return c;
}

} // namespace

TReportTable StockReportTable(const std::vector<TStockReportLine>& lines,
                              std::optional<QDate> asOf) {
    TReportTable t;
    t.Title = asOf ? QStringLiteral("Stock Report as of %1").arg(ShortDate(*asOf))
                   : QStringLiteral("Stock Report");
    // Clear has to come before any AddRow, because each new row is sized from ColumnCount.
    t.Clear(5);
    t.HeadingRows = 1;
    const int heading = t.AddRow();
    const QStringList names{QStringLiteral("Id"), QStringLiteral("Item"), QStringLiteral("On Hand"),
                            QStringLiteral("Value"), QStringLiteral("Ledger")};
    for (int c = 0; c < names.size(); ++c) {
        t.Cell(heading, c).Text = names.at(c);
        t.Cell(heading, c).Bold = true;
        t.Cell(heading, c).Underline = true;
        // Only the Item column (1) stays left-aligned, as it does in the body rows.
        if (c != 1)
            t.Cell(heading, c).Alignment = TReportCell::Align::Right;
    }
    // Running totals of the item values and ledger balances. Layer costs are not added, so each
    // item counts once.
    Money value, ledger;
    for (const TStockReportLine& l : lines) {
        const int r = t.AddRow();
        t.Cell(r, 0) = right(QString::number(l.ItemId));
        t.Cell(r, 1).Text = l.Name;
        t.Cell(r, 2) = right(quantity(l.QtyOnHand));
        t.Cell(r, 3) = right(FormatAmount(l.Value), l.Value);
        t.Cell(r, 4) = right(FormatAmount(l.LedgerBalance), l.LedgerBalance);
        // Layers are kept only as they stand now.
        if (!asOf)
            for (const TLayer& layer : l.Layers) {
                const int lr = t.AddRow();
                t.Cell(lr, 1).Text = QStringLiteral("layer %1 (unit %2)")
                                         .arg(layer.LineNo)
                                         .arg(FormatAmount(layer.UnitCost()));
                // Level 1 indents the layer under its item. MaxLevel is set to 1 at the end to
                // match.
                t.Cell(lr, 1).Level = 1;
                t.Cell(lr, 2) = right(quantity(layer.Qty));
                t.Cell(lr, 3) = right(FormatAmount(layer.Cog), layer.Cog);
            }
        value += l.Value;
        ledger += l.LedgerBalance;
    }
    const int total = t.AddRow();
    t.Cell(total, 1).Text = QStringLiteral("Total");
    t.Cell(total, 3) = right(FormatAmount(value), value);
    t.Cell(total, 4) = right(FormatAmount(ledger), ledger);
    for (int c = 0; c < t.ColumnCount; ++c)
        t.Cell(total, c).Bold = true;
    t.MaxLevel = 1;
    return t;
}

TReportTable LoadStockReportTable(std::optional<QDate> asOf) {
    // The right is checked before any query runs.
    if (!dmApp->HasRight(QStringLiteral("ItemAcct"), 1))
        throw Exception(QStringLiteral("View right required!"));
    TReportTable t = StockReportTable(StockReport(asOf), asOf);
    t.Company = dmApp->Company().value(u"Name").toString();
    return t;
}

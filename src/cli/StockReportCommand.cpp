/*
 * Implements report stock. RunStockReport checks --as-of and --format, opens the data file, takes
 * the lines from StockReport and closes the file before printing them as text, CSV or JSON. Cost
 * layers appear only without --as-of: the text and CSV printers get that as a flag, and printJson
 * decides from asOf itself. Quantities are printed with two decimals in each format.
 */
#include "cli/StockReportCommand.h"

#include "cli/CliCommon.h"
#include "core/dmApp.h"
#include "inventory/StockReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using cli::err;
using cli::out;

namespace {

int stockHelp() {
    out() << "Usage: quillon-cli report stock DATAFILE [--as-of yyyy-MM-dd]\n"
             "                            [--format text|csv|json]\n\n"
             "Lists every inventory item (inventory products and assemblies) by name with\n"
             "its quantity on hand, its cost layers (oldest first), their value and the\n"
             "item's ledger balance; the value and the ledger balance agree unless the\n"
             "data file has a fault (see verify). With --as-of the quantity and value are\n"
             "the sums of the stock movements dated on or before that day and the ledger\n"
             "balance the sum of its ledger lines up to then; layers are not kept by date\n"
             "and are left out. The data file is only read.\n\n"
             "CSV: one line per item, or per cost layer of an item (the item's fields\n"
             "repeated); quantities and amounts as plain decimals:\n"
             "  ItemId,Item,QtyOnHand,Value,LedgerBalance,Layer,LayerQty,LayerCog\n"
             "  20,\"Bolt, steel\",7.00,31.50,31.50,1,3.00,7.50\n"
             "JSON: the parameters, then one record per item with its layers; numbers as\n"
             "numbers:\n"
             "  {\"report\": \"stock\", \"parameters\": {\"asOf\": null},\n"
             "   \"items\": [{\"id\": 20, \"name\": \"Bolt, steel\", \"qtyOnHand\": 7,\n"
             "              \"value\": 31.5, \"ledgerBalance\": 31.5,\n"
             "              \"layers\": [{\"lineNo\": 1, \"qty\": 3, \"cog\": 7.5}, ...]}]}\n";
    out().flush();
    return 0;
}

// Two fixed decimals, so a quantity of 7 prints as 7.00.
QString qty(double q) {
    return QString::number(q, 'f', 2);
}

// A field holding a comma, quote or newline is wrapped in quotes with inner quotes doubled, so
// Bolt, steel becomes "Bolt, steel"; any other field passes unchanged.
QString csvField(const QString& s) {
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n'))
        return s;
    return u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// The negative width left-aligns the name column, and names are cut to 30 characters so the
// following columns stay aligned.
void printText(const std::vector<TStockReportLine>& lines, bool withLayers) {
    QTextStream& o = out();
    o << QStringLiteral("%1 %2 %3 %4 %5\n")
             .arg(QStringLiteral("Id"), 6)
             .arg(QStringLiteral("Item"), -30)
             .arg(QStringLiteral("On Hand"), 12)
             .arg(QStringLiteral("Value"), 14)
             .arg(QStringLiteral("Ledger"), 14);
    // Running totals of value and ledger balance over all items feed the Total row, whose quantity
    // column is left blank.
    Money value, ledger;
    for (const TStockReportLine& l : lines) {
        o << QStringLiteral("%1 %2 %3 %4 %5\n")
                 .arg(l.ItemId, 6)
                 .arg(l.Name.left(30), -30)
                 .arg(qty(l.QtyOnHand), 12)
                 .arg(l.Value.format(2), 14)
                 .arg(l.LedgerBalance.format(2), 14);
        // Each layer is indented under its item with its quantity, cost and unit cost; the
        // unit-cost column has no fixed width.
        if (withLayers)
            for (const TLayer& layer : l.Layers)
                o << QStringLiteral("%1 %2 %3 %4  (unit %5)\n")
                         .arg(QString(), 6)
                         .arg(QStringLiteral("  layer %1").arg(layer.LineNo), -30)
                         .arg(qty(layer.Qty), 12)
                         .arg(layer.Cog.format(2), 14)
                         .arg(layer.UnitCost().format(2));
        value += l.Value;
        ledger += l.LedgerBalance;
    }
    o << QStringLiteral("%1 %2 %3 %4 %5\n")
             .arg(QString(), 6)
             .arg(QStringLiteral("Total"), -30)
             .arg(QString(), 12)
             .arg(value.format(2), 14)
             .arg(ledger.format(2), 14);
}

void printCsv(const std::vector<TStockReportLine>& lines, bool withLayers) {
    QTextStream& o = out();
    o << "ItemId,Item,QtyOnHand,Value,LedgerBalance"
      << (withLayers ? ",Layer,LayerQty,LayerCog" : "") << "\n";
    for (const TStockReportLine& l : lines) {
        const QString head = QStringLiteral("%1,%2,%3,%4,%5")
                                 .arg(l.ItemId)
                                 .arg(csvField(l.Name), qty(l.QtyOnHand), l.Value.toString(2),
                                      l.LedgerBalance.toString(2));
        // An item without layers still gets one line; when layers are on, three empty fields keep
        // its column count equal to the header's.
        if (!withLayers || l.Layers.empty()) {
            o << head << (withLayers ? ",,," : "") << "\n";
            continue;
        }
        // One row per layer, with the item's fields repeated at the front of each.
        for (const TLayer& layer : l.Layers)
            o << head << "," << layer.LineNo << "," << qty(layer.Qty) << ","
              << layer.Cog.toString(2) << "\n";
    }
}

// Amounts and quantities as JSON numbers.
double number(Money m) {
    // Money is held as a raw integer in units of 1/Money::Scale, so the division yields the
    // decimal amount.
    return double(m.raw()) / double(Money::Scale);
}
double number(double q) {
    // The quantity goes through its two-decimal text, so JSON carries the same rounded value that
    // text and CSV show.
    return qty(q).toDouble();
}

void printJson(const std::vector<TStockReportLine>& lines, std::optional<QDate> asOf) {
    QJsonArray items;
    for (const TStockReportLine& l : lines) {
        QJsonObject item{{QStringLiteral("id"), l.ItemId},
                         {QStringLiteral("name"), l.Name},
                         {QStringLiteral("qtyOnHand"), number(l.QtyOnHand)},
                         {QStringLiteral("value"), number(l.Value)},
                         {QStringLiteral("ledgerBalance"), number(l.LedgerBalance)}};
        // With an as-of date the layers key is left out entirely rather than given as an empty
        // array.
        if (!asOf) {
            QJsonArray layers;
            for (const TLayer& layer : l.Layers)
                layers.append(QJsonObject{{QStringLiteral("lineNo"), layer.LineNo},
                                          {QStringLiteral("qty"), number(layer.Qty)},
                                          {QStringLiteral("cog"), number(layer.Cog)}});
            item.insert(QStringLiteral("layers"), layers);
        }
        items.append(item);
    }
    // asOf is the ISO date when one was given, otherwise JSON null.
    const QJsonObject parameters{
        {QStringLiteral("asOf"),
         asOf ? QJsonValue(asOf->toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null)}};
    out() << QJsonDocument(QJsonObject{{QStringLiteral("report"), QStringLiteral("stock")},
                                       {QStringLiteral("parameters"), parameters},
                                       {QStringLiteral("items"), items}})
                 .toJson();
}

} // namespace

int RunStockReport(const QStringList& args) {
    const cli::Command c =
        cli::Begin(args, {QStringLiteral("as-of"), QStringLiteral("format")}, {}, 1,
                   QStringLiteral("report stock takes one data file name"), stockHelp);
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    std::optional<QDate> asOf;
    if (o.values.contains(QStringLiteral("as-of"))) {
        // Only the ISO yyyy-MM-dd form is accepted; anything else is an invalid date and exit code
        // 2.
        const QDate d = QDate::fromString(o.values.value(QStringLiteral("as-of")), Qt::ISODate);
        if (!d.isValid()) {
            err() << "--as-of needs a date as yyyy-MM-dd\n";
            return 2;
        }
        asOf = d;
    }
    // The format defaults to text and is checked before the data file is opened.
    const QString format = o.values.value(QStringLiteral("format"), QStringLiteral("text"));
    if (format != u"text" && format != u"csv" && format != u"json") {
        err() << "--format is text, csv or json\n";
        return 2;
    }
    if (!cli::OpenDataFile(o.positional[0]))
        return 1;
    // The data file is closed as soon as the lines are taken; printing works only from the vector.
    const std::vector<TStockReportLine> lines = StockReport(asOf);
    dmApp->CloseDataFile();
    if (format == u"csv")
        printCsv(lines, !asOf);
    else if (format == u"json")
        printJson(lines, asOf);
    else
        printText(lines, !asOf);
    out().flush();
    return 0;
}

/*
 * Implements "report open-orders": it turns the side, party and as-of options into a TdmOpenOrders
 * filter and checks the format, then opens the data file and runs the report. The result is
 * rendered as text, CSV or JSON before the data file is closed, and printed after. Usage errors
 * exit 2 before the data file is opened, and a data file that cannot be opened exits 1.
 */
#include "cli/OpenOrdersCommand.h"

#include "cli/CliCommon.h"
#include "core/dmApp.h"
#include "reports/dmOpenOrders.h"
#include "util/DateRoutines.h"

#include <exception>

using cli::err;
using cli::out;

namespace {

int openOrdersHelp() {
    out() << "Usage: quillon-cli report open-orders DATAFILE [--side sales|purchase]\n"
             "                            [--party ID] [--as-of DATE]\n"
             "                            [--format text|csv|json]\n\n"
             "Lists what customers and vendors still have on order: each item line of the\n"
             "open sales and purchase orders that is not yet invoiced in full, with the\n"
             "quantity ordered, delivered (shipped by delivery orders, received by goods\n"
             "received notes), invoiced and open (ordered less invoiced). Sales orders come\n"
             "first, then purchase orders; each by customer or vendor name, then order\n"
             "date and number. The data file is only read, from one consistent snapshot.\n\n"
             "Options:\n"
             "  --side S        sales or purchase (default both)\n"
             "  --party ID      one customer's (--side sales) or vendor's (--side purchase)\n"
             "                  orders\n"
             "  --as-of DATE    orders dated on or before DATE (yyyy-MM-dd or TODAY,\n"
             "                  EMONTH ...); the quantities are those of now\n\n"
             "CSV: one line per order line; quantities as plain decimals:\n"
             "  side,partyId,partyName,orderId,orderRef,date,lineNo,itemId,item,description,\n"
             "  ordered,delivered,invoiced,open\n"
             "  sales,4,Acme,12,SO-00012,2026-03-12,1,20,Widget,Widget,10.00,6.00,6.00,4.00\n"
             "JSON: the parameters (side: sales, purchase or all; partyId; asOf), then the\n"
             "same records with quantities as numbers:\n"
             "  {\"report\": \"open-orders\", \"title\": \"Open Orders\", \"company\": \"...\",\n"
             "   \"parameters\": {\"side\": \"sales\", \"partyId\": null, \"asOf\": null},\n"
             "   \"fields\": [...], \"records\": [{\"side\": \"sales\", \"partyId\": 4, ...,\n"
             "   \"ordered\": 10, \"delivered\": 6, \"invoiced\": 6, \"open\": 4}]}\n";
    out().flush();
    return 0;
}

// The filter the options name, or a usage message.
std::optional<TdmOpenOrders::TFilter> filterOf(const cli::Options& o, QString& usage) {
    // Without --side, f.Side keeps TFilter's default, and the --party check below compares that
    // default with Both.
    TdmOpenOrders::TFilter f;
    const QString side = o.values.value(QStringLiteral("side"));
    // The side is matched exactly, so "Sales" or an empty value given with --side is a usage
    // error.
    if (side == u"sales")
        f.Side = TdmOpenOrders::TSide::Sales;
    else if (side == u"purchase")
        f.Side = TdmOpenOrders::TSide::Purchase;
    else if (o.values.contains(QStringLiteral("side"))) {
        usage = QStringLiteral("--side is sales or purchase");
        return std::nullopt;
    }
    if (o.values.contains(QStringLiteral("party"))) {
        bool ok = false;
        // The party must parse as a positive integer; "0", "-3" and "abc" are all refused.
        f.PartyId = o.values.value(QStringLiteral("party")).toInt(&ok);
        if (!ok || f.PartyId <= 0) {
            usage = QStringLiteral("--party takes the Id of a customer or vendor");
            return std::nullopt;
        }
        // A party Id names either a customer or a vendor, so it needs a single side to tell which.
        if (f.Side == TdmOpenOrders::TSide::Both) {
            usage = QStringLiteral("--party goes with --side sales or --side purchase");
            return std::nullopt;
        }
    }
    if (o.values.contains(QStringLiteral("as-of"))) {
        QDate d;
        try {
            // A thrown error and an invalid date both end in the same usage message below.
            d = ParseDateMacro(o.values.value(QStringLiteral("as-of")));
        } catch (const std::exception&) { // not a date: refused below
        }
        if (!d.isValid()) {
            usage = QStringLiteral("--as-of needs a date as yyyy-MM-dd");
            return std::nullopt;
        }
        f.AsOf = d;
    }
    return f;
}

} // namespace

int RunOpenOrdersReport(const QStringList& args) {
    const cli::Command c = cli::Begin(
        args,
        {QStringLiteral("side"), QStringLiteral("party"), QStringLiteral("as-of"),
         QStringLiteral("format")},
        {}, 1, QStringLiteral("report open-orders takes one data file name"), openOrdersHelp);
    if (c.exit)
        return *c.exit;
    const cli::Options& o = c.options;
    QString usage;
    // The filter is checked first, and the format only when the filter was accepted, so the first
    // problem found is the one reported.
    const std::optional<TdmOpenOrders::TFilter> filter = filterOf(o, usage);
    const QString format = o.values.value(QStringLiteral("format"), QStringLiteral("text"));
    if (usage.isEmpty() && format != u"text" && format != u"csv" && format != u"json")
        usage = QStringLiteral("--format is text, csv or json");
    if (!usage.isEmpty()) {
        err() << usage << "\n";
        return 2;
    }
    if (!cli::OpenDataFile(o.positional[0]))
        return 1;
    TdmOpenOrders report;
    // When Run fails the data file is closed before the error is rethrown, so the file is not left
    // open.
    try {
        report.Run(*filter);
    } catch (...) {
        dmApp->CloseDataFile();
        throw;
    }
    // JSON renders to bytes directly, while CSV and text render to strings and are encoded as
    // UTF-8. All three are built while the data file is still open.
    const QByteArray data = format == u"json"  ? ReportDataToJson(report.ToReportData())
                            : format == u"csv" ? ReportDataToCsv(report.ToReportData()).toUtf8()
                                               : ReportToText(report.ToReportTable()).toUtf8();
    // The data file is closed before anything is printed; the output is already complete in data.
    dmApp->CloseDataFile();
    out() << QString::fromUtf8(data);
    out().flush();
    return 0;
}

// quillon-cli report open-orders: the open order lines as CSV and JSON, the
// filters passed through, and bad options refused as usage (exit 2) before
// the data file is opened. The figures themselves are the report's own
// tests' (tests/reports); here the orders are stored rows.
#include "CliFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace clitest;

namespace {

// Each test starts from the base fixture's data file with one stock item and three stored orders.
// One is an open sales order with a quantity line and a freight line, one is a closed sales order,
// and one is an open purchase order. This lets the report's filtering show in which lines come
// out.
class OpenOrdersCli : public CliDataFileTest {
protected:
    void SetUp() override {
        // The base set-up runs first so the data file exists before rows are written into it.
        CliDataFileTest::SetUp();
        addStockItem(QStringLiteral("Widget, blue"));
        withDataFile([](db::Database& db, db::Transaction& tr) {
            // A sales order: 10 widgets, 6 shipped, 4 invoiced, and a freight
            // charge (kind 6) that is no quantity line; a closed order; a
            // purchase order of 5 received, none invoiced.
            db::exec(db, tr,
                     "insert into SalesOrder (Id, Version, Ref, Date_, CustAcctId, IsClosed) "
                     "values (1, 1, 'SO-1', '2026-03-12', 1, 'F')");
            // This line is the one sales line expected in the report. Its open figure 6.00 is
            // ordered minus invoiced, 10 - 4, and not ordered minus shipped, which would give 4.
            db::exec(db, tr,
                     "insert into SalesOrderLine (MasterId, LineNo_, Version, Pos, Kind, ItemId, "
                     "Description, Qty, QtyShipped, QtyInvoiced) values (1, 1, 1, 1, 2, 1, "
                     "'Widget, blue', 10, 6, 4)");
            db::exec(db, tr,
                     "insert into SalesOrderLine (MasterId, LineNo_, Version, Pos, Kind, ItemId, "
                     "Description, Qty, QtyShipped, QtyInvoiced) values (1, 2, 1, 2, 6, null, "
                     "'Freight', 1, null, 0)");
            // SO-2 is closed (IsClosed 'T'), so neither it nor its line below appears in any
            // expected output.
            db::exec(db, tr,
                     "insert into SalesOrder (Id, Version, Ref, Date_, CustAcctId, IsClosed) "
                     "values (2, 1, 'SO-2', '2026-03-13', 1, 'T')");
            db::exec(db, tr,
                     "insert into SalesOrderLine (MasterId, LineNo_, Version, Pos, Kind, ItemId, "
                     "Description, Qty, QtyShipped, QtyInvoiced) values (2, 1, 1, 1, 2, 1, "
                     "'Widget', 3, 0, 0)");
            // This order is dated 2026-03-20, which lets the later --as-of 2026-03-19 run drop it
            // while keeping SO-1.
            db::exec(db, tr,
                     "insert into PurcOrder (Id, Version, Ref, Date_, VendAcctId, IsClosed) "
                     "values (1, 1, 'PO-1', '2026-03-20', 1, 'F')");
            db::exec(db, tr,
                     "insert into PurcOrderLine (MasterId, LineNo_, Version, Pos, Kind, ItemId, "
                     "Description, Qty, QtyReceived, QtyInvoiced) values (1, 1, 1, 1, 2, 1, "
                     "'Widget', 5, 5, 0)");
        });
    }
};

TEST_F(OpenOrdersCli, CsvAndJsonListTheOpenLinesWithTheirFilters) {
    const CliRun csv = cli({"report", "open-orders", file_, "--format", "csv"});
    ASSERT_EQ(csv.code, 0) << csv.err.toStdString();
    // The expected CSV uses CRLF line ends, quotes the description that holds a comma, shows
    // quantities with two decimals and lists the sales row before the purchase row. The purchase
    // open figure is 5 - 0 = 5.00.
    EXPECT_EQ(csv.out,
              "side,partyId,partyName,orderId,orderRef,date,lineNo,itemId,item,description,"
              "ordered,delivered,invoiced,open\r\n"
              "sales,1,Acme,1,SO-1,2026-03-12,1,1,Widget,\"Widget, blue\",10.00,6.00,4.00,6.00\r\n"
              "purchase,1,Supply,1,PO-1,2026-03-20,1,1,Widget,Widget,5.00,5.00,0.00,5.00\r\n");

    // Every filter is given at once; the parameters object echoes what was passed.
    const CliRun json = cli({"report", "open-orders", file_, "--side", "purchase", "--party", "1",
                             "--as-of", "2026-03-31", "--format", "json"});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonObject doc = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(doc["report"].toString(), "open-orders");
    // QJsonObject keeps its keys sorted, so the compact text is fixed whatever order the CLI wrote
    // them in.
    EXPECT_EQ(QJsonDocument(doc["parameters"].toObject()).toJson(QJsonDocument::Compact),
              R"({"asOf":"2026-03-31","partyId":1,"side":"purchase"})");
    const QJsonArray records = doc["records"].toArray();
    ASSERT_EQ(records.size(), 1);
    const QJsonObject r = records[0].toObject();
    EXPECT_EQ(r["orderRef"].toString(), "PO-1");
    EXPECT_EQ(r["ordered"].toDouble(), 5.0);
    EXPECT_EQ(r["delivered"].toDouble(), 5.0);
    EXPECT_EQ(r["open"].toDouble(), 5.0);

    // An order dated after --as-of is left out; text is the screen's rows.
    const CliRun early = cli({"report", "open-orders", file_, "--as-of", "2026-03-19"});
    ASSERT_EQ(early.code, 0) << early.err.toStdString();
    EXPECT_NE(early.out.indexOf("SO-1"), -1);
    EXPECT_EQ(early.out.indexOf("PO-1"), -1);
    EXPECT_NE(early.out.indexOf("Sales Orders"), -1);
}

TEST_F(OpenOrdersCli, BadOptionsAreUsageErrors) {
    // Each of these is rejected as usage: a side that is not one word the report takes, a party
    // with no side, a party that is not a number, an impossible date, an unknown format and an
    // option the report does not have.
    const QStringList bad[] = {
        {"--side", "both"},
        {"--party", "1"}, // a party needs a side
        {"--side", "sales", "--party", "x"},
        {"--as-of", "2026-13-45"},
        {"--format", "pdf"},
        {"--id", "3"},
    };
    for (const QStringList& options : bad) {
        const CliRun run = cli(QStringList{"report", "open-orders", file_} + options);
        EXPECT_EQ(run.code, 2) << options.join(' ').toStdString() << ": " << run.err.toStdString();
        // Empty stdout shows nothing was reported before the refusal.
        EXPECT_TRUE(run.out.isEmpty()) << options.join(' ').toStdString();
    }
    // A missing data file argument is usage (2), while a named file that does not exist fails on
    // opening (1).
    EXPECT_EQ(cli({"report", "open-orders"}).code, 2);
    EXPECT_EQ(cli({"report", "open-orders", file_ + ".missing"}).code, 1);
}

} // namespace

// quillon-cli and orders: quotations, orders and their notes imported, each
// converted into the next document with the new number printed, and each
// printed through its default template; bad requests exit 2 and refused
// conversions 1, writing nothing.
#include "CliFixture.h"

#include <QFileInfo>

using namespace clitest;

namespace {

// The PDF's text comes from pdftotext with -layout, written to stdout ("-"), with up to 60 seconds
// to finish. simplified() collapses the layout's runs of spaces, so an expected table row such as
// "Widget Blue widget 10.00 10.00 100.00" matches whatever the column widths are. If the process
// does not run, the text is empty and every expectation on it fails.
QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Customer 1 (limit 10,000) and vendor 1 with printed names, the stock item
// 1 (20 on hand at 2.50) and the service item 2 at 5.00.
class OrderCli : public CliDataFileTest {
protected:
    void SetUp() override {
        CliDataFileTest::SetUp();
        addStockItem("Blue widget");
        withDataFile([](db::Database& db, db::Transaction& tr) {
            db::exec(db, tr,
                     "update CustAcct set CreditLimit = 10000, PrintedName = 'Acme Trading Ltd' "
                     "where Id = 1");
            db::exec(db, tr, "update VendAcct set PrintedName = 'Northwind Supply' where Id = 1");
            db::exec(db, tr,
                     "insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, "
                     "SalesPrice, CostPrice, SalesAcctId, PurcAcctId, IsActive) values (2, 1, 0, "
                     "'Fitting', 'Fitting service', 'F', 5, 0, 19, 23, 'T')");
        });
        // A purchase invoice of 20 at 2.50 puts the stock item on hand. The purchase test builds
        // on this: 20 plus 5 received gives 25.
        importOk("purchase-invoices", R"({"invoices": [{"date": "2026-03-01", "vendor": 1,
            "ref": "P-1", "lines": [{"item": 1, "qty": 20, "unitPrice": "2.50"}]}]})");
    }

    // The JSON is written to a file named after the kind in the test directory, then passed to
    // "import KIND FILE DATAFILE". A second import of the same kind overwrites that file.
    CliRun import(const char* kind, const QByteArray& json) {
        return cli({"import", kind, write(QStringLiteral("%1.json").arg(kind), json), file_});
    }
    void importOk(const char* kind, const QByteArray& json) {
        const CliRun r = import(kind, json);
        ASSERT_EQ(r.code, 0) << kind << ": " << r.err.toStdString();
    }
    CliRun convert(const QStringList& args) {
        QStringList all{"convert"};
        all << args.mid(0, 2) << file_ << args.mid(2);
        return cli(all);
    }
    // Converts and returns the printed number.
    QString converted(const QStringList& args) {
        const CliRun r = convert(args);
        EXPECT_EQ(r.code, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        // Trimming removes the newline, so the result compares directly with a number such as
        // "SO-00001".
        return r.out.trimmed();
    }
    QString printed(const char* kind, const QString& table) {
        const QString pdf = dir_.path() + "/" + table + ".pdf";
        // The row with the lowest Id is printed. With no rows, value(0) gives an empty string as
        // the id.
        const QString id = rows(QStringLiteral("select min(Id) from %1").arg(table)).value(0);
        const CliRun r = cli({"print", kind, id, file_, "--pdf", pdf});
        EXPECT_EQ(r.code, 0) << table.toStdString() << ": " << r.err.toStdString();
        return pdfText(pdf);
    }
    void expectText(const QString& text, const QStringList& expected) {
        // Each expected fragment is checked on its own, so a failure names the fragment that is
        // missing.
        for (const QString& e : expected)
            EXPECT_TRUE(text.contains(e)) << e.toStdString() << " in:\n" << text.toStdString();
    }
};

} // namespace

// A quotation becomes an order; a delivery order imported against it ships
// part of it and is invoiced for what it shipped; the order's remaining
// lines are billed with --lines and then the rest. Each step prints the new
// number and leaves the quantities exact; each document prints.
TEST_F(OrderCli, QuoteToOrderToDeliveryToInvoices) {
    importOk("quotes", R"({"quotes": [{"date": "2026-03-10", "customer": 1, "yourRef": "RFQ-7",
        "lines": [{"item": 1, "qty": 10, "unitPrice": "10.00"},
                  {"item": 2, "qty": 3}]}]})");
    // Converting the quote closes it and dates the new order from --date, not from the quote.
    EXPECT_EQ(converted({"quote", "QT-00001", "--date", "2026-03-11"}), "SO-00001");
    EXPECT_EQ(rows("select IsClosed from Quote"), QStringList{"T"});
    EXPECT_EQ(rows("select Date_ from SalesOrder").value(0).left(10), "2026-03-11");

    importOk("delivery-orders", R"({"deliveries": [{"order": "SO-00001", "date": "2026-03-12",
        "lines": [{"item": 1, "qty": 4, "lineRemark": "2 boxes"}]}]})");
    EXPECT_EQ(rows("select LineNo_ || ' ' || cast(QtyShipped as integer) from SalesOrderLine order "
                   "by LineNo_"),
              (QStringList{"1 4", "2 0"}));
    EXPECT_EQ(rows("select OrderLineNo_ || ' ' || cast(Qty as integer) || ' ' || Remark from "
                   "DeliveryOrderLine"),
              QStringList{"1 4 2 boxes"});

    EXPECT_EQ(converted({"delivery-order", "DO-00001"}), "INV-00001");
    EXPECT_EQ(converted({"sales-order", "SO-00001", "--lines", "2=1"}), "INV-00002");
    EXPECT_EQ(converted({"sales-orders", "SO-00001", "--to", "sales-invoice"}), "INV-00003");
    // The filter l.Qty > 0 keeps only lines that bill something, so lines converted with nothing
    // left do not show.
    EXPECT_EQ(
        rows(
            "select i.Ref || ' ' || l.ItemId || ' ' || cast(l.Qty as integer) from SalesInv i join "
            "SalesInvLine l on l.MasterId = i.Id where l.Qty > 0 order by i.Ref, l.ItemId"),
        (QStringList{"INV-00001 1 4", "INV-00002 2 1", "INV-00003 1 6", "INV-00003 2 2"}));
    // The invoiced totals equal the ordered 10 and 3 exactly after the three invoices.
    EXPECT_EQ(rows("select cast(QtyInvoiced as integer) from SalesOrderLine order by LineNo_"),
              (QStringList{"10", "3"}));
    EXPECT_EQ(rows("select IsClosed from DeliveryOrder"), QStringList{"T"});
    EXPECT_EQ(cli({"verify", file_}).code, 0);

    // Each print uses the template kind this test pairs with the table. The row text is the
    // layout-collapsed item code, description, quantity, price and amount, here 10 x 10.00 =
    // 100.00.
    expectText(printed("13", "Quote"), {"QUOTATION", "QT-00001", "10 Mar 2026", "Acme Trading Ltd",
                                        "RFQ-7", "Widget Blue widget 10.00 10.00 100.00"});
    expectText(printed("9", "SalesOrder"),
               {"SALES ORDER", "SO-00001", "11 Mar 2026", "Acme Trading Ltd", "Order Total"});
    expectText(printed("14", "DeliveryOrder"),
               {"DELIVERY ORDER", "DO-00001", "12 Mar 2026", "Order No: SO-00001",
                "Widget Blue widget 4.00 2 boxes"});
}

// The purchase side: an order, a goods received note for part of it (its
// number typed), the note billed under the vendor's invoice number, which
// takes the goods into stock; order and note print.
TEST_F(OrderCli, PurchaseOrderReceivedAndBilled) {
    importOk("purchase-orders", R"({"orders": [{"date": "2026-03-10", "vendor": 1,
        "lines": [{"item": 1, "qty": 12, "unitPrice": "2.00"}]}]})");
    // The note names its own number GRN-88 and the order line directly. Status "Received" is
    // stored as 1, as the check below reads.
    importOk("grns", R"({"receipts": [{"order": "PO-00001", "ref": "GRN-88", "date": "2026-03-14",
        "receivedBy": "Sam", "status": "Received", "lines": [{"orderLine": 1, "qty": 5}]}]})");
    EXPECT_EQ(rows("select cast(QtyReceived as integer) from PurcOrderLine"), QStringList{"5"});
    EXPECT_EQ(rows("select Status || ' ' || ReceivedBy from GRN"), QStringList{"1 Sam"});

    // With --ref, the vendor's invoice number is what gets printed as the new number. The invoice
    // keeps the note's number in OurRef.
    EXPECT_EQ(converted({"grn", "GRN-88", "--ref", "B-200"}), "B-200");
    EXPECT_EQ(
        rows(
            "select cast(l.Qty as integer) || ' ' || i.OurRef from PurcInv i join PurcInvLine l on "
            "l.MasterId = i.Id where i.Ref = 'B-200'"),
        QStringList{"5 GRN-88"});
    // 20 on hand from set-up plus the 5 billed gives 25.
    EXPECT_EQ(rows("select cast(QtyOnHand as integer) from ItemAcct where Id = 1"),
              QStringList{"25"});
    // Only 5 of 12 were received, so the order stays open.
    EXPECT_EQ(rows("select IsClosed from PurcOrder"), QStringList{"F"});
    EXPECT_EQ(cli({"verify", file_}).code, 0);

    expectText(printed("10", "PurcOrder"), {"PURCHASE ORDER", "PO-00001", "Northwind Supply",
                                            "Widget Blue widget 12.00 2.00 24.00"});
    expectText(printed("15", "GRN"), {"GOODS RECEIVED NOTE", "GRN-88", "14 Mar 2026",
                                      "Order No: PO-00001", "Widget Blue widget 5.00"});
}

// Bad requests are told before anything is written (exit 2); conversions
// and notes the documents refuse exit 1 with their message. Nothing of
// either is left behind.
TEST_F(OrderCli, BadRequestsAndRefusalsWriteNothing) {
    importOk("sales-orders", R"({"orders": [{"date": "2026-03-10", "customer": 1,
        "lines": [{"item": 1, "qty": 6, "unitPrice": "10.00"}, {"item": 1, "qty": 2},
                  {"kind": 8, "description": "Deliver before noon"}]}]})");
    importOk("quotes", R"({"quotes": [{"date": "2026-03-10", "customer": 1,
        "lines": [{"item": 2, "qty": 1}]}]})");
    // The counts of invoices, delivery orders and sales orders, plus the sum of shipped and
    // invoiced quantities, come back as one string. Comparing that string before and after shows
    // nothing was written. coalesce keeps one null from turning a line's whole term into null.
    const auto count = [&] {
        return rows("select (select count(*) from SalesInv) || ' ' || (select count(*) from "
                    "DeliveryOrder) || ' ' || (select count(*) from SalesOrder) || ' ' || (select "
                    "sum(coalesce(QtyShipped, 0) + coalesce(QtyInvoiced, 0)) from SalesOrderLine) "
                    "from rdb$database");
    };
    const QStringList before = count();

    // Code 2 marks a request refused before the data is touched. Code 1 marks a refusal by the
    // document, such as a number not found. Each case also carries a fragment of the message
    // expected on stderr.
    const struct {
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {{"invoice", "1"}, 2, "kinds: quote, sales-order"},
        {{"sales-order", "1", "--to", "purchase-invoice"}, 2, "it converts into: sales-invoice"},
        {{"quote", "1", "--lines", "1=1"},
         2,
         "--lines is for converting a sales or purchase order"},
        {{"sales-order", "1", "--lines", "1:2"}, 2, "'1:2' is not LINE=QTY"},
        {{"sales-order", "1", "--lines", "1=-2"}, 2, "cannot be negative"},
        {{"sales-order", "1", "--lines", "9=1"}, 2, "sales order has no line 9"},
        {{"sales-order", "1", "--lines", "3=1"}, 2, "line 3 is not a line with a quantity"},
        {{"sales-order", "1", "--date", "11/03/2026"}, 2, "yyyy-MM-dd"},
        {{"purchase-order", "1"}, 2, "needs --ref"},
        {{"sales-order", "SO-00042"}, 1, "Sales Order SO-00042 not found!"},
        {{"grn", "7", "--ref", "X"}, 1, "Goods Received Note 7 not found!"},
    };
    for (const auto& c : cases) {
        const CliRun r = convert(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message))
            << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        // Empty stdout means no new number was printed.
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }

    // Notes the order refuses: an item not on it, an item on two of its
    // lines, more than is open, an order not found.
    const struct {
        const char* json;
        const char* message;
    } notes[] = {
        {R"({"deliveries": [{"order": "SO-00001", "lines": [{"item": 2, "qty": 1}]}]})",
         "item 2 is not open on the sales order"},
        {R"({"deliveries": [{"order": "SO-00001", "lines": [{"item": 1, "qty": 1}]}]})",
         "item 1 is open on 2 lines of the sales order: name the OrderLine"},
        {R"({"deliveries": [{"order": "SO-00001", "lines": [{"orderLine": 1, "qty": 7}]}]})",
         "quantity shipped (7.00) is greater than quantity ordered (6.00)!"},
        {R"({"deliveries": [{"order": "SO-00009"}]})", "Sales order SO-00009 not found!"},
        {R"({"deliveries": [{"order": "SO-00001", "status": "sent"}]})",
         "Status 'sent': 0 (picking) or 1 (shipped) is expected"},
    };
    for (const auto& n : notes) {
        const CliRun r = import("delivery-orders", n.json);
        EXPECT_EQ(r.code, 1) << n.json;
        EXPECT_TRUE(r.err.contains(n.message)) << n.json << ": " << r.err.toStdString();
    }
    EXPECT_EQ(count(), before);

    // A customer over the limit: refused with the question, saved with
    // --yes-credit.
    withDataFile([](db::Database& db, db::Transaction& tr) {
        db::exec(db, tr, "update CustAcct set CreditLimit = 50 where Id = 1");
    });
    // Without --yes-credit, the confirmation question becomes the error and the conversion is
    // refused.
    const CliRun credit = convert({"sales-order", "SO-00001"});
    EXPECT_EQ(credit.code, 1);
    EXPECT_TRUE(credit.err.contains("Credit limit exceeded! Proceed anyway?"))
        << credit.err.toStdString();
    EXPECT_EQ(count(), before);
    // The refused attempt wrote nothing, so this gets the first invoice number.
    EXPECT_EQ(converted({"sales-order", "1", "--yes-credit"}), "INV-00001");

    // Converted once, neither the quotation nor the order converts again.
    EXPECT_EQ(converted({"quote", "1", "--to", "sales-invoice", "--yes-credit"}), "INV-00002");
    const struct {
        QStringList args;
        const char* message;
    } again[] = {
        {{"quote", "1", "--yes-credit"}, "is closed"},
        {{"sales-order", "1", "--yes-credit"}, "Sales Order SO-00001 is closed"},
    };
    // A second conversion of either closed document exits 1 and leaves the invoice count at 2.
    for (const auto& a : again) {
        const CliRun r = convert(a.args);
        EXPECT_EQ(r.code, 1) << a.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(a.message)) << r.err.toStdString();
    }
    EXPECT_EQ(rows("select count(*) from SalesInv"), QStringList{"2"});
}

// What the note windows ask of delivery orders and goods received notes:
// order lines added one by one with what is left of them, filled in whole,
// the order chosen again on a new note; and what the order lists show of
// each order's progress.

#include "TradeInvFixture.h"

#include "orders/DeliveryOrderBO.h"
#include "orders/GRNBO.h"
#include "orders/OrderLists.h"

namespace {

using namespace tradeinv;

class OrderNoteLinesTest : public TradeInvTest {
protected:
    // Sales order 7 (SO-7): ten of the stock item, three of the service, a
    // text line; sales order 8 (SO-8) of another customer: one service.
    // Purchase order 9 (PO-9): five of the stock item.
    void SetUp() override {
        TradeInvTest::SetUp();
        post(*purc_, {{Stock, 20, 2.5}}, "P-1");
        execSql("insert into CustAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxAfterDisc, IsActive) values (2, 1, 'Other', 'Other Co', "
                "13, 0, "
                "0, 2, 'F', 'T')");
        execSql("insert into SalesOrder (Id, Version, Ref, Date_, CustAcctId, Customer, ShipTo) "
                "values (7, 1, 'SO-7', '2026-04-01', 1, 'Acme Ltd', 'Dock 1')");
        execSql("insert into SalesOrder (Id, Version, Ref, Date_, CustAcctId, Customer, ShipTo) "
                "values (8, 1, 'SO-8', '2026-04-02', 2, 'Other Co', 'Dock 8')");
        execSql("insert into PurcOrder (Id, Version, Ref, Date_, VendAcctId, Vendor, SubTotal, "
                "TaxableTotal) values (9, 1, 'PO-9', '2026-04-01', 1, 'Supplier', 0, 0)");
        const char* line = "insert into %1 (MasterId, LineNo_, Version, Pos, Kind, ItemId, "
                           "Description, Qty, %2) values (%3, %4, 1, %4, %5, %6, '%7', %8, %9)";
        const auto add = [&](const char* table, const char* settled, int id, int no, int kind,
                             const char* item, const char* what, const char* qty) {
            execSql(QString(line)
                        .arg(table, settled)
                        .arg(id)
                        .arg(no)
                        .arg(kind)
                        .arg(item, what, qty, kind < 4 ? "0" : "null"));
        };
        add("SalesOrderLine", "QtyShipped", 7, 1, 2, "1", "Widget", "10");
        add("SalesOrderLine", "QtyShipped", 7, 2, 0, "2", "Fitting", "3");
        add("SalesOrderLine", "QtyShipped", 7, 3, 8, "null", "Thanks", "null");
        add("SalesOrderLine", "QtyShipped", 8, 1, 0, "2", "Fitting", "1");
        add("PurcOrderLine", "QtyReceived", 9, 1, 2, "1", "Widget", "5");
    }
    static QString lines(TboOrderNote& n) {
        QString s;
        n.Lines.ForEachLine([&](DataSet& c) {
            s += QStringLiteral("%1|%2|%3|%4|%5\n")
                     .arg(c.FieldByName("OrderLineNo_").asInteger())
                     .arg(c.FieldByName("SN").asString(), c.FieldByName("Qty").asString(),
                          c.FieldByName("Ordered").asString(),
                          c.FieldByName("Remaining").asString());
        });
        return s;
    }
};

// Lines added one by one from what the order offers, each with what is
// left of its order line; refusals; "&Fill All"; a stored note counts its
// own quantity as still its to ship.
TEST_F(OrderNoteLinesTest, OrderLinesAddedAndFilled) {
    TboDeliveryOrder first;
    first.NewFromOrder(7);
    first.SetQty(1, 6);
    first.SetQty(2, 0);
    first.Save();
    const int firstId = first.Table.FieldByName("Id").asInteger();

    TboDeliveryOrder d;
    d.StartAppend();
    d.Table.FieldByName("CustAcctId").setValue(1);
    d.Table.FieldByName("SalesOrderId").setValue(7);
    EXPECT_EQ(d.Table.FieldByName("ShipTo").asString(), "Dock 1");
    std::vector<int> offered;
    for (const TOrderLineOffer& o : d.OfferedLines())
        offered.push_back(o.lineNo);
    EXPECT_EQ(offered, (std::vector<int>{1, 2})); // the text line has no item
    d.AddOrderLine(2, 0, 0, "Fitting", int(Service));
    d.AddOrderLine(1, 2, 0, "Widget", int(Stock));
    EXPECT_EQ(lines(d), "2|1|0|3|3\n1|2|0|10|4\n");
    EXPECT_TRUE(d.OfferedLines().empty());

    struct Case {
        int line;
        QString message;
    };
    for (const Case& c :
         {Case{1, "Order line already exists!"}, Case{5, "Line not found in sales order"}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(messageOf([&] { d.AddOrderLine(c.line, 2, 0, "Widget", int(Stock)); }),
                  c.message);
    }
    d.FillAll();
    EXPECT_EQ(lines(d), "2|1|3|3|3\n1|2|4|10|4\n");
    d.Save();
    EXPECT_EQ(dump("select LineNo_, QtyShipped from SalesOrderLine where MasterId = 7 order by "
                   "LineNo_"),
              "1|10\n2|3\n3|\n");

    first.Load(firstId); // what it shipped is still its own
    EXPECT_EQ(lines(first), "1|1|6|10|6\n2|2|0|3|0\n");

    TboGRN g;
    g.StartAppend();
    g.Table.FieldByName("VendAcctId").setValue(1);
    g.Table.FieldByName("PurcOrderId").setValue(9);
    EXPECT_EQ(messageOf([&] { g.AddOrderLine(2, 2, 0, "Widget", int(Stock)); }),
              "Line not found in purchase order");
}

// Choosing another order on a new note drops the lines of the first and
// takes the order's party and fields; another party clears the order.
TEST_F(OrderNoteLinesTest, AnotherOrderDropsTheLines) {
    TboDeliveryOrder d;
    d.NewFromOrder(7);
    EXPECT_EQ(d.tblLine.RecordCount(), 2);
    d.Table.FieldByName("SalesOrderId").setValue(8);
    EXPECT_EQ(d.tblLine.RecordCount(), 0);
    EXPECT_EQ(d.Table.FieldByName("CustAcctId").asInteger(), 2);
    EXPECT_EQ(d.Table.FieldByName("ShipTo").asString(), "Dock 8");
    d.AddOrderLine(1, 0, 1, "Fitting", int(Service));
    d.Table.FieldByName("CustAcctId").setValue(1);
    EXPECT_TRUE(d.Table.FieldByName("SalesOrderId").isNull());
    EXPECT_EQ(d.tblLine.RecordCount(), 0);
}

// The order lists show each order's status and what is left to bill:
// open, partly delivered, delivered, closed.
TEST_F(OrderNoteLinesTest, OrderListsShowStatusAndOpenQuantity) {
    const auto list = [](bool purchase) {
        return testsupport::dumpRows(
            QStringLiteral("select Ref, OrderStatus, StatusName, OpenQty from (%1) order by Id")
                .arg(OrderLists::OrderListSql(purchase)));
    };
    EXPECT_EQ(list(false), "SO-7|0|Open|13\nSO-8|0|Open|1\n");
    TboDeliveryOrder d;
    d.NewFromOrder(7);
    d.SetQty(1, 4);
    d.Save();
    execSql("update SalesOrderLine set QtyInvoiced = 2 where MasterId = 7 and LineNo_ = 1");
    execSql("update SalesOrder set IsClosed = 'T' where Id = 8");
    EXPECT_EQ(list(false), "SO-7|1|Partly Delivered|11\nSO-8|3|Closed|0\n");
    // The list filtered by status.
    TbolSalesOrder orders;
    orders.WhereDef = std::make_unique<TWhereDef>();
    orders.WhereDef->Fill(orders.ClassName());
    for (const auto& [status, refs] : {std::pair{"1", "SO-7"}, std::pair{"3", "SO-8"}}) {
        orders.WhereDef->SetRow(u"OrderStatus", true, TWhereDef::cEqual, status);
        orders.FilterChanged = true;
        orders.Requery();
        QStringList shown;
        for (orders.Query.First(); !orders.Query.Eof(); orders.Query.Next())
            shown << orders.Query.FieldByName("Ref").asString();
        EXPECT_EQ(shown.join(','), refs) << status;
    }
    TboGRN g;
    g.NewFromOrder(9);
    g.Table.FieldByName("Ref").setValue("G-1");
    g.Save();
    EXPECT_EQ(list(true), "PO-9|2|Received|5\n");
}

} // namespace

namespace {

// A data file made before the order lists had a status gets the status
// names and the filter rows when it is opened.
TEST_F(OrderNoteLinesTest, ADataFileWithoutOrderStatusGetsItOnOpening) {
    app_->CloseDataFile();
    {
        db::Database db;
        db.attach(file_, {}, {});
        for (const char* sql :
             {"delete from QueryDefLookup where FieldName = 'OrderStatus'",
              "delete from QueryDefField where FieldName in ('OrderStatus', 'OpenQty')",
              "drop table SalesOrderStatus", "drop table PurcOrderStatus"}) {
            db::Transaction tr(db);
            tr.start();
            db::exec(db, tr, sql);
            tr.commit();
        }
        db.detach();
    }
    app_->OpenDataFile(file_);
    const QString fresh = "OpenQty|5\nOrderStatus|9\n";
    for (const char* type : {"TbolSalesOrder", "TbolPurcOrder"})
        EXPECT_EQ(testsupport::dumpRows(QStringLiteral("select FieldName, FieldType from "
                                                       "QueryDefField where QueryType = '%1' and "
                                                       "FieldName in ('OrderStatus', 'OpenQty') "
                                                       "order by FieldName")
                                            .arg(type)),
                  fresh)
            << type;
    EXPECT_EQ(dump("select Name from SalesOrderStatus order by Status"),
              "Open\nPartly Delivered\nDelivered\nClosed\n");
    EXPECT_EQ(dump("select count(*) from PurcOrderStatus"), "4\n");
}

} // namespace

// Delivery orders: they ship lines of a sales order, keep the order lines'
// shipped quantities and the order's Shipped flag in step through the
// settlement of the order lines, and start from the order's open lines.

#include "TradeInvFixture.h"

#include "orders/DeliveryOrderBO.h"
#include "orders/SalesOrderBO.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace tradeinv;

// Keeps the save's transaction open a moment after the parts before it
// wrote, so that another workstation's save meanwhile waits for its rows.
class THold : public TPostingPart {
public:
    explicit THold(TBusinessObject& document) { document.AddPostingPart(*this); }
    std::atomic<bool>* holding = nullptr;
    void Write() override {
        if (!holding)
            return;
        *holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
};

// A delivery whose save can be held open.
class THeldDelivery : public TboDeliveryOrder {
public:
    THold Hold{*this};
};

class OrderDeliveryTest : public TradeInvTest {
protected:
    // Order 7 (SO-7): line 1 ten of the stock item, line 2 three of the
    // service, line 3 a text line.
    void SetUp() override {
        TradeInvTest::SetUp();
        post(*purc_, {{Stock, 20, 2.5}}, "P-1"); // on hand: the orders ask nothing of stock
        execSql("insert into SalesOrder (Id, Version, Ref, Date_, CustAcctId) "
                "values (7, 1, 'SO-7', '2026-04-01', 1)");
        const char* line = "insert into SalesOrderLine (MasterId, LineNo_, Version, Pos, Kind, "
                           "ItemId, Description, Qty, QtyShipped) values (7, %1, 1, %1, %2, %3, "
                           "'%4', %5, %6)";
        execSql(QString(line).arg(1).arg(2).arg(Stock).arg("Widget").arg(10).arg(0));
        execSql(QString(line).arg(2).arg(0).arg(Service).arg("Fitting").arg(3).arg(0));
        execSql(QString(line).arg(3).arg(8).arg("null").arg("Thanks").arg("null").arg("null"));
    }
    QString order() {
        return dump("select LineNo_, QtyShipped from SalesOrderLine where MasterId = 7 order by "
                    "LineNo_") +
               dump("select Shipped, Version from SalesOrder where Id = 7");
    }
};

// Partial delivery, an edit that ships less, a second delivery of the rest,
// over-delivery refused with nothing written, and deletes that reopen.
TEST_F(OrderDeliveryTest, DeliveriesKeepTheOrderLinesInStep) {
    TboDeliveryOrder d;
    EXPECT_EQ(d.NewFromOrder(7), 2); // the text line has no quantity to ship
    EXPECT_EQ(d.tblLine.RecordCount(), 2);
    d.SetQty(1, 6);
    d.SetQty(2, 0);
    d.Save();
    const int first = d.Table.FieldByName("Id").asInteger();
    EXPECT_EQ(order(), "1|6\n2|0\n3|\nF|1\n");

    d.Load(first); // ships less
    d.EnsureEditing();
    d.SetQty(1, 4);
    d.Save();
    EXPECT_EQ(order(), "1|4\n2|0\n3|\nF|1\n");

    TboDeliveryOrder rest;
    EXPECT_EQ(rest.NewFromOrder(7), 2);
    rest.Save();
    const int second = rest.Table.FieldByName("Id").asInteger();
    EXPECT_EQ(order(), "1|10\n2|3\n3|\nT|1\n");
    EXPECT_EQ(TboDeliveryOrder().NewFromOrder(7), 0);

    d.Load(first); // one more than ordered
    d.EnsureEditing();
    d.SetQty(1, 5);
    const QString before =
        order() + dump("select * from DeliveryOrderLine order by MasterId, LineNo_");
    EXPECT_EQ(messageOf([&] { d.Save(); }),
              "DO-00001: Sales order SO-7, line 1 (Widget): quantity shipped (11.00) is greater "
              "than quantity ordered (10.00)!");
    EXPECT_EQ(order() + dump("select * from DeliveryOrderLine order by MasterId, LineNo_"), before);

    rest.Load(second);
    rest.Delete();
    EXPECT_EQ(order(), "1|4\n2|0\n3|\nF|1\n");
    d.Load(first);
    d.Delete();
    EXPECT_EQ(order(), "1|0\n2|0\n3|\nF|1\n");
}

// What a delivery names stays as it is: a negative quantity, an item not
// on the order line, a delivery moved to another order, an order line ordered below what was
// shipped or given another item, the deletion of a shipped or delivered order line and of an order
// with deliveries are refused, each with nothing written; once its delivery is gone the order
// deletes.
TEST_F(OrderDeliveryTest, RefusalsWriteNothing) {
    TboDeliveryOrder shipped;
    shipped.NewFromOrder(7);
    shipped.SetQty(1, 6);
    shipped.SetQty(2, 0);
    shipped.Save();
    const int first = shipped.Table.FieldByName("Id").asInteger();
    const auto deleteOrderLine = [](int lineNo) {
        TboSalesOrder o;
        o.Load(7);
        o.EnsureEditing();
        for (o.tblLine.First(); !o.tblLine.Eof(); o.tblLine.Next())
            if (o.tblLine.FieldByName("LineNo_").asInteger() == lineNo)
                break;
        o.Lines.DeleteCurrent();
        o.Save();
    };
    const auto editOrderLine = [](int lineNo, const char* field, const QVariant& value) {
        TboSalesOrder o;
        o.Load(7);
        o.EnsureEditing();
        for (o.tblLine.First(); !o.tblLine.Eof(); o.tblLine.Next())
            if (o.tblLine.FieldByName("LineNo_").asInteger() == lineNo)
                break;
        o.tblLine.Edit();
        o.tblLine.FieldByName(field).setValue(value);
        o.tblLine.Post();
        o.Save();
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        QString message;
    };
    const Case cases[] = {
        {"a new delivery of less than nothing",
         [] {
             TboDeliveryOrder d;
             d.NewFromOrder(7);
             d.SetQty(2, -1);
             d.Save();
         },
         "new Delivery Order: Order line 2 (Fitting): the quantity shipped cannot be negative!"},
        {"a delivery edited below nothing",
         [&] {
             TboDeliveryOrder d;
             d.Load(first);
             d.EnsureEditing();
             d.SetQty(1, -6);
             d.Save();
         },
         "DO-00001: Order line 1 (Widget): the quantity shipped cannot be negative!"},
        {"a delivery of an item not on the order line",
         [] {
             TboDeliveryOrder d;
             d.NewFromOrder(7);
             d.tblLine.First();
             d.tblLine.Edit();
             d.tblLine.FieldByName("ItemId").setValue(int(Service));
             d.tblLine.Post();
             d.Save();
         },
         "new Delivery Order: Line not found in sales order"},
        {"a delivery moved to another order",
         [&] {
             TboDeliveryOrder d;
             d.Load(first);
             d.EnsureEditing();
             d.Table.FieldByName("SalesOrderId").setValue(8);
             d.Save();
         },
         "DO-00001: Change of 'Sales Order' value is not allowed!"},
        {"an order line ordered below what was shipped", [&] { editOrderLine(1, "Qty", 5.0); },
         "Sales order SO-7, line 1 (Widget): quantity shipped (6.00) is greater than "
         "quantity ordered (5.00)!"},
        {"a delivered order line given another item",
         [&] { editOrderLine(2, "ItemId", int(Stock)); },
         "SO-7: Some items have been shipped! Changing of item not allowed!"},
        {"a shipped order line", [&] { deleteOrderLine(1); },
         "Some items have been shipped!  Deletion not allowed!"},
        {"an order line a delivery names", [&] { deleteOrderLine(2); },
         "Line 2 is on delivery order DO-00001!  Deletion not allowed!"},
        {"the order",
         [] {
             TboSalesOrder o;
             o.Load(7);
             o.Delete();
         },
         "SO-7: Some items have been shipped!  Deletion not allowed!"},
    };
    const auto state = [&] {
        return order() + dump("select * from DeliveryOrderLine order by MasterId, LineNo_") +
               dump("select count(*) from DeliveryOrder");
    };
    const QString before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(messageOf(c.act), c.message);
        EXPECT_EQ(state(), before);
    }

    shipped.Load(first);
    shipped.Delete();
    TboSalesOrder o;
    o.Load(7);
    o.Delete();
    EXPECT_EQ(dump("select count(*) from SalesOrderLine"), "0\n");
}

// A line number is given once: after the order's last line is deleted, a
// new line does not take its number (a delivery line naming it would come
// to ship another item).
TEST_F(OrderDeliveryTest, LineNumbersAreNeverGivenTwice) {
    TboSalesOrder o;
    o.Load(7);
    o.EnsureEditing();
    o.tblLine.Last();
    o.Lines.DeleteCurrent();
    o.Save();
    o.Load(7);
    o.EnsureEditing();
    o.tblLine.Append();
    o.tblLine.FieldByName("ItemId").setValue(int(Service));
    o.tblLine.FieldByName("Qty").setValue(1.0);
    o.tblLine.Post();
    o.Save();
    EXPECT_EQ(dump("select LineNo_, Description, QtyShipped from SalesOrderLine where MasterId = 7 "
                   "order by LineNo_") +
                  dump("select LastLineNo from SalesOrder where Id = 7"),
              "1|Widget|0\n2|Fitting|0\n4|Repair|0\n4\n");
}

// A data file made before orders kept their last line number gets the
// column when it is opened, and numbering goes on from the lines there.
TEST_F(OrderDeliveryTest, ADataFileWithoutTheLineMarkGetsItOnOpening) {
    app_->CloseDataFile();
    {
        db::Database db;
        db.attach(file_, {}, {});
        for (const char* sql :
             {"alter table SalesOrder drop LastLineNo", "alter table DeliveryOrder drop LastLineNo"}) {
            db::Transaction tr(db);
            tr.start();
            db::exec(db, tr, sql);
            tr.commit();
        }
        db.detach();
    }
    app_->OpenDataFile(file_);
    TboSalesOrder o;
    o.Load(7);
    o.EnsureEditing();
    o.tblLine.Append();
    o.tblLine.FieldByName("ItemId").setValue(int(Service));
    o.tblLine.FieldByName("Qty").setValue(1.0);
    o.tblLine.Post();
    o.Save();
    EXPECT_EQ(dump("select max(LineNo_) from SalesOrderLine where MasterId = 7") +
                  dump("select LastLineNo from SalesOrder where Id = 7"),
              "4\n4\n");
}

// An edit of the order sets Shipped from its lines as the deliveries left
// them: more ordered reopens it, the ordered quantity again closes it.
TEST_F(OrderDeliveryTest, AnOrderEditKeepsShippedInStep) {
    execSql("update SalesOrderLine set QtyShipped = Qty where MasterId = 7 and Kind < 4");
    execSql("update SalesOrder set Shipped = 'T' where Id = 7");
    TboSalesOrder o;
    for (const auto& [qty, shipped] : {std::pair{4.0, "F|3\n"}, std::pair{3.0, "T|3\n"}}) {
        o.Load(7);
        o.EnsureEditing();
        o.tblLine.First();
        o.tblLine.Next();
        o.tblLine.Edit();
        o.tblLine.FieldByName("Qty").setValue(qty);
        o.tblLine.Post();
        o.Save();
        EXPECT_EQ(dump("select Shipped, LastLineNo from SalesOrder where Id = 7"), shipped);
    }
    EXPECT_EQ(order(), "1|10\n2|3\n3|\nT|3\n");
}

// A row the data file itself refuses (a status it does not know) is reported
// as the save of that document, and nothing is written.
TEST_F(OrderDeliveryTest, ADatabaseRefusalNamesTheDocument) {
    TboDeliveryOrder d;
    d.NewFromOrder(7);
    d.Table.FieldByName("Status").setValue(9);
    const QString message = messageOf([&] { d.Save(); });
    EXPECT_TRUE(message.startsWith("new Delivery Order: The data file refused the save: "))
        << message.toStdString();
    EXPECT_EQ(order(), "1|0\n2|0\n3|\nF|1\n");
    EXPECT_EQ(dump("select count(*) from DeliveryOrder"), "0\n");
}

// Two workstations deliver the last units of one order line at once: the
// one that waited sees what the other shipped and is refused; the line is
// never shipped beyond its quantity.
TEST_F(OrderDeliveryTest, TwoDeliveriesOfTheLastUnitsAtOnce) {
    execSql("update SalesOrderLine set QtyShipped = 8 where MasterId = 7 and LineNo_ = 1");
    std::atomic<bool> holding{false};
    QString failure;
    std::thread workstation([&] {
        try {
            TdmApp app(testsupport::binDir());
            dmApp = &app;
            app.OpenDataFile(file_);
            {
                THeldDelivery first;
                first.NewFromOrder(7);
                first.SetQty(2, 0);
                first.Hold.holding = &holding;
                first.Save();
            }
            app.CloseDataFile();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            holding = true;
        }
        dmApp = nullptr;
    });
    TboDeliveryOrder second;
    second.NewFromOrder(7); // read before the first one saved: two open
    second.SetQty(2, 0);
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const QString refusal = messageOf([&] { second.Save(); });
    workstation.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(refusal, "new Delivery Order: Sales order SO-7, line 1 (Widget): quantity shipped "
                       "(12.00) is greater than quantity ordered (10.00)!");
    EXPECT_EQ(order(), "1|10\n2|0\n3|\nF|1\n");
    EXPECT_EQ(dump("select count(*) from DeliveryOrder"), "1\n");
}

} // namespace

// Quantities settled on another document's lines, with a delivery declared
// here: it ships lines of a sales order, keeps the order lines' shipped
// quantities and the order's Shipped flag in step through the settlement
// part, and starts from the order's open lines through the conversion.

#include "TradeInvFixture.h"

#include "framework/CompositeBusinessObject.h"
#include "framework/Conversion.h"
#include "framework/Settlement.h"
#include "framework/TableSql.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace tradeinv;

// The order lines a delivery ships: QtyShipped against Qty, the order's
// Shipped flag set when every quantity line is shipped.
const TSettledRows& orderLines(int) {
    static const TSettledRows rows = [] {
        TSettledRows r;
        r.table = "SalesOrderLine";
        r.keys = {"MasterId", "LineNo_"};
        r.columns = {"QtyShipped"};
        r.limit = "Qty";
        r.money = false;
        r.returning = {"Description"};
        r.masterTable = "SalesOrder";
        r.masterClosedFlag = "Shipped";
        r.overLimit = [](const db::Row& row) {
            return QString("Sales order %1, line %2 (%3): quantity shipped (%4) is greater than "
                           "quantity ordered (%5)!")
                .arg(row.value(u"MasterRef").toString())
                .arg(row.value(u"Line").toInt())
                .arg(row.value(u"Description").toString().trimmed())
                .arg(row.value(u"QtyShipped").toDouble(), 0, 'f', 2)
                .arg(row.value(u"Qty").toDouble(), 0, 'f', 2);
        };
        return r;
    }();
    return rows;
}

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

class TboTestDelivery : public TCompositeBusinessObject {
public:
    TboTestDelivery()
        : TCompositeBusinessObject(QStringLiteral("TboDeliveryOrder")),
          settlement_(*this, orderLines), Hold(*this),
          header_(TableSql::ForRecord("DeliveryOrder", {"Id", "Version", "Ref", "CreationDate",
                                                        "LastModifiedDate", "Date_", "CustAcctId",
                                                        "SalesOrderId"})),
          lines_(TableSql::ForLines("DeliveryOrderLine", {"MasterId", "LineNo_", "Version", "Pos",
                                                          "OrderLineNo_", "ItemId", "Description",
                                                          "Qty"})) {
        Table.AddField(FieldDef("Ref", FieldType::String, 20));
        for (const char* f : {"CreationDate", "LastModifiedDate", "Date_"})
            Table.AddField(FieldDef(f, FieldType::DateTime));
        for (const char* f : {"CustAcctId", "SalesOrderId"})
            Table.AddField(FieldDef(f, FieldType::Integer));
        for (const char* f : {"MasterId", "ItemId"})
            tblLine.AddField(FieldDef(f, FieldType::Integer));
        for (const char* f : {"LineNo_", "Pos", "OrderLineNo_", "OldOrderLineNo_"})
            tblLine.AddField(FieldDef(f, FieldType::SmallInt));
        tblLine.AddField(FieldDef("Description", FieldType::String, 80));
        for (const char* f : {"Qty", "OldQty"})
            tblLine.AddField(FieldDef(f, FieldType::Float));
        Lines.NumberLines = true;
        Lines.RenumberPositions = true;
        SetDated(true);
        SetAutoRef(true);
        OpenBuffers();
    }

    TSettlement settlement_;
    THold Hold;

    // A new delivery of everything still open on the order.
    int NewFromOrder(int orderId) {
        StartAppend();
        Table.FieldByName("Date_").setValue(QDate(2026, 4, 2).startOfDay());
        Table.FieldByName("CustAcctId").setValue(1);
        return ConvertOpenLines(*this, orderLines(0), orderId,
                                {{"ItemId", "Description"}, "Qty", "OrderLineNo_", "SalesOrderId"});
    }
    void SetQty(int orderLine, double qty) {
        for (tblLine.First(); !tblLine.Eof(); tblLine.Next())
            if (tblLine.FieldByName("OrderLineNo_").asInteger() == orderLine) {
                tblLine.Edit();
                tblLine.FieldByName("Qty").setValue(qty);
                tblLine.Post();
                return;
            }
    }

protected:
    void BuildPosting() override { settlement_.SettleLines(Lines, take()); }
    void BuildDeletion() override { settlement_.ReleaseLines(Lines, take()); }
    void LoadRecord(int id) override { LoadWithLines(header_, lines_, id); }
    void DoPost() override { PostWithLines(header_, lines_); }
    void DeleteRecord() override { DeleteWithLines(header_, lines_); }

private:
    TSettlement::TakeOf take() {
        return [this](DataSet& line, bool stored) -> std::optional<TSettledTake> {
            const QString old = stored ? "Old" : "";
            return TSettledTake{0, Table.FieldByName("SalesOrderId").asInteger(),
                                line.FieldByName(old + "OrderLineNo_").asInteger(),
                                {Money::fromDouble(line.FieldByName(old + "Qty").asFloat())}};
        };
    }

    TableSql header_, lines_;
};

class OrderDeliveryTest : public TradeInvTest {
protected:
    // Order 7 (SO-7): line 1 ten of the stock item, line 2 three of the
    // service, line 3 a text line.
    void SetUp() override {
        TradeInvTest::SetUp();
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
    TboTestDelivery d;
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

    TboTestDelivery rest;
    EXPECT_EQ(rest.NewFromOrder(7), 2);
    rest.Save();
    const int second = rest.Table.FieldByName("Id").asInteger();
    EXPECT_EQ(order(), "1|10\n2|3\n3|\nT|1\n");
    EXPECT_EQ(TboTestDelivery().NewFromOrder(7), 0);

    d.Load(first); // one more than ordered
    d.EnsureEditing();
    d.SetQty(1, 5);
    const QString before = order() + dump("select * from DeliveryOrderLine order by MasterId, LineNo_");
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

// A row the data file itself refuses (a delivery of no order) is reported
// as the save of that document, and nothing is written.
TEST_F(OrderDeliveryTest, ADatabaseRefusalNamesTheDocument) {
    TboTestDelivery d;
    d.NewFromOrder(7);
    d.Table.FieldByName("SalesOrderId").setValue(QVariant());
    const QString message = messageOf([&] { d.Save(); });
    EXPECT_TRUE(message.startsWith("new DeliveryOrder: The data file refused the save: "))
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
                TboTestDelivery first;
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
    TboTestDelivery second;
    second.NewFromOrder(7); // read before the first one saved: two open
    second.SetQty(2, 0);
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const QString refusal = messageOf([&] { second.Save(); });
    workstation.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(refusal, "new DeliveryOrder: Sales order SO-7, line 1 (Widget): quantity shipped "
                       "(12.00) is greater than quantity ordered (10.00)!");
    EXPECT_EQ(order(), "1|10\n2|0\n3|\nF|1\n");
    EXPECT_EQ(dump("select count(*) from DeliveryOrder"), "1\n");
}

} // namespace

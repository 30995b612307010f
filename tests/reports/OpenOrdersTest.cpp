// The open-orders report over orders built and converted through their
// business objects: partial deliveries and partial bills, a line billed
// straight from its order, a line delivered in full but not billed, goods
// received beyond the order, and orders closed by their last bill; then the
// filters by side, party and order date.

#include "TradeInvFixture.h"

#include "orders/DeliveryOrderBO.h"
#include "orders/GRNBO.h"
#include "orders/OrderConversion.h"
#include "orders/PurcOrderBO.h"
#include "orders/SalesOrderBO.h"
#include "reports/dmOpenOrders.h"

namespace {

using namespace tradeinv;

const QDate kBillDate(2026, 3, 20);

class OpenOrdersTest : public TradeInvTest {
protected:
    void SetUp() override {
        TradeInvTest::SetUp();
        post(*purc_, {{Stock, 40, 2.5}}, "P-1"); // widgets on hand to sell
        addCustomer(2, 10000);                   // "Beta"
        dmApp->RefreshSharedTables();
    }

    // An order of lines (item, quantity, price) for `party`, dated `date`.
    template <typename Order>
    int order(Order& doc, const char* ref, int party, QDate date, const std::vector<L>& lines) {
        if constexpr (std::is_same_v<Order, TboSalesOrder>) {
            doc.SkipStockCheck = true;
            doc.SkipCreditCheck = true;
        }
        doc.StartAppend();
        doc.Table.FieldByName("Date_").setValue(date);
        doc.Table.FieldByName(doc.Table.FindField("CustAcctId") ? "CustAcctId" : "VendAcctId")
            .setValue(party);
        doc.Table.FieldByName("TaxId").setValue(int(Vat));
        doc.Table.FieldByName("Ref").setValue(ref);
        for (const L& l : lines) {
            doc.tblLine.Append();
            doc.tblLine.FieldByName("ItemId").setValue(l.item);
            doc.tblLine.FieldByName("Qty").setValue(l.qty);
            if (l.price)
                doc.tblLine.FieldByName("UnitPrice").setValue(*l.price);
            doc.tblLine.Post();
        }
        doc.Save();
        return doc.Table.FieldByName("Id").asInteger();
    }
    // A delivery order or goods received note of the order: the quantities
    // by order line number, the other lines left at nothing.
    template <typename Note>
    int note(int orderId, const char* ref, std::initializer_list<std::pair<int, double>> qty) {
        Note n;
        n.NewFromOrder(orderId);
        if (ref)
            n.Table.FieldByName("Ref").setValue(ref);
        for (n.tblLine.First(); !n.tblLine.Eof(); n.tblLine.Next()) {
            n.tblLine.Edit();
            n.tblLine.FieldByName("Qty").setValue(0.0);
            n.tblLine.Post();
        }
        for (const auto& [line, q] : qty)
            n.SetQty(line, q);
        n.Save();
        return n.Table.FieldByName("Id").asInteger();
    }
    int convert(int kind, int id, int target, const char* ref = "",
                std::map<int, double> quantities = {}) {
        return ConvertDocument({kind, id, target, QString::fromLatin1(ref), kBillDate, quantities});
    }

    // The books of the tests: see the expectations below.
    void makeOrders() {
        TboSalesOrder a, b, c;
        const int soA = order(a, "SO-A", 1, QDate(2026, 3, 12),
                              {{Stock, 10, 10.0}, {Service, 3, 50.0}, {Refund, 1, 15.0}});
        const int doA = note<TboDeliveryOrder>(soA, nullptr, {{1, 6}});
        convert(SourceKind::DeliveryOrder, doA, SourceKind::SalesInvoice);
        convert(SourceKind::SalesOrder, soA, SourceKind::SalesInvoice, "", {{2, 1.0}});

        const int soB = order(b, "SO-B", 2, QDate(2026, 3, 15), {{Stock, 2.5, 10.0}});
        note<TboDeliveryOrder>(soB, nullptr, {{1, 2.5}});

        const int soC = order(c, "SO-C", 1, QDate(2026, 3, 11), {{Stock, 1, 10.0}});
        convert(SourceKind::SalesOrder, soC, SourceKind::SalesInvoice);

        TboPurcOrder po;
        const int poId =
            order(po, "PO-1", 1, QDate(2026, 3, 14), {{Stock, 10, 2.5}, {Service, 2, 20.0}});
        const int grn = note<TboGRN>(poId, "G-1", {{1, 12}});
        convert(SourceKind::GoodsReceivedNote, grn, SourceKind::PurchaseInvoice, "B-1");
    }

    QString csv(TdmOpenOrders::TFilter filter) {
        TdmOpenOrders report;
        report.Run(filter);
        return ReportDataToCsv(report.ToReportData());
    }
};

// What is left of each order line: ordered less invoiced, beside what was
// delivered. Charges (the refund line), lines billed in full (SO-C closed
// by its bill, the widgets received and billed beyond the order) are not
// open; the widgets of SO-B, delivered but unbilled, are.
TEST_F(OpenOrdersTest, ListsWhatIsOrderedAndNotYetBilled) {
    makeOrders();
    EXPECT_EQ(csv({}),
              "side,partyId,partyName,orderId,orderRef,date,lineNo,itemId,item,description,"
              "ordered,delivered,invoiced,open\r\n"
              "sales,1,Acme,1,SO-A,2026-03-12,1,1,Widget,Widget,10.00,6.00,6.00,4.00\r\n"
              "sales,1,Acme,1,SO-A,2026-03-12,2,2,Repair,Repair,3.00,0.00,1.00,2.00\r\n"
              "sales,2,Beta,2,SO-B,2026-03-15,1,1,Widget,Widget,2.50,2.50,0.00,2.50\r\n"
              "purchase,1,Supplier,1,PO-1,2026-03-14,2,2,Repair,Repair,2.00,0.00,0.00,2.00\r\n");

    // The screen rows: side and party rows above the lines, each line row
    // naming its line for the drill-down to the order.
    TdmOpenOrders report;
    report.Run({});
    QVector<int> lineOfRow;
    const TReportTable t = report.ToReportTable(&lineOfRow);
    QStringList shown;
    for (int r = 0; r < t.Rows.size(); ++r)
        shown << t.Rows[r].Cells[0].Text + u'|' + QString::number(lineOfRow[r]);
    EXPECT_EQ(shown.join(u' '), "Order|-1 Sales Orders|-1 Acme|-1 SO-A|0 SO-A|1 Beta|-1 SO-B|2 "
                                "Purchase Orders|-1 Supplier|-1 PO-1|3");
    EXPECT_EQ(report.Lines()[3].SourceKind, SourceKind::PurchaseOrder);
    EXPECT_EQ(report.Lines()[3].OrderId, 1);
}

// The side, the party and the order date choose the lines; one party needs
// one side; an order closed by hand leaves the report.
TEST_F(OpenOrdersTest, FiltersBySidePartyAndOrderDate) {
    makeOrders();
    using S = TdmOpenOrders::TSide;
    const auto refs = [&](TdmOpenOrders::TFilter f) {
        TdmOpenOrders report;
        report.Run(f);
        QStringList out;
        for (const auto& l : report.Lines())
            out << l.OrderRef + u'/' + QString::number(l.LineNo);
        return out.join(u' ');
    };
    const struct {
        TdmOpenOrders::TFilter filter;
        const char* expected;
    } cases[] = {
        {{S::Sales, 0, {}}, "SO-A/1 SO-A/2 SO-B/1"},
        {{S::Purchase, 0, {}}, "PO-1/2"},
        {{S::Sales, 2, {}}, "SO-B/1"},
        {{S::Purchase, 2, {}}, ""},
        {{S::Both, 0, QDate(2026, 3, 14)}, "SO-A/1 SO-A/2 PO-1/2"},
        {{S::Both, 0, QDate(2026, 3, 11)}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refs(c.filter), c.expected) << int(c.filter.Side) << " " << c.filter.PartyId;

    EXPECT_EQ(messageOf([&] {
                  refs({S::Both, 1, {}});
              }),
              "Choose sales or purchase orders for one customer or vendor!");
    execSql("update SalesOrder set IsClosed = 'T' where Ref = 'SO-B'");
    EXPECT_EQ(refs({S::Sales, 0, {}}), "SO-A/1 SO-A/2");
    EXPECT_EQ(csv({S::Sales, 2, QDate(2026, 3, 31)}).section("\r\n", 0, 0),
              "side,partyId,partyName,orderId,orderRef,date,lineNo,itemId,item,description,"
              "ordered,delivered,invoiced,open");
}

} // namespace

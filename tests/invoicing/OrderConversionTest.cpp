// Quotations, orders and their notes converted into the next document: the
// fields and lines taken, the order lines' invoiced quantities and the
// sources' closed flags kept in step by the invoices' saves and deletes,
// charges and deposits billed once, and every refusal writing nothing.

#include "TradeInvFixture.h"

#include "orders/DeliveryOrderBO.h"
#include "orders/GRNBO.h"
#include "orders/OrderConversion.h"
#include "orders/PurcOrderBO.h"
#include "orders/QuoteBO.h"
#include "orders/SalesOrderBO.h"

namespace {

using namespace tradeinv;

const QDate kDate(2026, 3, 20);

QString rows(const QString& sql) {
    return testsupport::dumpRows(sql);
}

class OrderConversionTest : public TradeInvTest {
protected:
    void SetUp() override {
        TradeInvTest::SetUp();
        post(*purc_, {{Stock, 20, 2.5}}, "P-1"); // widgets on hand to sell
    }

    // A priced document of lines (item, quantity, price) for party 1.
    template <typename Doc>
    int priced(Doc& doc, const char* ref, const std::vector<L>& lines) {
        doc.StartAppend();
        doc.Table.FieldByName("Date_").setValue(QDate(2026, 3, 12));
        doc.Table.FieldByName(doc.Table.FindField("CustAcctId") ? "CustAcctId" : "VendAcctId")
            .setValue(1);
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
    int convert(int kind, int id, int target, const char* ref = "",
                std::map<int, double> quantities = {}) {
        return ConvertDocument({kind, id, target, QString::fromLatin1(ref), kDate, quantities});
    }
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
    QString invoiceLines(const char* table, int id) {
        return rows(QStringLiteral("select Kind, ItemId, Qty, Amount, OrderLineNo_ from %1Line "
                                   "where MasterId = %2 order by Pos")
                        .arg(QLatin1String(table))
                        .arg(id));
    }
    QString orderLines(const char* table, int id) {
        return rows(QStringLiteral("select LineNo_, QtyInvoiced from %1Line where MasterId = %2 "
                                   "order by LineNo_")
                        .arg(QLatin1String(table))
                        .arg(id));
    }
    QString closed(const char* table, int id) {
        return rows(QStringLiteral("select IsClosed from %1 where Id = %2").arg(QLatin1String(table)).arg(id));
    }
};

// A quotation becomes an order; two partial deliveries become two invoices:
// each bills what its delivery shipped, the freight and the deposit go on
// the first only, the tax is that of the invoice's own lines, and the order
// closes when everything is billed. Deleting the second invoice reopens the
// order and its delivery.
TEST_F(OrderConversionTest, QuotationToOrderToDeliveriesToInvoices) {
    TboQuote quote;
    const int q = priced(quote, "Q-1", {{Stock, 10, 10.0}, {Service, 3, 50.0}, {Refund, 1, 15.0}});
    const int so = convert(SourceKind::SalesQuotation, q, SourceKind::SalesOrder, "SO-1");
    EXPECT_EQ(closed("Quote", q), "T\n");
    EXPECT_EQ(rows(QStringLiteral("select Ref, OurRef, SourceKind, SourceId - %1, IsClosed, "
                                  "Total from SalesOrder where Id = %2")
                       .arg(q)
                       .arg(so)),
              "SO-1|Q-1|13|0|F|290.0000\n");
    EXPECT_EQ(messageOf([&] { convert(SourceKind::SalesQuotation, q, SourceKind::SalesOrder); }),
              "Quotation Q-1 is closed: it has been converted already or was closed by hand!");
    execSql(QStringLiteral("update SalesOrder set Deposit = 20 where Id = %1").arg(so));

    const int d1 = note<TboDeliveryOrder>(so, nullptr, {{1, 6}});
    // Two workstations convert the same delivery: the second finds it closed.
    TboSalesInv other;
    FillConversion(other, {SourceKind::DeliveryOrder, d1, SourceKind::SalesInvoice, "", kDate, {}});
    const int i1 = convert(SourceKind::DeliveryOrder, d1, SourceKind::SalesInvoice);
    const QString before = rows("select count(*) from SalesInv") + orderLines("SalesOrder", so);
    EXPECT_NE(messageOf([&] { other.Save(); }).indexOf("is closed: it has been converted"), -1);
    EXPECT_EQ(rows("select count(*) from SalesInv") + orderLines("SalesOrder", so), before);

    EXPECT_EQ(invoiceLines("SalesInv", i1), "2|1|6|60.0000|1\n0|2|0|0.0000|2\n7|3|1|15.0000|3\n");
    EXPECT_EQ(rows(QStringLiteral("select Tax, Total, Deposit, SourceKind from SalesInv where Id = %1")
                       .arg(i1)),
              "6.0000|81.0000|20.0000|14\n");
    EXPECT_EQ(orderLines("SalesOrder", so), "1|6\n2|0\n3|1\n");
    EXPECT_EQ(closed("DeliveryOrder", d1) + closed("SalesOrder", so), "T\nF\n");

    const int d2 = note<TboDeliveryOrder>(so, nullptr, {{1, 4}, {2, 3}});
    const int i2 = convert(SourceKind::DeliveryOrder, d2, SourceKind::SalesInvoice);
    EXPECT_EQ(invoiceLines("SalesInv", i2), "2|1|4|40.0000|1\n0|2|3|150.0000|2\n");
    EXPECT_EQ(rows(QStringLiteral("select Tax, Total, Deposit from SalesInv where Id = %1").arg(i2)),
              "19.0000|209.0000|0.0000\n");
    EXPECT_EQ(orderLines("SalesOrder", so), "1|10\n2|3\n3|1\n");
    EXPECT_EQ(closed("SalesOrder", so), "T\n");
    // The freight line is billed, never shipped: the deliveries took the
    // quantity lines only, and the order counts as shipped.
    EXPECT_EQ(rows("select count(*) from DeliveryOrderLine where ItemId = 3"), "0\n");
    EXPECT_EQ(rows(QStringLiteral("select Shipped from SalesOrder where Id = %1").arg(so)), "T\n");

    struct Refusal {
        const char* what;
        std::function<void()> act;
        QString message;
    };
    const Refusal refusals[] = {
        {"a converted delivery converted again",
         [&] { convert(SourceKind::DeliveryOrder, d1, SourceKind::SalesInvoice); },
         "Delivery Order DO-00001 is closed: it has been converted already or was closed by "
         "hand!"},
        {"a converted delivery deleted",
         [&] {
             TboDeliveryOrder d;
             d.Load(d1);
             d.Delete();
         },
         "Delivery Order DO-00001 has been converted to invoice INV-00001!  Deletion not "
         "allowed!"},
        {"the billed order converted", [&] { convert(SourceKind::SalesOrder, so, SourceKind::SalesInvoice); },
         "Sales Order SO-1 is closed: it has been converted already or was closed by hand!"},
        {"the billed order deleted",
         [&] {
             TboSalesOrder o;
             o.Load(so);
             o.Delete();
         },
         "SO-1: Some items have been shipped!  Deletion not allowed!"},
    };
    const auto state = [&] {
        return rows("select Id, Version, IsClosed from DeliveryOrder order by Id") +
               rows("select Id, Version, IsClosed from SalesOrder") + orderLines("SalesOrder", so) +
               rows("select count(*) from SalesInv");
    };
    for (const Refusal& r : refusals) {
        const QString was = state();
        EXPECT_EQ(messageOf(r.act), r.message) << r.what;
        EXPECT_EQ(state(), was) << r.what;
    }

    sales_->Load(i2);
    sales_->Delete();
    EXPECT_EQ(orderLines("SalesOrder", so), "1|6\n2|0\n3|1\n");
    EXPECT_EQ(closed("SalesOrder", so) + closed("DeliveryOrder", d2), "F\nF\n");
    allVerifiersClean();
}

// An order billed straight, part now and the rest later: the quantities
// asked for, then only what is left; the charge once.
TEST_F(OrderConversionTest, OrderBilledInParts) {
    TboSalesOrder order;
    order.SkipStockCheck = true;
    const int so = priced(order, "SO-2", {{Stock, 10, 10.0}, {Service, 3, 50.0}, {Refund, 1, 15.0}});
    const int first = convert(SourceKind::SalesOrder, so, SourceKind::SalesInvoice, "", {{1, 4.0}});
    EXPECT_EQ(invoiceLines("SalesInv", first), "2|1|4|40.0000|1\n0|2|0|0.0000|2\n7|3|1|15.0000|3\n");
    EXPECT_EQ(closed("SalesOrder", so), "F\n");
    const int rest = convert(SourceKind::SalesOrder, so, SourceKind::SalesInvoice);
    EXPECT_EQ(invoiceLines("SalesInv", rest), "2|1|6|60.0000|1\n0|2|3|150.0000|2\n");
    EXPECT_EQ(orderLines("SalesOrder", so), "1|10\n2|3\n3|1\n");
    EXPECT_EQ(closed("SalesOrder", so), "T\n");

    // An invoice edited to bill more than was ordered is refused whole.
    sales_->Load(rest);
    sales_->EnsureEditing();
    sales_->tblLine.First();
    sales_->tblLine.Edit();
    sales_->tblLine.FieldByName("Qty").setValue(7.0);
    sales_->tblLine.Post();
    const QString was = orderLines("SalesOrder", so) + rows("select Id, Version from SalesInv");
    EXPECT_EQ(messageOf([&] { sales_->Save(); }),
              "INV-00002: Sales order SO-2, line 1 (Widget): quantity invoiced (11.00) is greater "
              "than quantity ordered (10.00)!");
    EXPECT_EQ(orderLines("SalesOrder", so) + rows("select Id, Version from SalesInv"), was);

    // What an invoice bills of a line keeps the line.
    TboSalesOrder edit;
    edit.Load(so);
    edit.EnsureEditing();
    edit.tblLine.Last();
    EXPECT_EQ(messageOf([&] { edit.Lines.DeleteCurrent(); }),
              "Some items have been invoiced!  Deletion not allowed!");
    allVerifiersClean();
}

// The purchase side: goods received beyond the order are taken in and
// billed; the order then bills only what no note billed, and closes.
// A conversion refused by the bill's own checks writes nothing.
TEST_F(OrderConversionTest, PurchaseOrderReceivedAndBilledOnce) {
    TboPurcOrder order;
    const int po = priced(order, "PO-1", {{Stock, 10, 2.5}, {Service, 2, 20.0}});
    const int grn = note<TboGRN>(po, "G-1", {{1, 12}});
    EXPECT_EQ(rows(QStringLiteral("select QtyReceived from PurcOrderLine where MasterId = %1 "
                                  "order by LineNo_")
                       .arg(po)) +
                  rows(QStringLiteral("select Received from PurcOrder where Id = %1").arg(po)),
              "12\n0\nF\n");

    const QString was = rows("select count(*) from PurcInv") + closed("GRN", grn);
    EXPECT_EQ(messageOf([&] { convert(SourceKind::GoodsReceivedNote, grn, SourceKind::PurchaseInvoice); }),
              "new Purchase Invoice: Invoice No field is required!");
    EXPECT_EQ(rows("select count(*) from PurcInv") + closed("GRN", grn), was);

    const int bill = convert(SourceKind::GoodsReceivedNote, grn, SourceKind::PurchaseInvoice, "B-1");
    EXPECT_EQ(invoiceLines("PurcInv", bill), "2|1|12|30.0000|1\n0|2|0|0.0000|2\n");
    EXPECT_EQ(rows(QStringLiteral("select OurRef, Tax from PurcInv where Id = %1").arg(bill)),
              "G-1|3.0000\n");
    const int rest = convert(SourceKind::PurchaseOrder, po, SourceKind::PurchaseInvoice, "B-2");
    EXPECT_EQ(invoiceLines("PurcInv", rest), "2|1|0|0.0000|1\n0|2|2|40.0000|2\n");
    EXPECT_EQ(orderLines("PurcOrder", po) + closed("PurcOrder", po) + closed("GRN", grn),
              "1|12\n2|2\nT\nT\n");
    EXPECT_EQ(messageOf([&] { convert(SourceKind::PurchaseOrder, po, SourceKind::PurchaseInvoice, "B-3"); }),
              "Purchase Order PO-1 is closed: it has been converted already or was closed by "
              "hand!");
    allVerifiersClean();
}

} // namespace

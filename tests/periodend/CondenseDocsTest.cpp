// Condensing real documents: an open invoice stays open with its figures, an
// invoice a later receipt paid stays so that the receipt can still be edited
// and deleted, the stock goes on being sold at its cost, and every check of
// the file is clean after each step.
#include "TradeInvFixture.h"

#include "invoicing/CashDocBO.h"
#include "orders/OrderConversion.h"
#include "orders/SalesOrderBO.h"
#include "periodend/dmCondense.h"

namespace {

using namespace tradeinv;

class CondenseDocsTest : public TradeInvTest {
protected:
    void SetUp() override {
        TradeInvTest::SetUp();
        execSql("update Preference set RetainedEarningsAcctId = 17 where Id = 1");
        dmApp->RefreshSharedTables();
        receipt_ = std::make_unique<TboCashReceipt>();
    }
    void TearDown() override {
        receipt_.reset();
        TradeInvTest::TearDown();
    }
    int postOn(TboItemDoc& inv, QDate date, const std::vector<L>& lines,
               const char* ref = nullptr) {
        start(inv, lines, ref);
        inv.Table.FieldByName("Date_").setValue(date.startOfDay());
        inv.Save();
        return inv.Table.FieldByName("Id").asInteger();
    }
    QString parties() {
        return dump("select Id, Balance from CustAcct order by Id") +
               dump("select Id, Balance from VendAcct order by Id") +
               dump("select Id, QtyOnHand, Balance from ItemAcct order by Id") +
               dump("select Id, Balance from GLAcct order by Id");
    }
    std::unique_ptr<TboCashReceipt> receipt_;
};

TEST_F(CondenseDocsTest, OpenAndLaterSettledInvoicesOutliveTheCondense) {
    postOn(*purc_, {2026, 2, 1}, {{Stock, 10, 2.5}}, "P-1");
    const int open = postOn(*sales_, {2026, 2, 10}, {{Service, 1, 100.0}}); // 110.00
    const int paid = postOn(*sales_, {2026, 2, 12}, {{Stock, 4}});          // 44.00
    receipt_->StartAppend();
    receipt_->Table.FieldByName("Date_").setValue(QDate(2026, 3, 5).startOfDay());
    receipt_->Table.FieldByName("CustAcctId").setValue(1);
    receipt_->Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(44)));
    receipt_->ApplyInFull(SourceKind::SalesInvoice, paid);
    receipt_->Table.FieldByName("Amount").setValue(receipt_->Table.FieldByName("Payment").value());
    receipt_->Save();
    const int rid = receipt_->Table.FieldByName("Id").asInteger();
    allVerifiersClean();
    const QString before = parties();
    const QString openBefore = dump(qPrintable(
        QString("select Total, AmountPaid, IsClosed, DueDate from SalesInv where Id = %1")
            .arg(open)));

    const auto r = TdmCondense().RunCondense("", "", {2026, 2, 28});
    EXPECT_EQ(r.CarriedForward, 3); // the purchase invoice is open too
    EXPECT_EQ(parties(), before);
    allVerifiersClean();
    EXPECT_EQ(dump(qPrintable(
                  QString("select Total, AmountPaid, IsClosed, DueDate from SalesInv where Id = %1")
                      .arg(open))),
              openBefore);
    EXPECT_EQ(dump("select Id, Kind from SalesInv order by Id"),
              QString("%1|1\n%2|1\n").arg(open).arg(paid));

    // The receipt after the date: lowered, then deleted; the invoice it paid
    // reopens each time.
    receipt_->Load(rid);
    receipt_->EnsureEditing();
    receipt_->tblLine.First();
    receipt_->tblLine.Edit();
    receipt_->tblLine.FieldByName("Payment").setValue(QVariant::fromValue(Money::fromDouble(20)));
    receipt_->tblLine.Post();
    receipt_->Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(20)));
    receipt_->Save();
    EXPECT_EQ(dump(qPrintable(
                  QString("select AmountPaid, IsClosed from SalesInv where Id = %1").arg(paid))),
              "20.0000|F\n");
    receipt_->Load(rid);
    receipt_->Delete();
    EXPECT_EQ(dump(qPrintable(
                  QString("select AmountPaid, IsClosed from SalesInv where Id = %1").arg(paid))),
              "0.0000|F\n");
    EXPECT_EQ(custBalance(1), "154.00");
    // The stock left (6 at 2.50) sells on as before.
    postOn(*sales_, {2026, 3, 10}, {{Stock, 6}});
    EXPECT_EQ(dump("select QtyOnHand, Balance from ItemAcct where Id = 1"), "0|0.0000\n");
    allVerifiersClean();
}

// A receipt of 72.00 paying 10.00 of an invoice that stays open and the
// whole of one of 22.00, leaving 40.00 unapplied: it stays with what it
// applied to the open invoice and its unapplied money (the customer's credit
// in statements, as before), without the application to the closed invoice,
// which goes; it can no longer be changed, and the invoice is settled on.
TEST_F(CondenseDocsTest, AnUnappliedReceiptStaysTheCustomersCredit) {
    const int open = postOn(*sales_, {2026, 2, 10}, {{Service, 1, 100.0}});     // 110.00
    const int closed = postOn(*sales_, {2026, 2, 11}, {{Service, 0.2, 100.0}}); // 22.00
    receipt_->StartAppend();
    receipt_->Table.FieldByName("Date_").setValue(QDate(2026, 2, 20).startOfDay());
    receipt_->Table.FieldByName("CustAcctId").setValue(1);
    receipt_->ApplyInFull(SourceKind::SalesInvoice, closed);
    receipt_->ApplyInFull(SourceKind::SalesInvoice, open);
    receipt_->tblLine.Last();
    receipt_->tblLine.Edit();
    receipt_->tblLine.FieldByName("Payment").setValue(QVariant::fromValue(Money::fromDouble(10)));
    receipt_->tblLine.Post();
    receipt_->Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(72)));
    testsupport::ScriptedPrompt prompt;
    prompt.answers = {UserPrompt::Yes, UserPrompt::Yes};
    receipt_->Save();
    const int rid = receipt_->Table.FieldByName("Id").asInteger();
    allVerifiersClean();
    const QString before = parties();

    const auto r = TdmCondense().RunCondense("", "", {2026, 2, 28});
    EXPECT_EQ(r.CarriedForward, 2); // the open invoice and the receipt
    EXPECT_EQ(parties(), before);
    EXPECT_EQ(dump("select Kind, Amount, Payment, Amount - Payment, TransId from CashReceipt"),
              "0|50.0000|10.0000|40.0000|\n");
    EXPECT_EQ(dump("select SourceId, Payment from CashReceiptLine"),
              QString("%1|10.0000\n").arg(open));
    EXPECT_EQ(dump("select Id, Kind, Total, AmountPaid, IsClosed from SalesInv"),
              QString("%1|1|110.0000|10.0000|F\n").arg(open));
    EXPECT_EQ(dump("select count(*) from CreditMemo"), "0\n");
    allVerifiersClean();

    const char* refusal =
        "This document was carried forward by condensing data and cannot be changed or deleted!";
    receipt_->Load(rid);
    receipt_->EnsureEditing();
    receipt_->Table.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromDouble(80)));
    EXPECT_TRUE(messageOf([&] { receipt_->Save(); }).endsWith(refusal));
    receipt_->Load(rid);
    EXPECT_TRUE(messageOf([&] { receipt_->Delete(); }).endsWith(refusal));
    EXPECT_EQ(parties(), before);

    // A later receipt pays the rest of the invoice.
    TboCashReceipt later;
    later.StartAppend();
    later.Table.FieldByName("Date_").setValue(QDate(2026, 3, 5).startOfDay());
    later.Table.FieldByName("CustAcctId").setValue(1);
    later.ApplyInFull(SourceKind::SalesInvoice, open);
    later.Table.FieldByName("Amount").setValue(later.Table.FieldByName("Payment").value());
    later.Save();
    EXPECT_EQ(dump("select AmountPaid, IsClosed from SalesInv"), "110.0000|T\n");
    allVerifiersClean();
}

// An order billed before the condense date is removed with it; an invoice
// after the date that billed part of it stays, forgets the order, and can
// still be edited and deleted.
TEST_F(CondenseDocsTest, AnInvoiceAfterTheDateForgetsItsRemovedOrder) {
    TboSalesOrder order;
    order.StartAppend();
    order.Table.FieldByName("Date_").setValue(QDate(2026, 2, 2).startOfDay());
    order.Table.FieldByName("CustAcctId").setValue(1);
    order.tblLine.Append();
    order.tblLine.FieldByName("ItemId").setValue(int(Service));
    order.tblLine.FieldByName("Qty").setValue(3.0);
    order.tblLine.Post();
    order.Save();
    const int so = order.Table.FieldByName("Id").asInteger();
    ConvertDocument({SourceKind::SalesOrder, so, SourceKind::SalesInvoice, {}, {2026, 2, 5}, {{1, 1.0}}});
    const int later = ConvertDocument(
        {SourceKind::SalesOrder, so, SourceKind::SalesInvoice, {}, {2026, 3, 5}, {}});
    EXPECT_EQ(dump("select IsClosed from SalesOrder"), "T\n");

    TdmCondense().RunCondense("", "", {2026, 2, 28});
    EXPECT_EQ(dump("select count(*) from SalesOrder"), "0\n");
    EXPECT_EQ(dump("select Qty, OrderId, OrderLineNo_ from SalesInvLine"), "2||\n");
    sales_->Load(later);
    sales_->EnsureEditing();
    sales_->tblLine.First();
    sales_->tblLine.Edit();
    sales_->tblLine.FieldByName("Qty").setValue(1.0);
    sales_->tblLine.Post();
    sales_->Save();
    sales_->Load(later);
    sales_->Delete();
    allVerifiersClean();
}

} // namespace

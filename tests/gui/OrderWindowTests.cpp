// The order windows driven as a user would: a quotation typed and turned
// into an order, shipped in part by a delivery order and billed from it;
// an order billed in part through the quantities chosen in the "Convert"
// dialog; the question before a note is made from a modified order; a
// deposit taken on an order.
#include "DataFileFixture.h"
#include "KeyInput.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"

#include "core/dmLookup.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "invoicing/Registration.h"
#include "invoicing/windows/Registration.h"
#include "invoicing/windows/TradeInvWindow.h"
#include "orders/OrderNoteBO.h"
#include "orders/PurcOrderBO.h"
#include "orders/Registration.h"
#include "orders/SalesOrderBO.h"
#include "orders/windows/ConvertDialog.h"
#include "orders/windows/DepositDialog.h"
#include "orders/windows/NoteWindows.h"
#include "orders/windows/OrderWindows.h"
#include "orders/windows/Registration.h"

#include <QAction>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

namespace {

enum { Repair = 2, Design = 3 };

class OrderWindows : public WindowTest<testsupport::DataFileTest> {
protected:
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterInvoicing(context);
        RegisterOrderFamilies(&context);
        RegisterInvoicingWindows(windows);
        RegisterOrderWindows(windows);
    }
    void SetUp() override {
        WindowTest::SetUp();
        dmLookup = &lookup_;
        execSql("insert into CustAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxId, TaxAfterDisc, IsActive) "
                "values (1, 1, 'Acme', 'Acme Ltd', 13, 0, 10000, 2, 10, 'F', 'T')");
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
                "CostPrice, SalesAcctId, PurcAcctId, IsActive) "
                "values (2, 1, 0, 'Repair', 'Repair work', 'T', 50, 20, 19, 27, 'T')");
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
                "CostPrice, SalesAcctId, PurcAcctId, IsActive) "
                "values (3, 1, 0, 'Design', 'Design work', 'T', 80, 30, 19, 27, 'T')");
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Perc, SalesAcctId, PurcAcctId, "
                "IsActive) values (10, 1, 6, 'VAT', 10, 16, 16, 'T')");
        execSql("insert into VendAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxId, TaxAfterDisc, IsActive) "
                "values (1, 1, 'Supplier', 'Supplier Inc', 15, 0, 0, 2, 10, 'F', 'T')");
        dmApp->RefreshSharedTables();
    }
    void TearDown() override {
        WindowTest::TearDown();
        dmLookup = nullptr;
    }

    // Sales order SO-1 of five repairs and three designs, saved through
    // the business object.
    int salesOrder() {
        TboSalesOrder o;
        o.StartAppend();
        o.Table.FieldByName("CustAcctId").setValue(1);
        o.Table.FieldByName("Ref").setValue("SO-1");
        for (const auto& [item, qty] : {std::pair{int(Repair), 5.0}, std::pair{int(Design), 3.0}}) {
            o.tblLine.Append();
            o.tblLine.FieldByName("ItemId").setValue(item);
            o.tblLine.FieldByName("Qty").setValue(qty);
            o.tblLine.Post();
        }
        o.Save();
        return o.Table.FieldByName("Id").asInteger();
    }
    template <class W> W* recordWindow(const char* item, int id) {
        auto* w = open<W>(windows_->RecordWindows, item);
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(w->Find({"Id"}, {id}));
        }
        return w;
    }
    template <class W> W* shown(const char* item) {
        QCoreApplication::processEvents();
        auto* w = qobject_cast<W*>(windows_->RecordWindows.Find(item));
        if (w) {
            w->activateWindow(); // focus moves only in the active window
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    // Runs the action; once its modal dialog shows, `answer` works it (and
    // the dialog is closed if it is still open).
    template <class Dialog>
    void withDialog(const std::function<void()>& action,
                    const std::function<void(Dialog*)>& answer) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* open = QApplication::activeModalWidget();
            if (!open)
                return;
            poll.stop();
            if (auto* dialog = qobject_cast<Dialog*>(open)) {
                seen = true;
                open->activateWindow(); // keys go to the active window
                EXPECT_TRUE(QTest::qWaitForWindowActive(open));
                answer(dialog);
            }
            if (QWidget* still = QApplication::activeModalWidget())
                still->close();
        });
        poll.start();
        action();
        for (int i = 0; i < 200 && poll.isActive(); ++i)
            QTest::qWait(10);
        poll.stop();
        EXPECT_TRUE(seen);
    }
    // The number typed and Enter: the dialog's default button converts.
    void convertAs(QAction* command, const QString& number) {
        withDialog<TdlgConvert>([&] { command->trigger(); },
                                [&](TdlgConvert* d) {
                                    // Offscreen the application's focus may stay
                                    // behind the dialog: the keys go to its field.
                                    d->edRef->setFocus();
                                    QTest::keyClicks(d->edRef, number);
                                    QTest::keyClick(d->edRef, Qt::Key_Return);
                                });
    }
    QString errors() const { return prompt_.errors.join('\n'); }

    TdmLookup lookup_;
};

// A quotation typed from the keyboard becomes an order, the order a
// delivery of part of it, and the delivery an invoice of what it shipped;
// each conversion shows the new document and closes its source.
TEST_F(OrderWindows, QuotationToOrderToDeliveryToInvoice) {
    auto* list = open<TfrmQuoteList>(windows_->ListWindows, "Quote");
    list->NewClick();
    auto* quote = shown<TfrmQuote>("Quote");
    ASSERT_NE(quote, nullptr);
    chooseKey(static_cast<TLookupComboBox*>(quote->ControlOf("CustAcctId")), 1);
    quote->grdLine->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return); // the first line
    type("Repair");
    press(Qt::Key_Tab);
    type("4");
    press(Qt::Key_Tab);
    pressOk(quote);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select Total from Quote").toString(), "220.00");

    convertAs(quote->miCreateOrder, "SO-9");
    ASSERT_EQ(errors(), "");
    auto* order = shown<TfrmSalesOrder>("SalesOrder");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(windows_->RecordWindows.Find("Quote"), nullptr);
    EXPECT_EQ(scalar("select IsClosed from Quote").toString(), "T");
    EXPECT_EQ(static_cast<QLineEdit*>(order->ControlOf("Ref"))->text(), "SO-9");

    order->miCreateDeliveryOrder->trigger();
    auto* delivery = shown<TfrmDeliveryOrder>("DeliveryOrder");
    ASSERT_NE(delivery, nullptr);
    ASSERT_EQ(delivery->grdLineModel->rowCount(), 1);
    // One of the four goes now.
    delivery->grdLine->setFocus(Qt::TabFocusReason);
    delivery->grdLine->setCurrentIndex(delivery->grdLineModel->index(0, TfrmOrderNote::colQty));
    type("1");
    press(Qt::Key_Tab);
    pressOk(delivery);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(testsupport::dumpRows("select QtyShipped, QtyInvoiced from SalesOrderLine"), "1|0\n");

    convertAs(delivery->miCreateInvoice, "INV-7");
    ASSERT_EQ(errors(), "");
    auto* invoice = shown<TfrmSalesInv>("SalesInv");
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(static_cast<QLineEdit*>(invoice->ControlOf("Ref"))->text(), "INV-7");
    EXPECT_EQ(windows_->RecordWindows.Find("DeliveryOrder"), nullptr);
    EXPECT_EQ(testsupport::dumpRows("select Ref, Total from SalesInv"), "INV-7|55.0000\n");
    EXPECT_EQ(testsupport::dumpRows("select IsClosed from DeliveryOrder"), "T\n");
    EXPECT_EQ(testsupport::dumpRows("select QtyShipped, QtyInvoiced from SalesOrderLine"), "1|1\n");
}

// The "Convert" dialog of an order offers its open lines with all that is
// open; what the user types there is what the invoice bills.
TEST_F(OrderWindows, AnOrderBilledByTheQuantitiesChosen) {
    const int id = salesOrder();
    auto* order = recordWindow<TfrmSalesOrder>("SalesOrder", id);
    ASSERT_NE(order, nullptr);
    withDialog<TdlgConvert>([&] { order->miCreateInvoice->trigger(); },
                            [&](TdlgConvert* d) {
                                ASSERT_NE(d->grdLines, nullptr);
                                ASSERT_EQ(d->grdLines->rowCount(), 2);
                                EXPECT_EQ(d->grdLines->item(1, TdlgConvert::colToInvoice)->text(),
                                          "3.00");
                                d->edRef->setFocus();
                                QTest::keyClicks(d->edRef, "INV-2");
                                d->grdLines->setFocus();
                                d->grdLines->setCurrentCell(0, TdlgConvert::colToInvoice);
                                QTest::keyClicks(d->grdLines, "2"); // starts the edit
                                auto* editor = d->grdLines->findChild<QLineEdit*>();
                                ASSERT_NE(editor, nullptr);
                                QTest::keyClick(editor, Qt::Key_Return);
                                d->grdLines->item(1, TdlgConvert::colToInvoice)->setText("0");
                                QTest::keyClick(d->grdLines, Qt::Key_Return); // "&Ok"
                            });
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(testsupport::dumpRows("select ItemId, Qty from SalesInvLine order by Pos"),
              "2|2\n3|0\n");
    EXPECT_EQ(testsupport::dumpRows("select LineNo_, QtyInvoiced from SalesOrderLine order by "
                                    "LineNo_") +
                  testsupport::dumpRows("select IsClosed from SalesOrder"),
              "1|2\n2|0\nF\n");
    EXPECT_NE(shown<TfrmSalesInv>("SalesInv"), nullptr);
}

// A modified order is saved before a delivery order is made of it, when
// the user says so; No leaves it as it is. A deposit is written on it.
TEST_F(OrderWindows, UnsavedOrderQuestionAndDeposit) {
    const int id = salesOrder();
    auto* order = recordWindow<TfrmSalesOrder>("SalesOrder", id);
    ASSERT_NE(order, nullptr);
    order->BusinessObject->EnsureEditing();
    order->BusinessObject->Table.FieldByName("Via").setValue("Truck");

    prompt_.answers = {UserPrompt::No};
    order->miCreateDeliveryOrder->trigger();
    EXPECT_EQ(prompt_.questions.value(0), "Sales order is not saved.  Save now?");
    EXPECT_EQ(windows_->RecordWindows.Find("DeliveryOrder"), nullptr);
    EXPECT_EQ(scalar("select coalesce(Via, '') from SalesOrder").toString(), "");

    prompt_.answers = {UserPrompt::Yes};
    order->miCreateDeliveryOrder->trigger();
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select Via from SalesOrder").toString(), "Truck");
    auto* delivery = shown<TfrmDeliveryOrder>("DeliveryOrder");
    ASSERT_NE(delivery, nullptr);
    EXPECT_EQ(delivery->Note()->Table.FieldByName("SalesOrderId").asInteger(), id);
    EXPECT_EQ(delivery->grdLineModel->rowCount(), 2);
    delivery->close();
    QCoreApplication::processEvents();

    withDialog<TdlgDeposit>(
        [&] { order->bbDeposit->click(); },
        [&](TdlgDeposit* d) {
            chooseKey(static_cast<TLookupComboBox*>(d->ControlOf("ReceiptAcctId")), 11);
            chooseKey(static_cast<TLookupComboBox*>(d->ControlOf("PaymentMethodId")), 1);
            auto* amount = static_cast<QLineEdit*>(d->ControlOf("Amount"));
            amount->setFocus(Qt::TabFocusReason);
            amount->selectAll();
            QTest::keyClicks(amount, "100");
            pressOk(d->bbOk);
        });
    ASSERT_EQ(errors(), "");
    const QString receipt = scalar("select Ref from CashReceipt").toString();
    EXPECT_EQ(testsupport::dumpRows("select Amount, CustAcctId from CashReceipt"), "100.0000|1\n");
    order->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(order));
    pressOk(order);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(testsupport::dumpRows("select Deposit from SalesOrder") +
                  testsupport::dumpRows("select Description from SalesOrderLine where Kind = 8 "
                                        "order by Pos"),
              "100.0000\nPaid by Cash. Amount: 100.00\nRef: " + receipt + "\n");
}

// A goods received note of a purchase order typed from its list: the order
// chosen, its lines taken with "&Add" (all of them: Ctrl+A, Enter), filled with what is
// open, saved under the vendor's number, and billed.
TEST_F(OrderWindows, AGoodsReceivedNoteTakesTheOrderLinesAndIsBilled) {
    TboPurcOrder po;
    po.StartAppend();
    po.Table.FieldByName("VendAcctId").setValue(1);
    po.Table.FieldByName("Ref").setValue("PO-1");
    for (const auto& [item, qty] : {std::pair{int(Repair), 4.0}, std::pair{int(Design), 2.0}}) {
        po.tblLine.Append();
        po.tblLine.FieldByName("ItemId").setValue(item);
        po.tblLine.FieldByName("Qty").setValue(qty);
        po.tblLine.Post();
    }
    po.Save();

    open<TfrmGRNList>(windows_->ListWindows, "GRN")->NewClick();
    auto* grn = shown<TfrmGRN>("GRN");
    ASSERT_NE(grn, nullptr);
    chooseKey(static_cast<TLookupComboBox*>(grn->ControlOf("VendAcctId")), 1);
    chooseKey(static_cast<TLookupComboBox*>(grn->ControlOf("PurcOrderId")),
              po.Table.FieldByName("Id").value());
    EXPECT_EQ(static_cast<QLineEdit*>(grn->ControlOf("Vendor"))->text(), "Supplier Inc");
    withDialog<TdlgOrderLines>(
        [&] { grn->bbAdd->click(); },
        [&](TdlgOrderLines* d) {
            EXPECT_EQ(d->windowTitle(), "Purchase Order Details");
            ASSERT_EQ(d->grdLines->rowCount(), 2);
            d->grdLines->setFocus();
            QTest::keyClick(d->grdLines, Qt::Key_A, Qt::ControlModifier);
            for (int i = 0; i < 100 && d->grdLines->selectionModel()->selectedRows().size() < 2;
                 ++i)
                QTest::qWait(10);
            QTest::keyClick(d->grdLines, Qt::Key_Return); // the default, "&Add"
            for (int i = 0; i < 100 && d->isVisible(); ++i)
                QTest::qWait(10);
        });
    ASSERT_EQ(errors(), "");
    ASSERT_EQ(grn->grdLineModel->rowCount(), 2);
    grn->bbFillAll->click();
    grn->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(grn));
    auto* ref = static_cast<QLineEdit*>(grn->ControlOf("Ref"));
    ref->setFocus(Qt::TabFocusReason);
    type("G-77");
    pressOk(grn);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(
        testsupport::dumpRows("select LineNo_, QtyReceived from PurcOrderLine order by LineNo_") +
            testsupport::dumpRows("select Received from PurcOrder"),
        "1|4\n2|2\nT\n");

    convertAs(grn->miCreateInvoice, "B-77");
    ASSERT_EQ(errors(), "");
    EXPECT_NE(shown<TfrmPurcInv>("PurcInv"), nullptr);
    EXPECT_EQ(testsupport::dumpRows("select Ref, SubTotal from PurcInv") +
                  testsupport::dumpRows("select IsClosed from GRN"),
              "B-77|140.0000\nT\n");
}

} // namespace

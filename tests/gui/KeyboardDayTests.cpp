// A new user's first day, from the keyboard alone: the keys go to whatever
// has the focus (or the open pop-up menu), as they do for the user, and the
// data file is checked, and verified, after each step.
#include "DataFileFixture.h"
#include "RecordingPrintOutput.h"
#include "ScriptedPrompt.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "core/PasswordHash.h"
#include "framework/windows/MdiChild.h"
#include "inventory/InventoryVerifier.h"
#include "invoicing/InvoiceVerifier.h"
#include "invoicing/TradeInvBO.h"
#include "ledger/LedgerVerifier.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::dumpRows;

// Where the keys go: the open pop-up menu, else the focus. On a loaded
// machine a window that was just shown may take a moment to get the focus.
QWidget* keyTarget() {
    for (int i = 0; i < 500; ++i) {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget* focus = QApplication::focusWidget())
            return focus;
        // The offscreen platform does not always give the activation back
        // when a pop-up menu closes behind the prompts; a desktop does.
        if (i == 50)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->inherits("QMainWindow"))
                    QApplication::setActiveWindow(top);
        QTest::qWait(10);
    }
    return nullptr;
}

void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* target = keyTarget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, k, m);
    QTest::qWait(20); // mnemonics click after a short animation
}
void type(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = keyTarget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, QString(c));
        QCoreApplication::processEvents();
    }
}

// Picks an entry of a closed drop-down by typing its first letters, after
// the pause that starts a new search.
void choose(const QString& text) {
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    type(text);
}

class KeyboardDay : public testsupport::DataFileTest, public TRecordingPrintOutput {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        program_ = std::make_unique<TProgram>();
        setPrintOutput(this); // after the program's own
        main_ = std::make_unique<TfrmMain>();
        main_->ReopenOnFirstShow = false;
        execSql("insert into User_ (Id, Version, UserId, Name, Password_, IsSuper, IsActive) "
                "values (501, 1, 'boss', 'boss', :Password, 'T', 'T')",
                {{"Password", PasswordHash::hash("pw")}});
        dmApp->Login("boss", "pw");
        main_->EnableCommandsByRights();
        main_->show();
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    }
    void TearDown() override {
        main_->CloseAllChildren();
        main_.reset();
        program_.reset();
        DataFileTest::TearDown();
    }

    QWidget* activeWindow() const {
        QMdiSubWindow* sub = main_->MdiArea()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    void waitForWindow(const QString& title) {
        for (int i = 0; i < 1000 && (!activeWindow() || activeWindow()->windowTitle() != title);
             ++i) {
            QTest::qWait(10);
            // Offscreen a window opened from a pop-up menu may not get the
            // activation back when the menu closes; a desktop gives it.
            if (i == 50)
                for (QMdiSubWindow* sub : main_->MdiArea()->subWindowList())
                    if (sub->widget() && sub->widget()->windowTitle() == title)
                        main_->MdiArea()->setActiveSubWindow(sub);
        }
        ASSERT_NE(activeWindow(), nullptr);
        ASSERT_EQ(activeWindow()->windowTitle(), title);
    }
    // A menu of the menu bar, its command, then New in the list it opens.
    void newRecord(Qt::Key menu, Qt::Key command, const QString& list, const QString& record) {
        key(menu, Qt::AltModifier);
        key(command);
        waitForWindow(list);
        key(Qt::Key_N, Qt::AltModifier);
        waitForWindow(record);
    }
    // A dialog closed: the focus is back in the window that opened it.
    void backFromDialog() {
        for (int i = 0; i < 500 && QApplication::activeModalWidget(); ++i)
            QTest::qWait(10);
        QWidget* window = activeWindow();
        ASSERT_NE(window, nullptr);
        main_->activateWindow();
        if (QWidget* last = window->focusWidget())
            last->setFocus();
        for (int i = 0; i < 500 && !QApplication::focusWidget(); ++i)
            QTest::qWait(10);
    }
    // All windows closed: the keys go to the main window, as on a desktop.
    void closeAll() {
        main_->CloseAllChildren();
        main_->activateWindow();
        main_->setFocus();
        for (int i = 0; i < 500 && QApplication::focusWidget() != main_.get(); ++i)
            QTest::qWait(10);
    }
    static QString verified() {
        QStringList problems = TLedgerVerifier().Run();
        problems << TInventoryVerifier().Run() << TInvoiceVerifier().Run();
        return problems.join('\n');
    }
    // Alt+O clicks Ok a moment after the key.
    void save() {
        auto* ok = activeWindow()->findChild<QPushButton*>("bbSave");
        ASSERT_NE(ok, nullptr);
        bool clicked = false;
        const auto c = QObject::connect(ok, &QPushButton::clicked, [&] { clicked = true; });
        key(Qt::Key_O, Qt::AltModifier);
        for (int i = 0; i < 1000 && !clicked; ++i)
            QTest::qWait(10);
        QObject::disconnect(c);
        ASSERT_TRUE(clicked);
        ASSERT_EQ(prompt_.errors.join('\n'), "");
        ASSERT_EQ(verified(), "");
    }

    testsupport::ScriptedPrompt prompt_;
    std::unique_ptr<TProgram> program_;
    std::unique_ptr<TfrmMain> main_;
};

// Runs `then` once a pop-up menu or a modal dialog is open (a button's
// mnemonic opens it a moment after the key, and it runs its own loop).
void whenOpen(std::function<void()> then) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, then] {
        if (!QApplication::activePopupWidget() && !QApplication::activeModalWidget())
            return;
        poll->stop();
        poll->deleteLater();
        then();
    });
    poll->start();
}

QString focusName() {
    QWidget* w = keyTarget();
    return w ? w->objectName() : QString();
}

// Presses the key until the field of the name has the focus.
bool pressUntilFocus(Qt::Key k, const QString& name) {
    for (int i = 0; i < 40 && keyTarget() && focusName() != name; ++i)
        key(k);
    return focusName() == name;
}

TEST_F(KeyboardDay, ANewUsersDayGoesFromTheKeyboardAlone) {
    // The people: a customer and a vendor.
    newRecord(Qt::Key_S, Qt::Key_C, "Customers", "Customer");
    ASSERT_EQ(focusName(), "edName");
    type("Bayside Cafe");
    save();
    EXPECT_EQ(scalar("select count(*) from CustAcct where Name = 'Bayside Cafe'").toInt(), 1);
    newRecord(Qt::Key_P, Qt::Key_V, "Vendors", "Vendor");
    type("Harbor Supply");
    save();
    EXPECT_EQ(scalar("select count(*) from VendAcct where Name = 'Harbor Supply'").toInt(), 1);

    // A mug kept in stock and the sales tax.
    newRecord(Qt::Key_I, Qt::Key_I, "Items", "Item");
    type("Mug");
    key(Qt::Key_Tab);
    choose("Inv"); // Inventory Product
    key(Qt::Key_Tab);
    key(Qt::Key_S, Qt::AltModifier);
    type("12");
    key(Qt::Key_P, Qt::AltModifier);
    type("5");
    save();
    EXPECT_EQ(dumpRows("select Kind, SalesPrice, CostPrice from ItemAcct where Name = 'Mug'"),
              "2|12.0000|5.0000\n");
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(focusName(), "edName");
    type("Sales Tax");
    key(Qt::Key_Tab);
    choose("Tax");
    key(Qt::Key_E, Qt::AltModifier); // the percentage in place of the price
    type("8");
    save();
    EXPECT_EQ(dumpRows("select i.Kind, i.Perc, a.Name from ItemAcct i join GLAcct a on a.Id = "
                       "i.SalesAcctId where i.Name = 'Sales Tax'"),
              "6|8|Sales Tax Payable\n");

    // The bill: ten mugs at 5.00 under the vendor's own number.
    newRecord(Qt::Key_P, Qt::Key_I, "Purchase Invoices", "Purchase Invoice");
    ASSERT_EQ(focusName(), "edRef");
    type("h-100");
    key(Qt::Key_Return);
    key(Qt::Key_Return); // today
    choose("Harbor");
    key(Qt::Key_L, Qt::AltModifier);
    ASSERT_EQ(focusName(), "grdLine");
    key(Qt::Key_Return); // the first line
    type("Mug");
    key(Qt::Key_Tab);
    type("10");
    key(Qt::Key_Tab);
    save();
    EXPECT_EQ(dumpRows("select p.Ref, p.Total, v.Balance from PurcInv p join VendAcct v on v.Id = "
                       "p.VendAcctId"),
              "h-100|50.0000|50.0000\n");
    EXPECT_EQ(dumpRows("select QtyOnHand, Balance from ItemAcct where Name = 'Mug'"),
              "10|50.0000\n");

    // The sale: three mugs and the tax on them; a new customer has no
    // credit limit yet, so the save asks.
    newRecord(Qt::Key_S, Qt::Key_I, "Sales Invoices", "Sales Invoice");
    ASSERT_EQ(focusName(), "edRef");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    choose("Bay");
    key(Qt::Key_L, Qt::AltModifier);
    ASSERT_EQ(focusName(), "grdLine");
    auto* grid = activeWindow()->findChild<QTableView*>("grdLine");
    ASSERT_NE(grid, nullptr);
    key(Qt::Key_Return);
    type("Mug");
    key(Qt::Key_Tab);
    type("3");
    for (int i = 0; i < 8 && grid->currentIndex().row() == 0; ++i)
        key(Qt::Key_Return);
    ASSERT_EQ(grid->currentIndex().row(), 1);
    type("Sales Tax"); // its base proposed: the mugs above
    key(Qt::Key_Tab);
    prompt_.answers = {UserPrompt::Ok};
    save();
    EXPECT_EQ(prompt_.questions.value(0).section('\n', 0, 0),
              "Credit limit exceeded! Proceed anyway?");
    EXPECT_EQ(dumpRows("select Ref, Total from SalesInv"), "INV-00001|38.8800\n");
    EXPECT_EQ(dumpRows("select Qty, Amount from SalesInvLine order by LineNo_"),
              "3|36.0000\n|2.8800\n");
    EXPECT_EQ(scalar("select Balance from CustAcct where Name = 'Bayside Cafe'").toString(),
              "38.88");
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Name = 'Mug'").toDouble(), 7.0);

    // Corrected to four mugs: from the first cell, Tab to the quantity.
    key(Qt::Key_L, Qt::AltModifier);
    key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(grid->currentIndex().row(), 0);
    key(Qt::Key_Tab);
    type("4");
    key(Qt::Key_Return);
    prompt_.answers = {UserPrompt::Ok};
    save();
    EXPECT_EQ(dumpRows("select Qty, Amount from SalesInvLine where Qty is not null"),
              "4|48.0000\n");
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Name = 'Mug'").toDouble(), 6.0);

    // Voided from the Others menu (Alt+T, V), confirmed twice.
    prompt_.answers = {UserPrompt::Yes, UserPrompt::Yes};
    whenOpen([] { key(Qt::Key_V); });
    key(Qt::Key_T, Qt::AltModifier);
    for (int i = 0; i < 1000 && prompt_.questions.size() < 4; ++i)
        QTest::qWait(10);
    ASSERT_EQ(prompt_.errors.join('\n'), "");
    EXPECT_EQ(prompt_.questions.last(), "Please confirm again that you want to void the invoice.");
    EXPECT_EQ(scalar("select IsClosed from SalesInv").toString(), "T");
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Name = 'Mug'").toDouble(), 10.0);
    EXPECT_EQ(verified(), "");

    // Printed, and written as a PDF file.
    key(Qt::Key_P, Qt::AltModifier);
    for (int i = 0; i < 1000 && printed.isEmpty(); ++i)
        QTest::qWait(10);
    ASSERT_EQ(printed.size(), 1);
    const QString page = printed[0].PageText(0);
    for (const char* expected : {"INV-00001", "Bayside Cafe", "VOID"})
        EXPECT_TRUE(page.contains(expected)) << expected;
    const QString pdf = dir_.filePath("INV-00001.pdf");
    printed[0].WritePdf(pdf);
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(5), "%PDF-");
    EXPECT_EQ(verified(), "");
    EXPECT_EQ(prompt_.errors.join('\n'), "");
}

// Runs `then` with the modal dialog of the class once it is open.
template <class Dialog> void whenModal(std::function<void(Dialog*)> then) {
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, then] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        then(dialog);
    });
    poll->start();
}

// The second day: a customer and an item typed with Enter alone, a cheque
// spread over two invoices with Space, the customer's account journal and
// its sources from the keyboard, and a statement printed through the print
// dialog into a PDF file.
TEST_F(KeyboardDay, TheSecondDayTypesWithEnterAndSpace) {
    // Enter goes from field to field, never onto "Active:": typing on
    // leaves the customer active.
    newRecord(Qt::Key_S, Qt::Key_C, "Customers", "Customer");
    ASSERT_EQ(focusName(), "edName");
    type("Jane Roe");
    key(Qt::Key_Return);
    ASSERT_EQ(focusName(), "edPrintedName");
    type("Jane Roe Trading");
    key(Qt::Key_Return);
    ASSERT_EQ(focusName(), "edContact");
    type("Jane");
    save();
    EXPECT_EQ(dumpRows("select Name, PrintedName, Contact, IsActive from CustAcct"),
              "Jane Roe|Jane Roe Trading|Jane|T\n");

    // The item's description takes two lines with Shift+Enter; Enter goes on
    // to the price and past "Taxable:" to the cost.
    newRecord(Qt::Key_I, Qt::Key_I, "Items", "Item");
    type("Teapot");
    key(Qt::Key_Return);
    ASSERT_EQ(focusName(), "cbKind");
    key(Qt::Key_Return);
    ASSERT_EQ(focusName(), "mmDescription");
    type("Blue");
    key(Qt::Key_Return, Qt::ShiftModifier);
    type("teapot");
    key(Qt::Key_Return);
    ASSERT_EQ(focusName(), "edSalesPrice");
    type("20");
    key(Qt::Key_Return);
    ASSERT_EQ(focusName(), "edCostPrice");
    save();
    EXPECT_EQ(dumpRows("select Kind, Description, SalesPrice, Taxable, IsActive from ItemAcct "
                       "where Name = 'Teapot'"),
              "0|Blue\nteapot|20.0000|T|T\n");

    // Two invoices: one teapot, then two.
    execSql("update CustAcct set CreditLimit = 1000");
    const int customer = scalar("select Id from CustAcct").toInt();
    const int teapot = scalar("select Id from ItemAcct where Name = 'Teapot'").toInt();
    for (const double qty : {1.0, 2.0}) {
        TboSalesInv invoice;
        invoice.StartAppend();
        invoice.Table.FieldByName("CustAcctId").setValue(customer);
        invoice.tblLine.Append();
        invoice.tblLine.FieldByName("ItemId").setValue(teapot);
        invoice.tblLine.FieldByName("Qty").setValue(qty);
        invoice.tblLine.Post();
        invoice.Save();
    }
    ASSERT_EQ(dumpRows("select Ref, Total from SalesInv order by Ref"),
              "INV-00001|20.0000\nINV-00002|40.0000\n");
    closeAll();

    // A cheque of 50.00: the party right after the date, the amount, then
    // Space on each invoice; the second takes what is left, 30.00.
    newRecord(Qt::Key_C, Qt::Key_R, "Cash Receipts", "Cash Receipt");
    ASSERT_EQ(focusName(), "edRef");
    key(Qt::Key_Return);
    ASSERT_EQ(focusName(), "deDate_");
    key(Qt::Key_Return); // today
    ASSERT_EQ(focusName(), "cbCustAcctId");
    choose("Jane");
    key(Qt::Key_Return);
    ASSERT_EQ(focusName(), "edAmount");
    type("50");
    key(Qt::Key_Return);
    bool picked = false;
    whenModal<QDialog>([&](QDialog* picker) {
        // Offscreen the application's focus may stay behind a modal dialog:
        // the keys go to the field the dialog gave its focus, the list.
        QWidget* list = picker->focusWidget();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->objectName(), "grdInvoices");
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(list, Qt::Key_Space);
        picked = true;
        picker->reject();
    });
    key(Qt::Key_D, Qt::AltModifier);
    for (int i = 0; i < 1000 && !picked; ++i)
        QTest::qWait(10);
    ASSERT_TRUE(picked);
    backFromDialog();
    ASSERT_EQ(prompt_.errors.join('\n'), "");
    auto* paid = activeWindow()->findChild<QLineEdit*>("edPayment");
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(paid->text(), "50.00");
    save();
    EXPECT_EQ(dumpRows("select s.Ref, l.Payment from CashReceiptLine l join SalesInv s on s.Id = "
                       "l.SourceId order by s.Ref"),
              "INV-00001|20.0000\nINV-00002|30.0000\n");
    EXPECT_EQ(scalar("select Balance from CustAcct").toString(), "10.00");
    closeAll();

    // The customer's account journal from the list's pop-up menu (the Menu
    // key); Enter on a line shows its source, as Shift+F10 and "Source
    // Document" do.
    key(Qt::Key_S, Qt::AltModifier);
    key(Qt::Key_C);
    waitForWindow("Customers");
    ASSERT_TRUE(pressUntilFocus(Qt::Key_Tab, "Grid"));
    whenOpen([] {
        key(Qt::Key_Down);
        key(Qt::Key_Return);
    });
    key(Qt::Key_Menu);
    ASSERT_EQ(prompt_.errors.join('\n'), "");
    waitForWindow("Customer - Jane Roe");
    ASSERT_TRUE(pressUntilFocus(Qt::Key_Tab, "grdLine"));
    auto* journal = activeWindow()->findChild<QTableView*>("grdLine");
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->model()->rowCount(), 5); // previous balance, 3 lines, change
    key(Qt::Key_Home, Qt::ControlModifier);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    waitForWindow("Sales Invoice");
    EXPECT_EQ(activeWindow()->findChild<QLineEdit*>("edRef")->text(), "INV-00001");
    key(Qt::Key_Escape);
    waitForWindow("Customer - Jane Roe");
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    whenOpen([] { key(Qt::Key_S); });
    key(Qt::Key_F10, Qt::ShiftModifier);
    waitForWindow("Cash Receipt");
    ASSERT_EQ(prompt_.errors.join('\n'), "");
    closeAll();

    // The statement: Print opens the print dialog, which (no printer here)
    // offers a PDF file.
    setPrintOutput(&program_->PrintOutput);
    const QString pdf = dir_.filePath("statement.pdf");
    key(Qt::Key_S, Qt::AltModifier);
    key(Qt::Key_C);
    waitForWindow("Customers");
    bool printed = false;
    whenModal<QDialog>([&](QDialog* dates) {
        EXPECT_EQ(dates->windowTitle(), "Statement of Account");
        whenModal<QPrintDialog>([&](QPrintDialog* print) {
            if (auto* printers = print->findChild<QComboBox*>("printers"))
                for (int i = 0; i < printers->count(); ++i)
                    if (printers->itemText(i).contains("PDF"))
                        printers->setCurrentIndex(i);
            auto* file = print->findChild<QLineEdit*>("filename");
            ASSERT_NE(file, nullptr);
            EXPECT_TRUE(file->text().endsWith(".pdf")) << file->text().toStdString();
            file->setText(pdf);
            printed = true;
            print->accept();
        });
        // Enter on the dialog's field (see the open documents above).
        QTest::keyClick(dates->focusWidget() ? dates->focusWidget() : dates, Qt::Key_Return);
    });
    whenOpen([] {
        key(Qt::Key_S); // Print Customer Statement
        whenOpen([] { key(Qt::Key_P); });
    });
    key(Qt::Key_O, Qt::AltModifier);
    for (int i = 0; i < 1000 && (!printed || !QFile::exists(pdf)); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(printed);
    ASSERT_EQ(prompt_.errors.join('\n'), "");
    QFile written(pdf);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.read(5), "%PDF-");
    setPrintOutput(this);
}

} // namespace

namespace {

// A stock count typed as what is on the shelf, then gift sets built from
// the mugs, from the keyboard alone.
TEST_F(KeyboardDay, AStockCountAndABuildGoFromTheKeyboard) {
    execSql("insert into ItemAcct (Id, Version, Kind, Name, SalesPrice, CostPrice, SalesAcctId, "
            "SalesReturnAcctId, ControlAccountId, CogsAcctId, CostMethodKind, QtyOnHand, Balance, "
            "IsActive) values (1, 1, 2, 'Mug', 12, 5, 19, 20, 14, 22, 1, 0, 0, 'T')");
    execSql("insert into ItemAcct (Id, Version, Kind, Name, SalesPrice, CostPrice, SalesAcctId, "
            "SalesReturnAcctId, ControlAccountId, CogsAcctId, CostMethodKind, QtyOnHand, Balance, "
            "IsActive) values (2, 1, 3, 'Gift Set', 30, 10, 19, 20, 14, 22, 0, 0, 0, 'T')");
    execSql("insert into Part (MasterId, PartId, Version, Qty) values (2, 1, 1, 2)");

    // Twelve mugs counted where none were recorded: found at their cost price.
    newRecord(Qt::Key_I, Qt::Key_A, "Inventory Adjustments", "Inventory Adjustment");
    ASSERT_EQ(focusName(), "edRef");
    key(Qt::Key_Return);
    key(Qt::Key_Return); // today
    type("Shelf count");
    key(Qt::Key_Return);
    choose("Inventory Adj");
    key(Qt::Key_L, Qt::AltModifier);
    ASSERT_EQ(focusName(), "grdLine");
    key(Qt::Key_Return); // the first line
    type("Mug");
    key(Qt::Key_Tab);
    type("12"); // counted
    key(Qt::Key_Tab);
    save();
    EXPECT_EQ(dumpRows("select l.Qty, l.Cog, a.Ref from InvAdjLine l join InvAdj a on a.Id = "
                       "l.MasterId"),
              "12|60.0000|IA-00001\n");
    EXPECT_EQ(dumpRows("select QtyOnHand, Balance from ItemAcct where Id = 1"), "12|60.0000\n");
    EXPECT_EQ(dumpRows("select Balance from GLAcct where Id = 26"), "-60.0000\n");

    // Three gift sets of two mugs each.
    newRecord(Qt::Key_I, Qt::Key_B, "Build/Unbuild Assembly List", "Build/Unbuild Assembly");
    ASSERT_EQ(focusName(), "edRef");
    key(Qt::Key_Return);
    key(Qt::Key_Return); // today
    type("Gift sets");
    key(Qt::Key_Return);
    choose("Gift");
    key(Qt::Key_Return);
    type("3");
    save();
    EXPECT_EQ(dumpRows("select Id, QtyOnHand, Balance from ItemAcct order by Id"),
              "1|6|30.0000\n2|3|30.0000\n");
}

} // namespace

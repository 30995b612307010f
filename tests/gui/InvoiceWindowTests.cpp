// The sales and purchase invoice windows driven as a user would: lines typed
// with the keyboard, saved, corrected, voided and deleted, with what the
// data file then holds; the bill's own number, the tax-line cells, the
// payment history and the credit question.
#include "DataFileFixture.h"
#include "KeyInput.h"
#include "RecordingPrintOutput.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"
#include "core/PasswordHash.h"

#include "core/Settings.h"
#include "core/dmLookup.h"
#include "framework/BusinessObjectList.h"
#include "framework/CompositeBusinessObject.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "invoicing/InvoicePrintForms.h"
#include "invoicing/PosDevices.h"
#include "invoicing/Registration.h"
#include "invoicing/TradeInvBO.h"
#include "invoicing/windows/CashDocWindow.h"
#include "invoicing/windows/CashTradeWindow.h"
#include "invoicing/windows/InvoiceDialogs.h"
#include "invoicing/windows/MemoWindow.h"
#include "invoicing/windows/PosWindow.h"
#include "invoicing/windows/Registration.h"
#include "invoicing/windows/TradeInvWindow.h"
#include "ledger/LedgerPrintForms.h"
#include "ledger/windows/ReconcileWindow.h"
#include "ledger/windows/Registration.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

// Ids of the three items inserted in SetUp, named for the calls that take an item key.
enum { Widget = 1, Repair = 2, Vat = 10 };

// Fixture for the invoicing windows over a data file holding one customer, one vendor, two items
// and a tax item at 10 percent.
class InvoiceWindows : public WindowTest<testsupport::DataFileTest> {
protected:
    // Registers the invoicing objects and windows. Subclasses call this and then add their own.
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterInvoicing(context);
        RegisterInvoicingWindows(windows);
    }
    void SetUp() override {
        // The base SetUp runs first, so the data file exists before the rows below are inserted.
        WindowTest::SetUp();
        // dmLookup is a global pointer set to this fixture's lookup_ for the length of each test.
        // TearDown clears it.
        dmLookup = &lookup_;
        // Customer 1 has a credit limit of 10000 and tax 10 (the VAT item), with tax not taken
        // after discount.
        execSql("insert into CustAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxId, TaxAfterDisc, IsActive) "
                "values (1, 1, 'Acme', 'Acme Ltd', 13, 0, 10000, 2, 10, 'F', 'T')");
        execSql("insert into VendAcct (Id, Version, Name, PrintedName, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxId, TaxAfterDisc, IsActive) "
                "values (1, 1, 'Supplier', 'Supplier Inc', 15, 0, 0, 2, 10, 'F', 'T')");
        // Widget is Id 1 and kind 2, priced at 10 with a cost of 2.50. Nothing is on hand, so it
        // must be bought before it can be sold.
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
                "CostPrice, SalesAcctId, PurcAcctId, ControlAccountId, CogsAcctId, "
                "CostMethodKind, QtyOnHand, Balance, IsActive) values (1, 1, 2, 'Widget', "
                "'Blue widget', 'T', 10, 2.5, 19, 23, 14, 22, 1, 0, 0, 'T')");
        // Repair is Id 2 and kind 0, priced at 50 with a cost of 20, and has no stock accounts.
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Description, Taxable, SalesPrice, "
                "CostPrice, SalesAcctId, PurcAcctId, IsActive) "
                "values (2, 1, 0, 'Repair', 'Repair work', 'T', 50, 20, 19, 27, 'T')");
        // The tax item is Id 10 and kind 6, at 10 percent. The customer and vendor both name it as
        // their tax.
        execSql("insert into ItemAcct (Id, Version, Kind, Name, Perc, SalesAcctId, PurcAcctId, "
                "IsActive) values (10, 1, 6, 'VAT', 10, 16, 16, 'T')");
        // Negative quantities are refused, so a test that sells widgets calls stockWidgets first.
        execSql("update Preference set AllowNegativeQty = 'F' where Id = 1");
        // Shared tables are read again so that the rows and the preference written by SQL above
        // are seen.
        dmApp->RefreshSharedTables();
    }
    void TearDown() override {
        // The base teardown runs while dmLookup still points at lookup_; the pointer is cleared
        // only afterwards.
        WindowTest::TearDown();
        dmLookup = nullptr;
    }

    // Ten widgets in stock at 2.50, bought through the business object.
    void stockWidgets() {
        // A purchase invoice built through the business object, not the window: vendor 1, ten
        // widgets at their 2.50 cost. Each line is appended and posted before Save.
        TboPurcInv bill;
        bill.StartAppend();
        bill.Table.FieldByName("VendAcctId").setValue(1);
        bill.Table.FieldByName("Ref").setValue("B-1");
        bill.tblLine.Append();
        bill.tblLine.FieldByName("ItemId").setValue(int(Widget));
        bill.tblLine.FieldByName("Qty").setValue(10.0);
        bill.tblLine.Post();
        bill.Save();
    }
    // Opens the sales invoice list, starts a new invoice and returns its window, made active. It
    // returns null if no window was opened.
    TfrmSalesInv* newSalesInvoice() {
        auto* list = open<TfrmSalesInvList>(windows_->ListWindows, "SalesInv");
        EXPECT_EQ(list->windowTitle(), "Sales Invoices");
        list->NewClick();
        auto* w = qobject_cast<TfrmSalesInv*>(windows_->RecordWindows.Find("SalesInv"));
        EXPECT_NE(w, nullptr);
        if (w) {
            w->activateWindow(); // focus moves only in the active window
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    // Display text of a cell in the window's line grid.
    QString text(int row, int column, TfrmInvoice* w) {
        QAbstractItemModel* m = w->grdLineModel;
        return m->data(m->index(row, column), Qt::DisplayRole).toString();
    }
    // Types the lines from the grid: the item's name, Tab to the quantity
    // (the description and the tax flag are passed by), and Enter on
    // through the price to the next line.
    void typeLines(TfrmInvoice* w, const QList<std::pair<QString, QString>>& lines) {
        QTableView* grid = w->grdLine;
        // at(row, column) returns a check, run later, of whether the grid's cursor stands on that
        // cell.
        auto at = [grid](int row, int column) {
            return [=] {
                return grid->currentIndex().row() == row && grid->currentIndex().column() == column;
            };
        };
        // Focus arrives with the Tab reason, as it would for a user tabbing in.
        grid->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return); // the first line
        for (int row = 0; row < lines.size(); ++row) {
            SCOPED_TRACE(row);
            // Each line starts with the cursor on the item column.
            ASSERT_TRUE(at(row, TfrmInvoice::colItem)()) << grid->currentIndex().column();
            type(lines[row].first);
            press(Qt::Key_Tab);
            // An empty quantity skips that step, which is how a tax line is typed.
            if (!lines[row].second.isEmpty()) {
                ASSERT_TRUE(at(row, TfrmInvoice::colQty)()) << grid->currentIndex().column();
                type(lines[row].second);
            }
            // Between lines, Return is pressed until the next row's item cell is reached. After
            // the last line a single Tab leaves the cell.
            if (row + 1 < lines.size())
                ASSERT_TRUE(pressUntil(Qt::Key_Return, at(row + 1, TfrmInvoice::colItem)));
            else
                press(Qt::Key_Tab);
        }
    }
    // Answers the modal dialog the action opens once it shows (a button's
    // mnemonic opens it a moment after the key).
    template <class Dialog>
    void withDialog(const std::function<void()>& action,
                    const std::function<void(Dialog*)>& check) {
        // seen records whether a modal of the expected type showed.
        bool seen = false;
        QTimer poll;
        // The timer polls every 10 ms. It also fires inside the dialog's own event loop, so the
        // check can run while action() is still blocked in that dialog.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* open = QApplication::activeModalWidget();
            if (!open)
                return;
            // The poll stops at the first modal, whatever its type, so only one dialog is handled.
            poll.stop();
            if (auto* dialog = qobject_cast<Dialog*>(open)) {
                seen = true;
                check(dialog);
            }
            // Whatever modal is still open after the check is closed, so that action() returns.
            // That is the dialog itself if the check left it open, or a dialog of another type.
            if (QWidget* still = QApplication::activeModalWidget())
                still->close();
        });
        poll.start();
        action();
        // When action() opens the dialog only later, as a mnemonic does, this waits up to 200 × 10
        // ms = 2 s for the poll to stop.
        for (int i = 0; i < 200 && poll.isActive(); ++i)
            QTest::qWait(10);
        poll.stop();
        // Fails if no modal of type Dialog appeared within the wait.
        EXPECT_TRUE(seen);
    }
    // All errors the scripted prompt collected, one per line. "" means there were none.
    QString errors() const { return prompt_.errors.join('\n'); }

    // The lookup object that dmLookup points to during each test.
    TdmLookup lookup_;
};

TEST_F(InvoiceWindows, ASalesInvoiceIsTypedSavedCorrectedVoidedAndDeleted) {
    // Puts ten widgets in stock.
    stockWidgets();
    TfrmSalesInv* w = newSalesInvoice();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Sales Invoice");
    // Choosing customer 1 fills in its printed name and its tax.
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("CustAcctId")), 1);
    EXPECT_EQ(static_cast<QLineEdit*>(w->ControlOf("Customer"))->text(), "Acme Ltd");
    EXPECT_EQ(w->cbTaxId->currentText(), "VAT");

    // 3 widgets at 10 and 2 repairs at 50 give 30 + 100 = 130, plus 10% tax of 13, so 143.00.
    typeLines(w, {{"Widget", "3"}, {"Repair", "2"}});
    EXPECT_EQ(text(0, TfrmInvoice::colDescription, w), "Blue widget");
    EXPECT_EQ(text(1, TfrmInvoice::colAmount, w), "100.00");
    EXPECT_EQ(w->edTotal->text(), "143.00");
    // Saving posts the customer's balance and one ledger transaction, and takes stock from 10 to
    // 7.
    pressOk(w);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select count(*) from SalesInvLine").toInt(), 2);
    EXPECT_EQ(scalar("select Total from SalesInv").toString(), "143.00");
    EXPECT_EQ(scalar("select Balance from CustAcct where Id = 1").toString(), "143.00");
    EXPECT_EQ(scalar("select count(*) from Trans t join SalesInv s on s.TransId = t.Id").toInt(),
              1);
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Id = 1").toDouble(), 7.0);
    EXPECT_TRUE(w->cbIsClosed->isVisibleTo(w)); // a stored invoice

    // Corrected: four widgets.
    w->grdLine->setFocus(Qt::TabFocusReason);
    // Return moves the cursor on until it stands on the first line's quantity.
    ASSERT_TRUE(pressUntil(Qt::Key_Return, [w] {
        return w->grdLine->currentIndex() == w->grdLineModel->index(0, TfrmInvoice::colQty);
    }));
    // 4 widgets give 40 + 100 = 140, plus 14 tax = 154.00. Stock becomes 10 − 4 = 6, so the first
    // save's 3 were given back before the 4 were taken.
    type("4");
    press(Qt::Key_Return);
    pressOk(w);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select Total from SalesInv").toString(), "154.00");
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Id = 1").toDouble(), 6.0);

    // Voided after the second question.
    QAction* voidInvoice = w->tbOthers->menu()->actions().value(0);
    EXPECT_EQ(voidInvoice, w->miVoidInvoice);
    EXPECT_FALSE(w->lbVoid->isVisibleTo(w));
    // The first question is answered Cancel, so nothing is voided.
    prompt_.answers = {UserPrompt::Cancel};
    voidInvoice->trigger();
    EXPECT_EQ(scalar("select IsClosed from SalesInv").toString(), "F");
    // Yes answers both questions. The second one is checked by its text.
    prompt_.answers = {UserPrompt::Yes};
    voidInvoice->trigger();
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(prompt_.questions.value(1),
              "Please confirm again that you want to void the invoice.");
    EXPECT_EQ(scalar("select IsClosed from SalesInv").toString(), "T");
    // Voiding zeroes every line's quantity, returns the widgets to stock (back to 10), clears the
    // customer's balance and closes the invoice.
    EXPECT_EQ(scalar("select count(*) from SalesInvLine where Qty <> 0").toInt(), 0);
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Id = 1").toDouble(), 10.0);
    EXPECT_EQ(scalar("select Balance from CustAcct where Id = 1").toString(), "0.00");
    EXPECT_TRUE(w->cbIsClosed->isChecked());
    EXPECT_TRUE(w->lbVoid->isVisibleTo(w));
    EXPECT_EQ(w->lbVoid->text(), "VOID");
    // The list shows its Closed flag as a check mark, not as "T".
    auto* list = qobject_cast<TfrmSalesInvList*>(windows_->ListWindows.Find("SalesInv"));
    ASSERT_NE(list, nullptr);
    list->RefreshClick();
    QAbstractItemModel* rows = list->Grid->model();
    const int closed = rows->columnCount() - 1;
    EXPECT_EQ(rows->headerData(closed, Qt::Horizontal).toString(), "Closed");
    // The flag is shown through the check-state role, with no display text.
    EXPECT_EQ(rows->data(rows->index(0, closed), Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(rows->data(rows->index(0, closed), Qt::DisplayRole).toString(), "");
    // Opened again by hand, it is no longer void; Cancel puts it back.
    w->cbIsClosed->click();
    EXPECT_FALSE(w->lbVoid->isVisibleTo(w));
    w->bbCancel->click();
    EXPECT_TRUE(w->lbVoid->isVisibleTo(w));

    // Ok confirms the delete.
    prompt_.answers = {UserPrompt::Ok};
    QTest::mouseClick(w->navBo->ButtonOf(TDBNavigator::nbDelete), Qt::LeftButton);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select count(*) from SalesInv").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from SalesInvLine").toInt(), 0);
    // The delete also removes the invoice's tax rows, stock movements and ledger transaction, each
    // kept with SourceKind 1.
    for (const char* table : {"Taxable", "ItemTrans", "Trans"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where SourceKind = 1").arg(table))
                      .toInt(),
                  0)
            << table;
}

// A user who may only look at invoices is not offered Void; the check before
// the question refuses it even when it is called.
TEST_F(InvoiceWindows, VoidIsOfferedOnlyToWhoMayChangeTheInvoice) {
    TfrmSalesInv* w = newSalesInvoice();
    ASSERT_NE(w, nullptr);
    // Void is not offered before anything is stored.
    EXPECT_FALSE(w->miVoidInvoice->isEnabled()); // nothing stored yet
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("CustAcctId")), 1);
    typeLines(w, {{"Repair", "1"}});
    pressOk(w);
    ASSERT_EQ(errors(), "");
    // Void becomes available once the invoice is stored.
    EXPECT_TRUE(w->miVoidInvoice->isEnabled());
    // The window is closed so that the clerk's session opens the invoice afresh.
    w->CloseChild();

    // A user who is not a supervisor, with a single rights row, then logs in.
    execSql("insert into User_ (Id, Version, UserId, Name, Password_, IsSuper, IsActive) "
            "values (7, 1, 'clerk', 'clerk', :Password, 'F', 'T')",
            {{"Password", PasswordHash::hash("pw")}});
    execSql("insert into UserRightAssc (MasterId, AccessItemId, AccessRightId) values (7, 4, 1)");
    dmApp->Login("clerk", "pw");
    auto* list = open<TfrmSalesInvList>(windows_->ListWindows, "SalesInv");
    // EditClick opens the only stored invoice in its record window.
    list->EditClick();
    w = qobject_cast<TfrmSalesInv*>(windows_->RecordWindows.Find("SalesInv"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->miVoidInvoice->isEnabled());
    // Called directly, the rights check comes before any question. So no question is asked, an
    // error is reported and the invoice stays open.
    w->VoidInvoiceClick();
    EXPECT_EQ(prompt_.questions, QStringList{});
    EXPECT_EQ(errors(), "Update right required!");
    EXPECT_EQ(scalar("select IsClosed from SalesInv").toString(), "F");
}

TEST_F(InvoiceWindows, TabFromTheItemOpensTheQuantitySelectedInAPlainlyFramedCell) {
    stockWidgets();
    TfrmSalesInv* w = newSalesInvoice();
    ASSERT_NE(w, nullptr);
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("CustAcctId")), 1);
    QTableView* grid = w->grdLine;
    grid->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return); // the first line
    type("Widget");
    press(Qt::Key_Tab);
    // Tab from the item lands on the quantity, with its editor already open.
    const QModelIndex qty = w->grdLineModel->index(0, TfrmInvoice::colQty);
    ASSERT_EQ(grid->currentIndex(), qty);
    // The editor set on the cell may be the line edit itself or may contain one.
    QWidget* editor = grid->indexWidget(qty);
    ASSERT_NE(editor, nullptr);
    auto* text = qobject_cast<QLineEdit*>(editor);
    if (!text)
        text = editor->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    // The editor is not empty, and all of its text is selected.
    EXPECT_FALSE(text->text().isEmpty());
    EXPECT_EQ(text->selectedText(), text->text()); // typed digits replace it
    type("3");
    press(Qt::Key_Return);
    // Return commits the 3 to the model.
    EXPECT_EQ(w->grdLineModel->data(qty, Qt::EditRole).toDouble(), 3.0);

    // The current cell wears a frame of its own colour.
    w->grdLine->CommitEditor(); // the price, open after Enter
    // The cursor is put back on the quantity, now with no editor open over it.
    grid->setCurrentIndex(qty);
    const QRect cell = grid->visualRect(qty);
    // One pixel inside the cell's left edge is expected to be in the frame's colour.
    const QImage shot = grid->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(cell.left() + 1, cell.center().y()), TDBGrid::CurrentCellColor());
    EXPECT_TRUE(prompt_.errors.isEmpty()) << errors().toStdString();
}

TEST_F(InvoiceWindows, APurchaseInvoiceIsSavedUnderTheVendorsNumber) {
    // list is kept so its grid can be checked after the save.
    auto* list = open<TfrmPurcInvList>(windows_->ListWindows, "PurcInv");
    EXPECT_EQ(list->windowTitle(), "Purchase Invoices");
    list->NewClick();
    auto* w = qobject_cast<TfrmPurcInv*>(windows_->RecordWindows.Find("PurcInv"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Purchase Invoice");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The vendor's own number is typed into Ref before the vendor is chosen.
    auto* ref = static_cast<QLineEdit*>(w->ControlOf("Ref"));
    ref->setFocus();
    type("V-7781");
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("VendAcctId")), 1);
    // Vendor 1 has no address, so Remit To stays empty.
    EXPECT_EQ(static_cast<QPlainTextEdit*>(w->ControlOf("RemitTo"))->toPlainText(), "");
    // 4 widgets at the 2.50 cost give 10.00, plus 10% = 11.00.
    typeLines(w, {{"Widget", "4"}});
    // Custom Fields opens a modal dialog. withDialog types into its second field and closes it.
    withDialog<TdlgCustomFields>([w] { w->miCustomFields->trigger(); },
                                 [](TdlgCustomFields* d) {
                                     EXPECT_EQ(d->windowTitle(), "Custom Fields");
                                     QTest::keyClicks(d->ControlOf("Field2"), "Dock 4");
                                     d->bbClose->click();
                                 });
    // The window is made active again after the dialog, so the keyboard reaches it.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    pressOk(w);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select Ref from PurcInv").toString(), "V-7781");
    EXPECT_EQ(scalar("select Field2 from PurcInv").toString(), "Dock 4");
    EXPECT_EQ(scalar("select Total from PurcInv").toString(), "11.00");
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Id = 1").toDouble(), 4.0);
    // 11.00 is posted to the vendor, and stock rises from 0 to 4.
    EXPECT_EQ(scalar("select Balance from VendAcct where Id = 1").toString(), "11.00");
    // The list shows it with what is due.
    QAbstractItemModel* m = list->GridModel;
    ASSERT_EQ(m->rowCount(), 1);
    // Column 1 holds the Ref and column 6 what is due.
    EXPECT_EQ(m->data(m->index(0, 1)).toString(), "V-7781");
    EXPECT_EQ(m->data(m->index(0, 6)).toString(), "11.00");

    // The item list shows each item's description and what is on hand.
    const QModelIndex item = w->grdLineModel->index(0, TfrmInvoice::colItem);
    QAbstractItemDelegate* delegate = w->grdLine->itemDelegateForIndex(item);
    std::unique_ptr<QWidget> editor(delegate->createEditor(w->grdLine->viewport(), {}, item));
    auto* box = qobject_cast<TLookupComboBox*>(editor.get());
    ASSERT_NE(box, nullptr);
    const int widget = box->findData(int(Widget));
    ASSERT_GE(widget, 0);
    QAbstractItemModel* items = box->model();
    // The list has three columns: name, description, and quantity on hand, which is 4 after this
    // bill.
    EXPECT_EQ(items->columnCount(), 3);
    EXPECT_EQ(items->index(widget, 1).data().toString(), "Blue widget");
    EXPECT_EQ(items->index(widget, 2).data().toString(), "4");

    // No voiding and no cost of goods on a bill.
    QStringList others;
    for (QAction* a : w->tbOthers->menu()->actions())
        others << a->text();
    // The bill's menu has no Void, and its due-date entry has no mnemonic, unlike the sales menu.
    EXPECT_EQ(others, (QStringList{"Payment &History", "&Print Preview", "&Select Report Form",
                                   "DueDate", "Custom &Fields"}));
    EXPECT_EQ(w->miEditCostOfGoods, nullptr);
}

// Amount is typed on tax lines only; a line's taxable base and cost come
// from the pop-up of the lines of their kinds; "Closed?" only for a stored
// invoice.
TEST_F(InvoiceWindows, TaxLinesAloneTakeAnAmountAndClosedWaitsForTheSave) {
    stockWidgets();
    TfrmSalesInv* w = newSalesInvoice();
    ASSERT_NE(w, nullptr);
    // Closed stays hidden until the invoice is stored.
    EXPECT_FALSE(w->cbIsClosed->isVisibleTo(w));
    QStringList others;
    for (QAction* a : w->tbOthers->menu()->actions())
        others << a->text();
    EXPECT_EQ(others, (QStringList{"&Void Invoice", "Payment &History", "&Print Preview",
                                   "&Select Report Form", "&Due Date", "Custom &Fields"}));
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("CustAcctId")), 1);
    // The lines are 1 repair, the VAT line with no quantity, and 2 widgets.
    typeLines(w, {{"Repair", "1"}, {"VAT", ""}, {"Widget", "2"}});
    QAbstractItemModel* m = w->grdLineModel;
    // Whether the model lets a cell be edited. The background role marks the cells that cannot be.
    const auto editable = [m](int row, int column) {
        return bool(m->flags(m->index(row, column)) & Qt::ItemIsEditable);
    };
    // Wherever the cursor stands, each line answers for itself.
    for (int current : {0, 1}) {
        SCOPED_TRACE(current);
        w->grdLine->setCurrentIndex(m->index(current, TfrmInvoice::colItem));
        EXPECT_FALSE(editable(0, TfrmInvoice::colAmount));
        EXPECT_TRUE(editable(1, TfrmInvoice::colAmount));
        EXPECT_TRUE(m->data(m->index(0, TfrmInvoice::colAmount), Qt::BackgroundRole).isValid());
        EXPECT_FALSE(m->data(m->index(1, TfrmInvoice::colAmount), Qt::BackgroundRole).isValid());
        // UpdateLineCommands sets the line commands from the current line: the taxable base only
        // on the tax line, and the cost of goods only on a stocked item.
        w->UpdateLineCommands();
        EXPECT_EQ(w->miEditTaxableTotal->isEnabled(), current == 1);
        EXPECT_FALSE(w->miEditCostOfGoods->isEnabled());
    }
    // The widgets leave stock at a cost typed for the line.
    w->grdLine->setCurrentIndex(m->index(2, TfrmInvoice::colItem));
    w->UpdateLineCommands();
    EXPECT_FALSE(w->miEditTaxableTotal->isEnabled());
    EXPECT_TRUE(w->miEditCostOfGoods->isEnabled());
    // The cost of goods for the 2 widgets is typed as 7.
    withDialog<TdlgLineCog>([w] { w->EditCostOfGoodsClick(); },
                            [](TdlgLineCog* d) {
                                EXPECT_EQ(d->windowTitle(), "Cost Of Goods");
                                EXPECT_EQ(static_cast<QLabel*>(d->ControlOf("ItemName"))->text(),
                                          "Widget");
                                EXPECT_EQ(static_cast<QLabel*>(d->ControlOf("Qty"))->text(), "2");
                                auto* edit = static_cast<QLineEdit*>(d->ControlOf("Cogs"));
                                QTest::keyClicks(edit, "7");
                                d->bbClose->click();
                            });
    // The repair line keeps its tax tick.
    EXPECT_EQ(m->data(m->index(0, TfrmInvoice::colTax), Qt::CheckStateRole).toInt(), Qt::Checked);

    // The tax line's base typed in its dialog.
    w->grdLine->setCurrentIndex(m->index(1, TfrmInvoice::colItem));
    // On the tax line the base is typed: 200 at 10% gives 20.00.
    withDialog<TdlgLineTaxable>([w] { w->EditTaxableTotalClick(); },
                                [](TdlgLineTaxable* d) {
                                    EXPECT_EQ(d->windowTitle(), "Taxable");
                                    auto* edit =
                                        static_cast<QLineEdit*>(d->ControlOf("TaxableTotal"));
                                    edit->selectAll();
                                    QTest::keyClicks(edit, "200");
                                    d->bbClose->click();
                                });
    EXPECT_EQ(text(1, TfrmInvoice::colAmount, w), "20.00");
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    ASSERT_EQ(errors(), "");
    EXPECT_TRUE(w->cbIsClosed->isVisibleTo(w));
    EXPECT_FALSE(w->cbIsClosed->isChecked());
    // Both the line's cost and the invoice's total cost are the 7.00 typed.
    EXPECT_EQ(scalar("select Cogs from SalesInvLine where ItemId = 1").toString(), "7.00");
    EXPECT_EQ(scalar("select Cogs from SalesInv").toString(), "7.00");
}

TEST_F(InvoiceWindows, ThePaymentHistoryShowsTheReceiptsAppliedAndWhatIsDue) {
    TfrmSalesInv* w = newSalesInvoice();
    ASSERT_NE(w, nullptr);
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("CustAcctId")), 1);
    typeLines(w, {{"Repair", "20"}}); // 1,100.00 with the tax
    pressOk(w);
    ASSERT_EQ(errors(), "");
    const int id = scalar("select Id from SalesInv").toInt();
    // Amount paid and discount are set by SQL to match the two receipt lines below: 500 + 200 =
    // 700 paid and 20 discount.
    execSql("update SalesInv set AmountPaid = 700, Discount = 20 where Id = :Id", {{"Id", id}});
    // A receipt header template. Methods 2 and 1 are expected to show as Cheque and Cash.
    const char* receipt =
        "insert into CashReceipt (Id, Version, Ref, Kind, Date_, PaymentMethodId, PaymentRef, "
        "Amount, ReceiptAcctId, CustAcctId) values (:Id, 1, :Ref, 0, :Date, :Method, :PmtRef, 0, "
        "11, 1)";
    execSql(receipt, {{"Id", 1},
                      {"Ref", "R-1"},
                      {"Date", QDate(2026, 4, 2)},
                      {"Method", 2},
                      {"PmtRef", "CHQ 55"}});
    execSql(
        receipt,
        {{"Id", 2}, {"Ref", "R-2"}, {"Date", QDate(2026, 4, 9)}, {"Method", 1}, {"PmtRef", ""}});
    // Each receipt line applies a payment and a discount to the invoice.
    const char* line = "insert into CashReceiptLine (MasterId, SourceKind, SourceId, Version, "
                       "Discount, Payment) values (:Id, 1, :Source, 1, :Disc, :Pmt)";
    execSql(line, {{"Id", 1}, {"Source", id}, {"Disc", 20}, {"Pmt", 500}});
    execSql(line, {{"Id", 2}, {"Source", id}, {"Disc", 0}, {"Pmt", 200}});
    // Reloads the invoice so the window sees the changes made by SQL.
    w->List->RefreshCurrent();

    withDialog<TdlgPaymentHistory>(
        [w] { w->miPaymentHistory->trigger(); },
        [](TdlgPaymentHistory* d) {
            EXPECT_EQ(d->windowTitle(), "Payment History");
            QAbstractItemModel* m = d->grdHistoryModel;
            ASSERT_EQ(m->rowCount(), 2);
            QStringList first;
            // Columns from 1 on are the receipt ref, discount, payment, their sum (20 + 500 =
            // 520), method name and payment ref.
            for (int c = 1; c < m->columnCount(); ++c)
                first << m->data(m->index(0, c)).toString();
            EXPECT_EQ(first.join('|'), "R-1|20.00|500.00|520.00|Cheque|CHQ 55");
            EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Receipt");
            EXPECT_EQ(m->data(m->index(1, 5)).toString(), "Cash");
            EXPECT_EQ(d->lbTotalDiscount->text(), "20.00");
            EXPECT_EQ(d->lbTotalPayment->text(), "700.00");
            EXPECT_EQ(d->lbTotalAmount->text(), "720.00");
            EXPECT_EQ(d->lbInvoiceTotal->text(), "1,100.00");
            // Due is 1,100 − 700 − 20 = 380.00. The totals are 20 of discount, 700 paid and 720
            // applied.
            EXPECT_EQ(d->lbAmountDue->text(), "380.00");
        });
    EXPECT_EQ(errors(), "");
}

// Over the credit limit the save asks; Cancel keeps the invoice unsaved in
// the window, Ok saves it.
TEST_F(InvoiceWindows, TheCreditQuestionDecidesTheSave) {
    // The limit is 100. Three repairs make 150 + 15 = 165, which is over it.
    execSql("update CustAcct set CreditLimit = 100 where Id = 1");
    TfrmSalesInv* w = newSalesInvoice();
    ASSERT_NE(w, nullptr);
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("CustAcctId")), 1);
    typeLines(w, {{"Repair", "3"}});
    // The question is answered Cancel.
    prompt_.answers = {UserPrompt::Cancel};
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_EQ(prompt_.questions, QStringList{"Credit limit exceeded! Proceed anyway?\nLimit 100.00, "
                                             "balance 0.00, this invoice 165.00"});
    // Nothing is stored. The window stays inserting, with its line and total kept.
    EXPECT_EQ(scalar("select count(*) from SalesInv").toInt(), 0);
    EXPECT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);
    EXPECT_EQ(w->grdLineModel->rowCount(), 1);
    EXPECT_EQ(w->edTotal->text(), "165.00");

    // Ok to the same question stores the invoice.
    prompt_.answers = {UserPrompt::Ok};
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select Total from SalesInv").toString(), "165.00");
    EXPECT_EQ(scalar("select Balance from CustAcct where Id = 1").toString(), "165.00");
}

// ---- memos, receipts and disbursements ----

namespace {

// A sales invoice of repairs for Acme, saved through its business object.
int sellRepairs(double qty) {
    // Builds and saves a sales invoice for customer 1 through the business object, with one repair
    // line of quantity qty, and returns its Id. At 50 each plus 10%, a quantity of 2 gives 110.00.
    TboSalesInv invoice;
    invoice.StartAppend();
    invoice.Table.FieldByName("CustAcctId").setValue(1);
    invoice.tblLine.Append();
    invoice.tblLine.FieldByName("ItemId").setValue(int(Repair));
    invoice.tblLine.FieldByName("Qty").setValue(qty);
    invoice.tblLine.Post();
    invoice.Save();
    return invoice.Table.FieldByName("Id").asInteger();
}

} // namespace

// The customer's payment of two invoices within their discount period, typed
// from the keyboard: the party, the amount, then Alt+D and Space, Enter on
// the open invoices; both close with their discount.
TEST_F(InvoiceWindows, ACustomersPaymentOfTwoInvoicesIsPickedFromTheKeyboard) {
    execSql("update CustAcct set TermsId = 3 where Id = 1"); // 2% 10, net 30
    sellRepairs(2); // 110.00
    sellRepairs(1); // 55.00
    auto* list = open<TfrmCashReceiptList>(windows_->ListWindows, "CashReceipt");
    EXPECT_EQ(list->windowTitle(), "Cash Receipts");
    list->NewClick();
    auto* w = qobject_cast<TfrmCashReceipt*>(windows_->RecordWindows.Find("CashReceipt"));
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), "Cash Receipt");
    // A customer's receipt: the customer, its balance and the settled documents.
    EXPECT_TRUE(w->ControlOf("CustAcctId")->isVisibleTo(w));
    EXPECT_FALSE(w->ControlOf("VendAcctId")->isVisibleTo(w));
    EXPECT_TRUE(w->pnlApplication->isVisibleTo(w));
    EXPECT_FALSE(w->pnlDistribution->isVisibleTo(w));
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("CustAcctId")), 1);
    // The two invoices are open: 110 + 55 = 165.00.
    EXPECT_EQ(w->lbBalance->text(), "165.00");
    w->ControlOf("Amount")->setFocus(Qt::TabFocusReason);
    // 165 less the 2% discount: 165 − 3.30 = 161.70.
    type("161.70");
    press(Qt::Key_Tab);

    // Alt+D opens the picker of the customer's open documents.
    withDialog<TdlgOpenDocuments>(
        [] { press(Qt::Key_D, Qt::AltModifier); },
        [](TdlgOpenDocuments* d) {
            EXPECT_EQ(d->windowTitle(), "Open Invoices and Credit Memos");
            QAbstractItemModel* open = d->grdInvoices->model();
            ASSERT_EQ(open->rowCount(), 2);
            d->grdInvoices->setCurrentIndex(open->index(0, 0));
            // Space applies the current invoice, which then leaves the list. Return then applies
            // the remaining one.
            QTest::keyClick(d->grdInvoices, Qt::Key_Space);
            EXPECT_EQ(open->rowCount(), 1); // applied, it leaves the list
            QTest::keyClick(d->grdInvoices, Qt::Key_Return);
            EXPECT_EQ(open->rowCount(), 0);
        });
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(w->grdLineModel->rowCount(), 2);
    // The discount is 3.30 and the payment 161.70 across the two lines.
    EXPECT_EQ(static_cast<QLineEdit*>(w->ControlOf("Discount"))->text(), "3.30");
    EXPECT_EQ(static_cast<QLineEdit*>(w->ControlOf("Payment"))->text(), "161.70");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    pressOk(w);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select sum(AmountPaid) from SalesInv").toString(), "161.70");
    EXPECT_EQ(scalar("select sum(Discount) from SalesInv").toString(), "3.30");
    // Both invoices are closed, and the balance is zero.
    EXPECT_EQ(scalar("select count(*) from SalesInv where IsClosed = 'T'").toInt(), 2);
    EXPECT_EQ(scalar("select Balance from CustAcct where Id = 1").toString(), "0.00");

    // The settled invoice opens from its line.
    w->grdLine->setCurrentIndex(w->grdLineModel->index(1, TfrmCashDoc::colRef));
    w->miSourceDocument->trigger();
    ASSERT_EQ(errors(), "");
    auto* invoice = qobject_cast<TfrmSalesInv*>(windows_->RecordWindows.Find("SalesInv"));
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->BusinessObject->Table.FieldByName("Total").asString(), "55.00");
}

// With a cheque's amount typed, Space in the picker applies at most what is
// left of it; the header's "Pmt:" follows a line's payment as it is typed
// and its P tick as it is cleared, before any save.
TEST_F(InvoiceWindows, TheReceiptsPickerAndTotalsFollowTheChequeAndEveryLine) {
    sellRepairs(2); // 110.00
    sellRepairs(1); // 55.00
    auto* list = open<TfrmCashReceiptList>(windows_->ListWindows, "CashReceipt");
    list->NewClick();
    auto* w = qobject_cast<TfrmCashReceipt*>(windows_->RecordWindows.Find("CashReceipt"));
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("CustAcctId")), 1);
    w->ControlOf("Amount")->setFocus(Qt::TabFocusReason);
    // A cheque of 130 against invoices of 110 and 55.
    type("130");
    press(Qt::Key_Tab);
    withDialog<TdlgOpenDocuments>([] { press(Qt::Key_D, Qt::AltModifier); },
                                  [](TdlgOpenDocuments* d) {
                                      QAbstractItemModel* open = d->grdInvoices->model();
                                      ASSERT_EQ(open->rowCount(), 2);
                                      d->grdInvoices->setCurrentIndex(open->index(0, 0));
                                      // The first Space applies all 110. The second applies only
                                      // the 20 left of 130, not the full 55.
                                      QTest::keyClick(d->grdInvoices, Qt::Key_Space);
                                      QTest::keyClick(d->grdInvoices, Qt::Key_Space);
                                      EXPECT_EQ(open->rowCount(), 0);
                                  });
    ASSERT_EQ(errors(), "");
    const auto payment = [&](int row) {
        return w->grdLineModel->index(row, TfrmCashDoc::colPayment).data().toString();
    };
    ASSERT_EQ(w->grdLineModel->rowCount(), 2);
    EXPECT_EQ(payment(0), "110.00");
    EXPECT_EQ(payment(1), "20.00") << "what is left of 130.00";
    auto* total = static_cast<QLineEdit*>(w->ControlOf("Payment"));
    EXPECT_EQ(total->text(), "130.00");

    // Setting the model data stands in for typing into the cell. processEvents lets the header
    // total follow.
    ASSERT_TRUE(w->grdLineModel->setData(w->grdLineModel->index(0, TfrmCashDoc::colPayment), "100",
                                         Qt::EditRole));
    QCoreApplication::processEvents();
    // 100 + 20 = 120.00.
    EXPECT_EQ(total->text(), "120.00");
    // Unticking P removes the second line's 20, leaving 100.00.
    ASSERT_TRUE(w->grdLineModel->setData(w->grdLineModel->index(1, TfrmCashDoc::colP),
                                         Qt::Unchecked, Qt::CheckStateRole));
    QCoreApplication::processEvents();
    EXPECT_EQ(total->text(), "100.00");
    ASSERT_EQ(errors(), "");
}

// "Others" money is distributed to ledger accounts: the party and the
// settled documents hide, the distribution shows and its lines are typed.
TEST_F(InvoiceWindows, OtherMoneyReceivedIsDistributedToTheAccountsTyped) {
    auto* list = open<TfrmCashReceiptList>(windows_->ListWindows, "CashReceipt");
    list->NewClick();
    auto* w = qobject_cast<TfrmCashReceipt*>(windows_->RecordWindows.Find("CashReceipt"));
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Button 2 is the Others kind, stored as 2.
    w->rgKind->Button(2)->click();
    EXPECT_FALSE(w->pnlParty->isVisibleTo(w));
    EXPECT_FALSE(w->pnlApplication->isVisibleTo(w));
    EXPECT_TRUE(w->pnlDistribution->isVisibleTo(w));
    EXPECT_TRUE(w->bbSetAll->isVisibleTo(w));
    w->ControlOf("Amount")->setFocus(Qt::TabFocusReason);
    type("40");
    w->ControlOf("Description")->setFocus(Qt::TabFocusReason);
    type("Scrap sold");
    press(Qt::Key_Tab);

    // The account is typed by its name, as the lookup cell expects.
    const QString account = scalar("select Name from GLAcct where Id = 19").toString();
    QTableView* grid = w->grdLine2;
    grid->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return); // the first line
    type(account);
    press(Qt::Key_Tab);
    // Tab from the account lands on column 1. A second Tab reaches the amount.
    ASSERT_EQ(grid->currentIndex().column(), 1);
    press(Qt::Key_Tab);
    type("40");
    press(Qt::Key_Tab);
    // After Set All, the stored line is expected to carry the header's description.
    w->bbSetAll->click();
    pressOk(w);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select Kind from CashReceipt").toInt(), 2);
    EXPECT_EQ(scalar("select GLAcctId || ' ' || Amount || ' ' || Description from "
                     "CashReceiptLine2")
                  .toString(),
              "19 40.0000 Scrap sold");
    // The receipt credits 40 to account 19 in the ledger.
    EXPECT_EQ(scalar("select sum(Credit) from TransLine where AccountKind = 0 and AccountId = 19").toString(), "40.00");
}

// A vendor's bill paid and a cash expense with tax, from the keyboard: the
// disbursement starts as a vendor payment; the arrow keys on "To" make it
// "Others", whose distribution lines are typed with their tax.
TEST_F(InvoiceWindows, AVendorPaymentAndACashExpenseWithTaxAreTypedInTheDisbursement) {
    // A bill of 2 repairs at the cost of 20: 40 + 10% = 44.00.
    TboPurcInv bill;
    bill.StartAppend();
    bill.Table.FieldByName("VendAcctId").setValue(1);
    bill.Table.FieldByName("Ref").setValue("B-7");
    bill.tblLine.Append();
    bill.tblLine.FieldByName("ItemId").setValue(int(Repair));
    bill.tblLine.FieldByName("Qty").setValue(2.0);
    bill.tblLine.Post();
    bill.Save(); // 44.00 with the tax

    auto* list = open<TfrmCashDisburseList>(windows_->ListWindows, "CashDisburse");
    EXPECT_EQ(list->windowTitle(), "Cash Disbursements");
    list->NewClick();
    auto* w = qobject_cast<TfrmCashDisburse*>(windows_->RecordWindows.Find("CashDisburse"));
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), "Cash Disbursement");
    EXPECT_TRUE(w->ControlOf("VendAcctId")->isVisibleTo(w));
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("VendAcctId")), 1);
    w->ControlOf("Amount")->setFocus(Qt::TabFocusReason);
    type("44");
    press(Qt::Key_Tab);
    // Space applies the bill in full against the 44 typed.
    withDialog<TdlgOpenDocuments>([] { press(Qt::Key_D, Qt::AltModifier); },
                                  [](TdlgOpenDocuments* d) {
                                      EXPECT_EQ(d->windowTitle(), "Open Invoices and Debit Memos");
                                      d->grdInvoices->setCurrentIndex(
                                          d->grdInvoices->model()->index(0, 0));
                                      QTest::keyClick(d->grdInvoices, Qt::Key_Space);
                                  });
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    pressOk(w);
    ASSERT_EQ(errors(), "");
    // The bill is paid in full and closed, and the vendor's balance is back to zero.
    EXPECT_EQ(testsupport::dumpRows("select AmountPaid, IsClosed from PurcInv"), "44.0000|T\n");
    EXPECT_EQ(scalar("select Balance from VendAcct where Id = 1").toString(), "0.00");

    // The next one: other money paid out, with purchase tax on a line.
    QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    w->rgKind->setFocus(Qt::TabFocusReason);
    // Two steps to the right on the kind buttons reach Others.
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    ASSERT_TRUE(w->pnlDistribution->isVisibleTo(w));
    w->ControlOf("Amount")->setFocus(Qt::TabFocusReason);
    type("110");
    w->ControlOf("Description")->setFocus(Qt::TabFocusReason);
    type("Office supplies");
    // Enter passes "Set All" by: Pay To is typed into, not the button.
    press(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), w->ControlOf("PayTo"));
    type("Stationers");
    press(Qt::Key_Tab);
    QTableView* grid = w->grdLine2;
    grid->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return); // the first line
    // First line: account 27, Tab over column 1, then an amount of 100.
    type(scalar("select Name from GLAcct where Id = 27").toString());
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    type("100");
    // Tab is pressed until the cursor reaches the second line's first column. The failure message
    // shows where it stopped.
    ASSERT_TRUE(pressUntil(Qt::Key_Tab, [grid] {
        return grid->currentIndex().row() == 1 && grid->currentIndex().column() == 0;
    })) << grid->currentIndex().row() << "," << grid->currentIndex().column() << " "
        << w->StatusText().toStdString() << errors().toStdString();
    // Second line: account 16, amount 10, then the tax and its kind, "Purchase".
    type(scalar("select Name from GLAcct where Id = 16").toString());
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    type("10");
    press(Qt::Key_Tab);
    type("VAT");
    press(Qt::Key_Tab);
    type("Purchase");
    press(Qt::Key_Tab);
    pressOk(w);
    ASSERT_EQ(errors(), "");
    // One purchase tax row is stored: tax 10 on a taxable base of 100.
    EXPECT_EQ(testsupport::dumpRows("select Kind, TaxId, Tax, Taxable from Taxable where SourceKind = 4"),
              "P|10|10.0000|100.0000\n");
    EXPECT_EQ(scalar("select count(*) from CashDisburseLine2").toInt(), 2);
    EXPECT_EQ(scalar("select PayTo from CashDisburse where Kind = 2").toString(), "Stationers");
}

// A bank charge on the statement with no ledger line becomes a disbursement
// of kind Others on the bank account, ready to be finished and saved.
TEST_F(InvoiceWindows, AStatementLineWithoutALedgerLineIsEnteredAsADisbursement) {
    // The ledger windows are registered for this test only.
    RegisterLedgerWindows(*windows_);
    auto* w = open<TfrmReconcile>(windows_->OtherWindows, "TfrmReconcile");
    ASSERT_NE(w, nullptr);
    chooseKey(w->cbBankAcctId, 12);
    QTemporaryDir dir;
    const QString path = dir.path() + "/march.ofx";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One statement transaction of −2.50, with no ledger line to match it.
    f.write("<OFX><STMTTRN><DTPOSTED>20260331<TRNAMT>-2.50<NAME>Charges\n</STMTTRN></OFX>\n");
    f.close();
    w->ImportStatement(path);
    // Being unmatched, it stays in the statement list.
    ASSERT_EQ(w->lwStatement->count(), 1);
    w->EnterDocumentClick();
    ASSERT_EQ(errors(), "");
    auto* d = qobject_cast<TfrmCashDisburse*>(windows_->RecordWindows.Find("CashDisburse"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->pnlDistribution->isVisibleTo(d));
    DataSet& t = d->BusinessObject->Table;
    // The disbursement is filled in from it: the amount 2.50 without its sign, bank account 12,
    // the name as the description, and the posted date.
    EXPECT_EQ(t.FieldByName("Amount").asString(), "2.50");
    EXPECT_EQ(t.FieldByName("DisburseAcctId").asInteger(), 12);
    EXPECT_EQ(t.FieldByName("Description").asString(), "Charges");
    EXPECT_EQ(t.FieldByName("Date_").value().toDate(), QDate(2026, 3, 31));
}

// The reconciliation window keeps the user's work: a statement imported,
// its unmatched fee entered as a disbursement and saved, and back in the
// window the fee's line is ticked against its statement line while the
// other tick and the ending balance stay; OK asks with the counts, and the
// reconciliation is kept and prints as a report from Others.
class ReconcileWindow : public InvoiceWindows, public TRecordingPrintOutput {
protected:
    // Adds the ledger windows and their print forms to the invoicing ones. TRecordingPrintOutput
    // keeps the pages printed and previewed.
    void Register(TdmContext& context, TWindowContext& windows) override {
        InvoiceWindows::Register(context, windows);
        RegisterLedgerWindows(windows);
        RegisterLedgerPrintForms(context);
    }
};

TEST_F(ReconcileWindow, EnteringADocumentKeepsTheWorkAndTheReconciliationIsOnRecord) {
    // Takings of 100 on 10 March through bank account 12.
    execSql("insert into Trans (Id, Version, Kind, Date_, LastModified, SourceKind, UserId) values "
            "(901, 1, 0, '2026-03-10', '2026-03-10', 0, 'a')");
    // Debit 100 on account 12 and credit 100 on account 19, neither cleared.
    execSql("insert into TransLine (MasterId, LineNo_, Version, MasterVersion, AccountKind, "
            "AccountId, Debit, Credit, Cleared) values (901, 1, 1, 1, 0, 12, 100, null, 'F')");
    execSql("insert into TransLine (MasterId, LineNo_, Version, MasterVersion, AccountKind, "
            "AccountId, Debit, Credit, Cleared) values (901, 2, 1, 1, 0, 19, null, 100, 'F')");
    auto* w = open<TfrmReconcile>(windows_->OtherWindows, "TfrmReconcile");
    ASSERT_NE(w, nullptr);
    chooseKey(w->cbBankAcctId, 12);
    w->deStatementDate->setDate(QDate(2026, 3, 31));
    QTemporaryDir dir;
    const QString path = dir.path() + "/march.ofx";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two statement lines: takings of 100, which match the ledger line, and a −2.50 charge with no
    // match.
    f.write("<OFX><STMTTRN><DTPOSTED>20260310<TRNAMT>100.00<NAME>Takings\n</STMTTRN>\n"
            "<STMTTRN><DTPOSTED>20260331<TRNAMT>-2.50<NAME>Charges\n</STMTTRN></OFX>\n");
    f.close();
    w->ImportStatement(path);
    ASSERT_EQ(errors(), "");
    // The takings are matched and ticked (100.00 cleared), so only the charge stays in the list.
    ASSERT_EQ(w->lwStatement->count(), 1);
    EXPECT_EQ(w->edAmountCleared->text(), "100.00");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->edEndingBal->setFocus(Qt::TabFocusReason);
    w->edEndingBal->selectAll();
    type("97.50");
    press(Qt::Key_Tab);
    // The difference is 97.50 − 100.00 = −2.50.
    EXPECT_EQ(w->edDifference->text(), "-2.50");

    // The charge is entered as a disbursement on account 12.
    w->EnterDocumentClick();
    ASSERT_EQ(errors(), "");
    auto* d = qobject_cast<TfrmCashDisburse*>(windows_->RecordWindows.Find("CashDisburse"));
    ASSERT_NE(d, nullptr);
    auto* doc = dynamic_cast<TComposite2BusinessObject*>(d->BusinessObject);
    ASSERT_NE(doc, nullptr);
    // Its distribution line is added through the business object, on account 27.
    doc->tblLine2.Append();
    doc->tblLine2.FieldByName("GLAcctId").setValue(27);
    doc->tblLine2.FieldByName("Amount").setValue(QVariant::fromValue(Money::fromRaw(25000)));
    doc->tblLine2.Post();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    pressOk(d);
    ASSERT_EQ(errors(), "");
    ASSERT_EQ(scalar("select count(*) from CashDisburse").toInt(), 1);

    // Back in the reconciliation (told after the commit): both lines
    // ticked, the balance kept.
    for (int i = 0; i < 200 && w->grdLineModel->rowCount() < 2; ++i)
        QTest::qWait(10);
    ASSERT_EQ(w->grdLineModel->rowCount(), 2);
    // Two lines are ticked: the takings and the new disbursement's credit. 100 − 2.50 = 97.50, so
    // the difference is 0.00.
    EXPECT_EQ(w->Data()->TickedCount(), 2);
    EXPECT_EQ(w->edEndingBal->text(), "97.50");
    EXPECT_EQ(w->edDifference->text(), "0.00");
    EXPECT_EQ(w->lwStatement->count(), 0);
    // Refresh keeps them too.
    w->RefreshClick();
    EXPECT_EQ(w->Data()->TickedCount(), 2);
    EXPECT_EQ(w->edEndingBal->text(), "97.50");

    // OK asks first; No clears nothing.
    prompt_.answers = {UserPrompt::No};
    w->OkClick();
    ASSERT_EQ(prompt_.questions.size(), 1);
    // The question names the counts and the ending balance.
    EXPECT_TRUE(prompt_.questions[0].startsWith("Clear 2 of 2 lines (97.50) of "))
        << prompt_.questions[0].toStdString();
    EXPECT_EQ(scalar("select count(*) from TransLine where Cleared = 'T'").toInt(), 0);
    prompt_.answers = {UserPrompt::Yes};
    w->OkClick();
    ASSERT_EQ(errors(), "");
    // Yes clears both lines on account 12 and keeps one reconciliation with its balance and line
    // count.
    EXPECT_EQ(scalar("select count(*) from TransLine where AccountId = 12 and Cleared = 'T'").toInt(), 2);
    EXPECT_EQ(testsupport::dumpRows("select AccountId, cast(StatementDate as date), EndingBal, "
                                    "LineCount from Reconciliation"),
              "12|2026-03-31|97.5000|2\n");

    // The reconciliation report, chosen from the account's reconciliations.
    w = open<TfrmReconcile>(windows_->OtherWindows, "TfrmReconcile");
    ASSERT_NE(w, nullptr);
    chooseKey(w->cbBankAcctId, 12);
    EXPECT_EQ(w->bbOthers->menu()->actions().first(), w->miPrintReconciliation);
    // The first reconciliation in the offered list is picked.
    prompt_.picks = {0};
    w->miPrintReconciliation->trigger();
    ASSERT_EQ(errors(), "");
    ASSERT_EQ(prompt_.lists.size(), 1);
    EXPECT_TRUE(prompt_.lists[0].contains("97.50")) << prompt_.lists[0].toStdString();
    // Nothing is sent to print; the report goes to preview only.
    ASSERT_EQ(previewed.size(), 1);
    const QString page = previewed[0].PageText(0);
    EXPECT_TRUE(page.contains("BANK RECONCILIATION")) << page.toStdString();
    EXPECT_TRUE(page.contains("97.50")) << page.toStdString();
    EXPECT_TRUE(page.contains("2.50")) << page.toStdString();
}

// A credit memo takes the refund's method, reference and account only when
// its type is a cash refund; its applied history reads as a memo's.
TEST_F(InvoiceWindows, ACreditMemoTakesTheRefundFieldsOnlyAsACashRefund) {
    // Returns of the repair and of the tax go to account 19.
    execSql("update ItemAcct set SalesReturnAcctId = 19 where Id in (2, 10)");
    // A line edit counts as editable when it is not read-only; any other control counts when it is
    // enabled.
    const auto editable = [](QWidget* c) {
        auto* edit = qobject_cast<QLineEdit*>(c);
        return edit ? !edit->isReadOnly() : c->isEnabled();
    };
    auto* list = open<TfrmCreditMemoList>(windows_->ListWindows, "CreditMemo");
    EXPECT_EQ(list->windowTitle(), "Credit Memos");
    list->NewClick();
    auto* w = qobject_cast<TfrmCreditMemo*>(windows_->RecordWindows.Find("CreditMemo"));
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), "Credit Memo");
    auto* type = static_cast<QComboBox*>(w->ControlOf("Kind"));
    QWidget* refundControls[] = {w->ControlOf("PaymentMethodId"), w->ControlOf("PaymentRef"),
                                 w->ControlOf("DisburseAcctId")};
    for (QWidget* c : refundControls)
        EXPECT_FALSE(editable(c)) << c->objectName().toStdString();
    // activated is emitted by hand, because setCurrentIndex alone does not emit it. Qt sends it
    // only for a user's choice.
    type->setCurrentIndex(1);
    emit type->activated(1);
    // Type index 1 opens the three refund fields, and going back to 0 closes them again.
    for (QWidget* c : refundControls)
        EXPECT_TRUE(editable(c)) << c->objectName().toStdString();
    type->setCurrentIndex(0);
    emit type->activated(0);
    EXPECT_FALSE(editable(w->ControlOf("PaymentRef")));

    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("CustAcctId")), 1);
    typeLines(w, {{"Repair", "1"}});
    pressOk(w);
    ASSERT_EQ(errors(), "");
    // 1 repair gives 50 + 10% = 55.00, and the customer's balance becomes −55.00.
    EXPECT_EQ(scalar("select Total from CreditMemo").toString(), "55.00");
    EXPECT_EQ(scalar("select Balance from CustAcct where Id = 1").toString(), "-55.00");
    EXPECT_FALSE(editable(w->ControlOf("PaymentRef"))); // stored, still an open credit
    // The applied history shows all 55.00 still due and no due date.
    withDialog<TdlgAppliedHistory>([w] { w->miAppliedHistory->trigger(); },
                                   [](TdlgAppliedHistory* d) {
                                       EXPECT_EQ(d->windowTitle(), "Applied History");
                                       EXPECT_EQ(d->lbAmountDue->text(), "55.00");
                                       EXPECT_FALSE(d->lbDueDate->isVisibleTo(d));
                                   });
    EXPECT_EQ(errors(), "");
}

// A walk-in cash sale typed, paid with change, stored, then voided: the
// window has no "Closed?" and no tax-after-discount box.
TEST_F(InvoiceWindows, ACashSaleIsTypedPaidAndVoided) {
    stockWidgets();
    auto* list = open<TfrmCashSalesList>(windows_->ListWindows, "CashSales");
    EXPECT_EQ(list->windowTitle(), "Cash Sales");
    list->NewClick();
    auto* w = qobject_cast<TfrmCashSales*>(windows_->RecordWindows.Find("CashSales"));
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), "Cash Sales");
    // The cash sale window has neither control.
    EXPECT_EQ(w->cbIsClosed, nullptr);
    EXPECT_EQ(w->cbTaxAfterDisc, nullptr);
    // The tax is chosen by hand, since no customer supplies it.
    chooseKey(w->cbTaxId, int(Vat));
    // 3 × 10 + 50 = 80, plus 10% = 88.00.
    typeLines(w, {{"Widget", "3"}, {"Repair", "1"}});
    EXPECT_EQ(w->edTotal->text(), "88.00");
    auto* tender = static_cast<QLineEdit*>(w->ControlOf("Tender"));
    tender->setFocus();
    type("100");
    press(Qt::Key_Return);
    // 100 − 88 = 12.00.
    EXPECT_EQ(static_cast<QLineEdit*>(w->ControlOf("Change"))->text(), "12.00");
    pressOk(w);
    ASSERT_EQ(errors(), "");
    // The first cash sale is numbered CS-00001, with its amounts stored to four decimals.
    EXPECT_EQ(scalar("select Ref || ' ' || Total || ' ' || Change from CashSales").toString(),
              "CS-00001 88.0000 12.0000");
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Id = 1").toDouble(), 7.0);
    // Account 11 takes the 88.00.
    EXPECT_EQ(scalar("select Balance from GLAcct where Id = 11").toString(), "88.00");

    EXPECT_EQ(w->tbOthers->menu()->actions().value(0), w->miVoidSales);
    // Cancel at the first question leaves the sale as it is.
    prompt_.answers = {UserPrompt::Cancel};
    w->miVoidSales->trigger();
    EXPECT_EQ(scalar("select Total from CashSales").toString(), "88.00");
    prompt_.answers = {UserPrompt::Yes};
    w->miVoidSales->trigger();
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(prompt_.questions.value(1), "Please confirm again that you want to void the sale.");
    // The void keeps the sale and its number with a zero total, returns the 3 widgets (back to 10)
    // and brings account 11 back to 0.
    EXPECT_EQ(scalar("select Ref || ' ' || Total from CashSales").toString(), "CS-00001 0.0000");
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Id = 1").toDouble(), 10.0);
    EXPECT_EQ(scalar("select Balance from GLAcct where Id = 11").toString(), "0.00");
}

TEST_F(InvoiceWindows, ACashPurchaseIsPaidFromTheAccountItsMethodNames) {
    auto* list = open<TfrmCashPurcList>(windows_->ListWindows, "CashPurc");
    EXPECT_EQ(list->windowTitle(), "Cash Purchases");
    list->NewClick();
    auto* w = qobject_cast<TfrmCashPurc*>(windows_->RecordWindows.Find("CashPurc"));
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), "Cash Purchase");
    w->ControlOf("Ref")->setFocus();
    type("R-7");
    // Return leaves Ref.
    press(Qt::Key_Return);
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("VendAcctId")), 1);
    EXPECT_EQ(static_cast<QLineEdit*>(w->ControlOf("Vendor"))->text(), "Supplier Inc");
    typeLines(w, {{"Widget", "4"}});
    EXPECT_EQ(w->edTotal->text(), "11.00");
    // The paid-from account is expected to be 11 without being picked.
    EXPECT_EQ(static_cast<TLookupComboBox*>(w->ControlOf("DisburseAcctId"))->currentData(),
              QVariant(11));
    pressOk(w);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select Ref || ' ' || Total from CashPurc").toString(), "R-7 11.0000");
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Id = 1").toDouble(), 4.0);
    // 4 widgets at 2.50 plus 10% = 11.00, taken from account 11.
    EXPECT_EQ(scalar("select Balance from GLAcct where Id = 11").toString(), "-11.00");
}

// The print commands, with a print output that keeps what it is sent.
class InvoicePrinting : public InvoiceWindows, public TRecordingPrintOutput {
protected:
    // Adds the invoice print forms to the invoicing registrations.
    void Register(TdmContext& context, TWindowContext& windows) override {
        InvoiceWindows::Register(context, windows);
        RegisterInvoicingPrintForms(context);
    }
};

TEST_F(InvoicePrinting, AnInvoiceTypedIsSavedBeforeItPrints) {
    TfrmSalesInv* w = newSalesInvoice();
    ASSERT_NE(w, nullptr);
    chooseKey(static_cast<TLookupComboBox*>(w->ControlOf("CustAcctId")), 1);
    typeLines(w, {{"Repair", "2"}});
    // Print on an unsaved invoice saves it first, as INV-00001. 2 repairs give 100 + 10 = 110.00.
    QTest::mouseClick(w->bbPrint, Qt::LeftButton);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select Ref from SalesInv").toString(), "INV-00001") << "saved first";
    ASSERT_EQ(printed.size(), 1);
    const QString text = printed[0].PageText(0);
    for (const char* expected : {"INV-00001", "Acme Ltd", "Repair work", "110.00"})
        EXPECT_TRUE(text.contains(expected)) << expected;

    // With the default report of kind 1 removed, Print Preview reports "Record not found!" and
    // previews nothing.
    execSql("delete from DefaultReport where Kind = 1");
    // Index 2 comes after Void and Payment History.
    w->tbOthers->menu()->actions().value(2)->trigger(); // "&Print Preview"
    EXPECT_EQ(errors(), "Record not found!");
    EXPECT_TRUE(previewed.isEmpty());
}

// A till: this workstation's cash-sale window is the point-of-sale one, its
// receipt printer takes codes before the print and its cash drawer after.
class PosWindow : public InvoicePrinting {
protected:
    // This workstation's settings are written before the base registration runs: the POS flag,
    // plus for each device a file inside dir_ and a list of byte values.
    void Register(TdmContext& context, TWindowContext& windows) override {
        before_ = dir_.filePath("COM1");
        after_ = dir_.filePath("DRAWER");
        write("POS", "T");
        write("Before Print Device", before_);
        // Comma-separated decimal values. The test expects each list to be written to its device
        // file as five bytes.
        write("Before Print", "27,112,0,25,250");
        write("After Print Device", after_);
        write("After Print", "27,112,0,50,250");
        InvoicePrinting::Register(context, windows);
    }
    // The settings are blanked so that later tests in the run do not get the till.
    void TearDown() override {
        for (const char* name :
             {"POS", "Before Print Device", "Before Print", "After Print Device", "After Print"})
            write(name, "");
        InvoicePrinting::TearDown();
    }
    static void write(const char* name, const QString& value) {
        Settings::writeString(TPosSettings::Key, name, value);
    }
    // The receipt goes to the printer after the before-print codes and
    // before the after-print ones.
    bool Print(const report::TReportDocument& document, bool showDialog, bool color) override {
        // Records, at the moment the receipt prints, the size of the before-print file and whether
        // the after-print file exists. "5 0" means the five bytes were already sent and the drawer
        // not yet.
        codesAtPrint << QString("%1 %2").arg(QFile(before_).size()).arg(QFile::exists(after_));
        return InvoicePrinting::Print(document, showDialog, color);
    }
    TfrmPOS* newSale() {
        auto* list = open<TfrmCashSalesList>(windows_->ListWindows, "CashSales");
        list->NewClick();
        auto* w = qobject_cast<TfrmPOS*>(windows_->RecordWindows.Find("CashSales"));
        EXPECT_NE(w, nullptr);
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    // Returns "(none)" for a file that cannot be opened, so a failed comparison shows it.
    static QByteArray contents(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }

    // Holds the two device files for the length of the test.
    QTemporaryDir dir_;
    QString before_, after_;
    QStringList codesAtPrint;
};

// Three lines rung up from the keyboard alone (an item typed, a quantity
// before a code, a scanner's code and Enter, a wrong code told and typed
// over), the tender typed and the change shown; F9 saves, then the codes,
// the receipt and the drawer, and the next sale waits at the item.
TEST_F(PosWindow, ASaleIsRungUpPaidAndPrintedFromTheKeyboard) {
    stockWidgets();
    TfrmPOS* w = newSale();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Cash Sales");
    // A new sale starts with focus on the item edit.
    ASSERT_EQ(QApplication::focusWidget(), w->edItem);
    type("widget");
    press(Qt::Key_Return);
    // Alt+Q moves to the quantity. The 2 then applies to the next code.
    press(Qt::Key_Q, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->edQty);
    type("2");
    press(Qt::Key_Return);
    type("Widget"); // the scanner: the code and Enter
    press(Qt::Key_Return);
    // An unknown code is reported, and the item edit is typed over.
    type("nope");
    press(Qt::Key_Return);
    EXPECT_EQ(errors(), "Item nope not found!");
    prompt_.errors.clear();
    type("rep");
    press(Qt::Key_Return);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(w->grdLineModel->rowCount(), 3);
    // 1 + 2 widgets at 10 and 1 repair give 30 + 50 = 80.00.
    EXPECT_EQ(w->lbTotal->text(), "80.00");
    // Tender short of the total: told, nothing saved, printed or sent.
    press(Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), w->edTender);
    type("50");
    press(Qt::Key_Return);
    // F9 with a tender of 50, short of the 80 total.
    press(Qt::Key_F9);
    EXPECT_EQ(errors(), "new Cash Sales: Tender is less than the total!");
    prompt_.errors.clear();
    EXPECT_EQ(scalar("select count(*) from CashSales").toInt(), 0);
    EXPECT_TRUE(printed.isEmpty());
    // No device file was written.
    EXPECT_FALSE(QFile::exists(before_));
    press(Qt::Key_E, Qt::AltModifier);
    w->edTender->selectAll();
    type("100");
    press(Qt::Key_Return);
    // 100 − 80 = 20.00.
    EXPECT_EQ(w->lbChange->text(), "20.00");

    press(Qt::Key_F9);
    ASSERT_EQ(errors(), "");
    EXPECT_EQ(scalar("select Ref || ' ' || Total || ' ' || Tender || ' ' || Change from CashSales")
                  .toString(),
              "CS-00001 80.0000 100.0000 20.0000");
    EXPECT_EQ(scalar("select QtyOnHand from ItemAcct where Id = 1").toDouble(), 7.0);
    ASSERT_EQ(printed.size(), 1);
    // Printed once, with no print dialog.
    EXPECT_EQ(printDialogs, QVector<bool>{false});
    EXPECT_TRUE(printed[0].PageText(0).contains("CS-00001"));
    EXPECT_EQ(codesAtPrint, QStringList{"5 0"});
    EXPECT_EQ(contents(before_), QByteArray("\x1b\x70\x00\x19\xfa", 5));
    EXPECT_EQ(contents(after_), QByteArray("\x1b\x70\x00\x32\xfa", 5));
    // The window is cleared for the next sale.
    EXPECT_EQ(w->lbRef->text(), "");
    EXPECT_EQ(w->grdLineModel->rowCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w->edItem);
}

// No two controls of the till share an Alt letter, and none takes Alt+F or
// Alt+H (the menu bar's).
TEST_F(PosWindow, EveryAltLetterNamesOneControl) {
    TfrmPOS* w = newSale();
    ASSERT_NE(w, nullptr);
    QMap<QString, QString> letters;
    QStringList texts;
    for (QLabel* l : w->findChildren<QLabel*>())
        texts << l->text();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        texts << b->text();
    for (const QString& text : texts) {
        // The Alt key sequence of the text's & mnemonic, or empty when the text has none.
        const QString keys = QKeySequence::mnemonic(text).toString();
        if (keys.isEmpty())
            continue;
        // A repeated letter fails and names both texts.
        EXPECT_FALSE(letters.contains(keys)) << keys.toStdString() << ": " << text.toStdString()
                                             << ", " << letters.value(keys).toStdString();
        EXPECT_NE(keys, "Alt+F");
        EXPECT_NE(keys, "Alt+H");
        letters[keys] = text;
    }
    // At least eight mnemonics were found.
    EXPECT_GE(letters.size(), 8);
}

// A drawer that does not open is waited for behind a dialog the cashier may
// cancel; the sale stays saved and the cashier is told.
TEST_F(PosWindow, ADeviceThatDoesNotOpenLeavesTheSaleSavedAndSaysSo) {
    // The device file sits in a folder that does not exist, so it cannot be opened.
    write("After Print Device", dir_.filePath("no/such/DRAWER"));
    TfrmPOS* w = newSale();
    ASSERT_NE(w, nullptr);
    type("rep");
    press(Qt::Key_Return);
    bool waited = false;
    QTimer cancel;
    cancel.setInterval(20);
    // Every 20 ms: if a progress dialog is the modal, this records whether it is the device wait
    // and cancels it. F9 blocks until then.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (auto* wait = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
            waited = wait->labelText().startsWith("Waiting for device ");
            wait->cancel();
        }
    });
    cancel.start();
    press(Qt::Key_F9);
    cancel.stop();
    EXPECT_TRUE(waited);
    // The sale is saved, and the error names it.
    EXPECT_TRUE(errors().startsWith("Sale CS-00001 is saved, but:\nCannot write to device "))
        << errors().toStdString();
    EXPECT_EQ(scalar("select count(*) from CashSales").toInt(), 1);
    // The receipt was still printed once.
    EXPECT_EQ(printed.size(), 1);
}

} // namespace

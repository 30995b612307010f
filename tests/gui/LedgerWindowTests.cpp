// The general-ledger windows driven as a user would: the chart with its
// indentation and bold groups, a new account's type list, balances after a
// posting, and the transaction log's versions.
#include "KeyInput.h"
#include "LedgerFixture.h"
#include "RecordingPrintOutput.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"

#include "framework/BusinessObjectList.h"
#include "framework/Repository.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRepository.h"
#include "ledger/GJBO.h"
#include "ledger/LedgerPrintForms.h"
#include "ledger/Registration.h"
#include "ledger/windows/AccountTreeGrid.h"
#include "ledger/windows/GJWindow.h"
#include "ledger/windows/GLAcctListWindow.h"
#include "ledger/windows/GLAcctWindow.h"
#include "ledger/windows/Registration.h"
#include "ledger/windows/ReconcileWindow.h"
#include "ledger/windows/TransWindow.h"
#include "printing/PrintForm.h"
#include "printing/windows/PrintCommands.h"
#include "printing/windows/SelectReportFormDialog.h"

#include <QTableWidget>

#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace {

using namespace ledgertest;

// Fixture for the ledger's windows. Register supplies the ledger's business objects and windows to
// the base, and the static helpers read what a grid shows through its model and delegate, not
// through painted pixels, so the tests can check text, bold and indentation without rendering.
class LedgerWindows : public WindowTest<LedgerTest> {
protected:
    // Overrides the base's registration hook: the ledger's business objects go into the data
    // context before its windows are registered.
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterLedger(context);
        RegisterLedgerWindows(windows);
    }

    // Reads the DisplayRole text, the same formatted string the grid paints (for example
    // "1,234.50" rather than the stored number).
    static QString text(QAbstractItemModel* m, int row, int column) {
        return m->data(m->index(row, column), Qt::DisplayRole).toString();
    }
    // Only column 0's font is read; a row whose model gives no font role converts to a default
    // QFont, which is not bold, so such a row counts as not a group.
    static bool bold(QAbstractItemModel* m, int row) {
        return m->data(m->index(row, 0), Qt::FontRole).value<QFont>().bold();
    }
    // The pixels a grid's first column moves the text of a row by.
    static int indentOf(QAbstractItemView* grid, int row, int column = 0) {
        // The indent is computed by the column's delegate, not stored in the model; -1 means the
        // column has no TLevelIndentDelegate, which keeps a missing delegate apart from a real
        // indent of 0.
        auto* delegate = qobject_cast<TLevelIndentDelegate*>(grid->itemDelegateForColumn(column));
        if (!delegate)
            return -1;
        const QModelIndex at = grid->model()->index(row, column);
        // The model gives the row's level and the delegate turns it into pixels; the tests below
        // expect 0 for groups and 20 for the accounts under them in the account window, but 30 in
        // the ledger list.
        return delegate->Indent(at.data(TAccountTreeModel::LevelRole).toInt());
    }
    // Linear search on column 0 that returns the first row with that text, or -1 when no row
    // matches.
    static int rowOf(QAbstractItemModel* m, const QString& name) {
        for (int r = 0; r < m->rowCount(); ++r)
            if (text(m, r, 0) == name)
                return r;
        return -1;
    }
    // Chooses the entry of a key in a pick list as the user does.
    static void choose(TLookupComboBox* box, const QVariant& key) { chooseKey(box, key); }
    // The keys a pick list offers when it drops down.
    static QList<int> offered(TLookupComboBox* box) {
        // The list is dropped down first and read as shown: entries whose data is null are
        // skipped, and so are rows the box's view hides.
        box->showPopup();
        QList<int> keys;
        auto* view = qobject_cast<QListView*>(box->view());
        for (int i = 0; i < box->count(); ++i)
            if (!box->itemData(i).isNull() && !(view && view->isRowHidden(i)))
                keys << box->itemData(i).toInt();
        // Closed again so the open pop-up does not stay over the window and take the next keys or
        // clicks.
        box->hidePopup();
        return keys;
    }

    // Records the errors and questions the windows raise and answers the questions from `answers`
    // in order, so each test sets the answers before the action that asks.
    testsupport::ScriptedPrompt prompt_;
};

TEST_F(LedgerWindows, TheAccountWindowShowsTheChartIndentedWithGroupsBold) {
    auto* w = open<TfrmGLAcct>(windows_->RecordWindows, "GLAcct");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "General Ledger Account");
    QAbstractItemModel* m = w->grdAccountsModel;
    // The whole chart has 35 rows; only the first six are checked one by one, then the last.
    ASSERT_EQ(m->rowCount(), 35);
    struct Row {
        const char* name;
        bool group;
        int indent;
    };
    // Groups are bold at indent 0; the accounts under a group are plain at indent 20.
    const Row rows[] = {{"Assets", true, 0},         {"Cash on Hand", false, 20},
                        {"Bank Account", false, 20}, {"Accounts Receivable", false, 20},
                        {"Inventory", false, 20},    {"Liabilities", true, 0}};
    for (int r = 0; r < int(std::size(rows)); ++r) {
        // Names the row in any failure message so a mismatch points at an account, not an index.
        SCOPED_TRACE(rows[r].name);
        EXPECT_EQ(text(m, r, 0), rows[r].name);
        EXPECT_EQ(bold(m, r), rows[r].group);
        EXPECT_EQ(indentOf(w->grdAccounts, r), rows[r].indent);
    }
    EXPECT_EQ(text(m, 34, 0), "Income Tax Expense");

    // A built-in account keeps its place: the placing panel stays hidden.
    EXPECT_EQ(w->edName->text(), "Assets");
    // isVisibleTo(w) checks the panel against its window, so the result does not depend on whether
    // the window itself is on screen.
    EXPECT_FALSE(w->pnlAccount->isVisibleTo(w));
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
}

TEST_F(LedgerWindows, ANewAccountUnderALiabilityGroupIsOfferedKindsOneAndSix) {
    auto* w = open<TfrmGLAcct>(windows_->RecordWindows, "GLAcct");
    // The navigator's insert button puts the record window into Insert state, which shows the
    // placing panel checked below.
    QTest::mouseClick(w->navBo->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
    ASSERT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);
    EXPECT_TRUE(w->pnlAccount->isVisibleTo(w));
    // A new account starts as an ordinary account, and can still be made a group.
    EXPECT_TRUE(w->rbIsGroupNo->isChecked());
    EXPECT_TRUE(w->rbIsGroupYes->isEnabled());

    // Choosing the parent also sets the type to that of its group, and narrows the type list to
    // the two kinds checked next.
    choose(w->cbParentId, 2); // Liabilities
    EXPECT_EQ(w->cbKind->currentText(), "Liability");
    EXPECT_TRUE(w->cbKind->isEnabled());
    EXPECT_EQ(offered(w->cbKind), (QList<int>{1, 6}));
    choose(w->cbKind, 6);

    // keyClicks sends the keys straight to the field, so no focus or active window is needed.
    QTest::keyClicks(w->edName, "Trade Creditors");
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // The stored kind is the one chosen in the list, not the group's default.
    EXPECT_EQ(scalar("select Kind from GLAcct where Name = 'Trade Creditors'").toInt(), 6);

    // Stored now: listed first under Liabilities, its type and group flag fixed.
    QAbstractItemModel* m = w->grdAccountsModel;
    // After the save the grid is reloaded and the new account is found by name, since its row
    // number is only known after the reload.
    const int row = rowOf(m, "Trade Creditors");
    EXPECT_EQ(row, rowOf(m, "Liabilities") + 1);
    EXPECT_EQ(indentOf(w->grdAccounts, row), 20);
    // The grid's current row follows the saved record.
    EXPECT_EQ(w->grdAccounts->currentIndex().row(), row);
    // Once stored, the account's type and its group flag can no longer be changed, though the
    // placing panel stays visible.
    EXPECT_FALSE(w->cbKind->isEnabled());
    EXPECT_FALSE(w->rbIsGroupYes->isEnabled());
    EXPECT_TRUE(w->pnlAccount->isVisibleTo(w));
}

TEST_F(LedgerWindows, TheGeneralLedgerListShowsBalancesAfterAPosting) {
    // One posting of 40 each way, made before the list opens, so the list reads the balances when
    // it loads.
    post({Dr(27, "40"), Cr(11, "40")});
    auto* w = open<TfrmGLAcctList>(windows_->ListWindows, "GLAcct");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "General Ledger");
    QAbstractItemModel* m = w->GridModel;
    struct Row {
        const char* name;
        const char* balance;
        bool group;
        int indent;
    };
    // Each group shows the sum of its accounts: Assets and Expenses each hold only the one posted
    // account, and Rent, untouched, shows 0.00.
    const Row rows[] = {{"Assets", "-40.00", true, 0},
                        {"Cash on Hand", "-40.00", false, 30},
                        {"Expenses", "40.00", true, 0},
                        {"General Expenses", "40.00", false, 30},
                        {"Rent", "0.00", false, 30}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Rows are looked up by name rather than by position; the assertion stops the test before
        // a -1 row would be read.
        const int at = rowOf(m, r.name);
        ASSERT_GE(at, 0);
        EXPECT_EQ(text(m, at, 1), r.balance);
        EXPECT_EQ(bold(m, at), r.group);
        // In the list both the name and the balance columns are indented by level.
        EXPECT_EQ(indentOf(w->Grid, at, 0), r.indent);
        EXPECT_EQ(indentOf(w->Grid, at, 1), r.indent);
    }
}

TEST_F(LedgerWindows, TheLogListsCurrentPreviousAndDeletedVersions) {
    // With the audit trail on, a replaced or removed transaction keeps its earlier version, so the
    // log has previous and deleted rows to list.
    setAuditTrail(true);
    // Replacing "Kept" gives a current and a previous version; removing "Gone" gives a deleted and
    // a previous one.
    const int kept = post({Dr(13, "100", 1), Cr(19, "100")}, "Kept");
    replace(kept, {Dr(13, "90", 1), Cr(19, "90")});
    remove(post({Dr(27, "40"), Cr(11, "40")}, "Gone"));

    auto* w = open<TfrmTrans>(windows_->OtherWindows, "TfrmTrans");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Transactions");
    // The log opens on today's current versions only.
    EXPECT_EQ(w->cbDates->currentText(), "Today");
    EXPECT_TRUE(w->cbShowCurrentOnly->isChecked());

    const QDate day(2026, 3, 10);
    // Setting the dates by hand switches the period list to Custom.
    w->deFrom->setDate(day);
    w->deTo->setDate(day);
    EXPECT_EQ(w->cbDates->currentText(), "Custom");
    w->cbShowCurrentOnly->setChecked(false);
    // Refresh is needed for the new dates and the unchecked box to take effect.
    QTest::mouseClick(w->bbRefresh, Qt::LeftButton);

    QAbstractItemModel* m = w->grdTransModel;
    QStringList statuses;
    // Column 3 holds the version's status and column 7 the description given to post.
    for (int r = 0; r < m->rowCount(); ++r)
        statuses << text(m, r, 3) + ":" + text(m, r, 7);
    EXPECT_EQ(statuses,
              (QStringList{"Current:Kept", "Previous:Kept", "Deleted:Gone", "Previous:Gone"}));
    EXPECT_EQ(text(m, 0, 5), "General Journal");

    // The lines follow the version chosen in the grid.
    w->grdTrans->setCurrentIndex(m->index(1, 0));
    // The line grid follows the grid's current row: row 1 is the previous version of "Kept", so
    // its lines show the original 100.00, not the 90.00 of the replacement.
    QAbstractItemModel* lines = w->grdTransLineModel;
    ASSERT_EQ(lines->rowCount(), 2);
    EXPECT_EQ(text(lines, 1, 0), "Accounts Receivable");
    EXPECT_EQ(text(lines, 1, 1), "Customer 1");
    EXPECT_EQ(text(lines, 1, 3), "100.00");

    // A superseded version has no document to go back to.
    w->miSourceDocument->trigger();
    // Only a current version leads to a source document; asking from a previous one gives this one
    // error.
    EXPECT_EQ(prompt_.errors,
              QStringList{"No source document for previous and deleted transactions!"});

    // Checking the box filters at once, without Refresh, down to the one current row.
    w->cbShowCurrentOnly->setChecked(true);
    EXPECT_EQ(m->rowCount(), 1);
}

// A month of the bank account reconciled from the keyboard: the account
// chosen, Space on each line of the statement, its ending balance typed, OK.
TEST_F(LedgerWindows, ABankAccountIsReconciledFromTheKeyboard) {
    // Three postings touch the bank account; only the first two are ticked below, the third stays
    // uncleared.
    post({Dr(12, "100"), Cr(19, "100")}, "Takings");
    post({Dr(27, "30"), Cr(12, "30")}, "Rent");
    post({Dr(27, "5"), Cr(12, "5")}, "Not on the statement");
    auto* w = open<TfrmReconcile>(windows_->OtherWindows, "TfrmReconcile");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Reconciliation");
    // chooseKey reloads the list and emits activated, so the window reacts as to a user's choice.
    chooseKey(w->cbBankAcctId, 12);
    EXPECT_EQ(w->edOpeningBal->text(), "0.00");
    ASSERT_EQ(w->grdLineModel->rowCount(), 3);
    // The window must be active before press, which sends keys to the application's focus widget
    // and fails if there is none.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->grdLine->setFocus(Qt::TabFocusReason);
    w->grdLine->setCurrentIndex(w->grdLineModel->index(0, 1));
    // Space ticks the line, Down moves on, Space ticks the next: 100.00 in and 30.00 out make
    // 70.00 cleared.
    press(Qt::Key_Space);
    press(Qt::Key_Down);
    press(Qt::Key_Space);
    EXPECT_EQ(w->edAmountCleared->text(), "70.00");
    // The ending balance is typed and committed with Tab; 70.00 from a 0.00 opening equals the
    // 70.00 cleared, so the difference is 0.00.
    w->edEndingBal->setFocus(Qt::TabFocusReason);
    type("70");
    press(Qt::Key_Tab);
    EXPECT_EQ(w->edDifference->text(), "0.00");
    prompt_.answers = {UserPrompt::Yes}; // OK asks first, with the counts
    // The Ok mnemonic clicks a moment later, so the loop below waits for the cleared lines to
    // appear.
    press(Qt::Key_O, Qt::AltModifier);
    for (int i = 0; i < 100 && scalar("select count(*) from TransLine where Cleared = 'T'").toInt() == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(prompt_.errors, QStringList{});
    ASSERT_EQ(prompt_.questions.size(), 1);
    // The question gives the counts and amount before anything is cleared.
    EXPECT_TRUE(prompt_.questions[0].startsWith("Clear 2 of 3 lines (70.00) of "));
    EXPECT_EQ(scalar("select count(*) from TransLine where Cleared = 'T'").toInt(), 2);
    // The untouched third bank line stays uncleared.
    EXPECT_EQ(scalar("select count(*) from TransLine where AccountId = 12 and Cleared = 'F'").toInt(),
              1);
}

// An imported statement ticks its sure matches and lists what is left.
TEST_F(LedgerWindows, AnImportedStatementTicksItsMatchesAndListsTheRest) {
    // Two postings the statement will match; the statement's third line has no counterpart.
    post({Dr(12, "100"), Cr(19, "100")}, "Takings");
    post({Dr(27, "30"), Cr(12, "30")}, "Rent");
    auto* w = open<TfrmReconcile>(windows_->OtherWindows, "TfrmReconcile");
    ASSERT_NE(w, nullptr);
    chooseKey(w->cbBankAcctId, 12);
    QTemporaryDir dir;
    const QString path = dir.path() + "/march.csv";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The 100.00 and -30.00 lines match the postings; -2.50 has no ledger line.
    f.write("Date,Text,Amount\n2026-03-10,Takings,100.00\n2026-03-11,Rent,-30.00\n"
            "2026-03-31,Charges,-2.50\n");
    f.close();
    // The file is read directly by path, with no file dialog.
    w->ImportStatement(path);
    // The two sure matches are ticked at once: 100.00 - 30.00 = 70.00.
    EXPECT_EQ(w->edAmountCleared->text(), "70.00");
    // Only the unmatched line is listed, and a button to enter a document for it appears.
    ASSERT_EQ(w->lwStatement->count(), 1);
    EXPECT_TRUE(w->lwStatement->item(0)->text().contains("Charges"));
    EXPECT_TRUE(w->bbEnterDocument->isVisibleTo(w));
    EXPECT_EQ(w->StatusText(),
              "3 statement lines: 2 matched and ticked, 0 to choose, 1 without a ledger line");
}

TEST_F(LedgerWindows, TheLogNeedsTheViewRight) {
    // Every item except "Trans" is allowed, so only the log window is refused.
    dmApp->SetRightsFunction([](const QString& item, int) { return item != "Trans"; });
    // The refusal throws, and no window is left half created.
    EXPECT_THROW(windows_->OtherWindows.Acquire("TfrmTrans"), Exception);
    EXPECT_FALSE(windows_->OtherWindows.IsCreated("TfrmTrans"));
}

// ---- the general journal ----

class JournalWindows : public LedgerWindows {
protected:
    // Goes through the list's New, as the user does; the result is null if the record window found
    // is not a TfrmGJ.
    TfrmGJ* newEntry() {
        auto* list = open<TfrmGJList>(windows_->ListWindows, "GJ");
        list->NewClick();
        return qobject_cast<TfrmGJ*>(windows_->RecordWindows.Find("GJ"));
    }
    // Types into a line cell through the grid's editor for that column.
    static void typeInto(TfrmGJ* w, int row, int column, const QString& text) {
        // Runs the delegate's own editor cycle (create, load, set, write back), so the value goes
        // through the same conversion as a grid edit, with no focus or keys needed.
        QAbstractItemModel* m = w->grdLineModel;
        const QModelIndex at = m->index(row, column);
        QAbstractItemDelegate* delegate = w->grdLine->itemDelegateForIndex(at);
        ASSERT_NE(delegate, nullptr);
        QWidget* editor = delegate->createEditor(w->grdLine->viewport(), {}, at);
        delegate->setEditorData(editor, at);
        // A line edit takes the text; a lookup box takes the text as a key number; any other
        // editor writes back the value it was loaded with.
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(text);
        else if (auto* box = qobject_cast<TLookupComboBox*>(editor))
            box->SelectKey(text.toInt());
        delegate->setModelData(editor, m, at);
        delete editor;
    }
    // The new line is taken to be the model's last row; an empty debit or credit is not typed, so
    // that cell stays blank.
    static void addLine(TfrmGJ* w, int glAcctId, const QString& debit, const QString& credit) {
        QTest::mouseClick(w->navLine->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
        const int row = w->grdLineModel->rowCount() - 1;
        typeInto(w, row, TfrmGJ::colAccount, QString::number(glAcctId));
        if (!debit.isEmpty())
            typeInto(w, row, TfrmGJ::colDebit, debit);
        if (!credit.isEmpty())
            typeInto(w, row, TfrmGJ::colCredit, credit);
    }
};

TEST_F(JournalWindows, ABalancedEntrySavesAndAnUnbalancedOneIsRefusedKeepingTheInput) {
    TfrmGJ* w = newEntry();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "General Journal Entry");
    ASSERT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);
    QTest::keyClicks(w->edDescription, "March rent");
    addLine(w, 29, "100", "");
    addLine(w, 11, "", "99.99");
    // The account cell shows the account's name, not the number that was typed.
    EXPECT_EQ(text(w->grdLineModel, 0, TfrmGJ::colAccount), "Rent");
    // A new line's account kind is General Ledger unless changed.
    EXPECT_EQ(text(w->grdLineModel, 1, TfrmGJ::colAccountKind), "General Ledger");
    EXPECT_EQ(w->edTotalDebit->text(), "100.00");
    EXPECT_EQ(w->edTotalCredit->text(), "99.99");

    // 100.00 against 99.99 is refused: the record stays in Insert, the typed description and lines
    // are kept, and nothing is written.
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors, QStringList{"new Journal Entry: Line entries' credits and debits are not balance!"});
    EXPECT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);
    EXPECT_EQ(w->edDescription->text(), "March rent");
    EXPECT_EQ(w->grdLineModel->rowCount(), 2);
    EXPECT_EQ(text(w->grdLineModel, 1, TfrmGJ::colCredit), "99.99");
    EXPECT_EQ(scalar("select count(*) from GJ").toInt(), 0);

    // Correcting the credit makes the entry balance; the error count stays at 1, so the second
    // save raised nothing.
    typeInto(w, 1, TfrmGJ::colCredit, "100");
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors.size(), 1) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(w->BusinessObject->Table.State(), DataSetState::Browse);
    EXPECT_EQ(w->edRef->text(), "GJ-00001");
    // Debits show as positive balances and credits as negative ones.
    EXPECT_EQ(gl(29), M("100"));
    EXPECT_EQ(gl(11), M("-100"));
    EXPECT_EQ(scalar("select count(*) from GJLine").toInt(), 2);
    EXPECT_EQ(w->edTotalCredit->text(), "100.00");
}

TEST_F(JournalWindows, TheLogLeadsBackToTheJournalEntry) {
    TfrmGJ* w = newEntry();
    for (const char* text : {"First", "Second"}) {
        // After a save the window is in Browse state, so the second entry needs Insert first.
        if (w->BusinessObject->Table.State() != DataSetState::Insert)
            QTest::mouseClick(w->navBo->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
        QTest::keyClicks(w->edDescription, text);
        addLine(w, 29, "25", "");
        addLine(w, 12, "", "25");
        QTest::mouseClick(w->bbSave, Qt::LeftButton);
        ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    }
    EXPECT_EQ(w->edRef->text(), "GJ-00002");

    // The log opens on today, which includes both entries just saved.
    auto* log = open<TfrmTrans>(windows_->OtherWindows, "TfrmTrans"); // today's entries
    QAbstractItemModel* m = log->grdTransModel;
    ASSERT_EQ(m->rowCount(), 2);
    // The order of the two rows is not assumed; column 6 holds the reference.
    const int first = text(m, 0, 6) == "GJ-00001" ? 0 : 1;
    log->grdTrans->setCurrentIndex(m->index(first, 0));
    log->miSourceDocument->trigger();
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // The source document is shown in the record window already open, which moves back to the
    // first entry.
    EXPECT_EQ(windows_->RecordWindows.Find("GJ"), w);
    EXPECT_EQ(w->edRef->text(), "GJ-00001");
    EXPECT_EQ(w->edDescription->text(), "First");
}

// ---- the keyboard ----

TEST_F(JournalWindows, AnEntryIsTypedSavedCorrectedAndDeletedWithTheKeyboardAlone) {
    TfrmGJ* w = newEntry();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Builds predicates for pressUntil, which presses a key up to 20 times until the predicate
    // holds.
    auto focusIs = [](QWidget* x) { return [x] { return QApplication::focusWidget() == x; }; };
    QTableView* grid = w->grdLine;
    QAbstractItemModel* m = w->grdLineModel;
    // Checks the grid's current cell against a row and a column.
    auto at = [grid](int row, int column) {
        return [=] {
            return grid->currentIndex().row() == row && grid->currentIndex().column() == column;
        };
    };

    ASSERT_TRUE(pressUntil(Qt::Key_Tab, focusIs(w->edDescription)));
    type("March rent");
    ASSERT_TRUE(pressUntil(Qt::Key_Tab, focusIs(grid)));
    // Enter on the empty line grid adds its first line.
    press(Qt::Key_Return); // the first line
    ASSERT_EQ(m->rowCount(), 1);

    struct Line {
        const char* account;
        const char* debit;
        const char* credit;
    };
    // "1,200" is typed with a group separator; the credits, 1000 and 200, add up to the same
    // 1,200.
    const Line lines[] = {{"Rent", "1,200", ""}, {"Cash", "", "1000"}, {"Bank", "", "200"}};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Enter runs on through the cells and, past the last one, adds the line.
        ASSERT_TRUE(pressUntil(Qt::Key_Return, at(row, TfrmGJ::colAccountKind)));
        // Tab goes from the account kind to the account, then the description, the debit and the
        // credit.
        press(Qt::Key_Tab);
        type(lines[row].account);
        press(Qt::Key_Tab);
        ASSERT_TRUE(at(row, TfrmGJ::colDescription)());
        press(Qt::Key_Tab);
        type(lines[row].debit);
        press(Qt::Key_Tab);
        type(lines[row].credit);
        // Enter commits the credit and the current cell moves on to the tax column.
        press(Qt::Key_Return);
        ASSERT_TRUE(at(row, TfrmGJ::colTax)()) << grid->currentIndex().column();
        // Enter inside the grid never saves: the window stays open and the count below is still 0.
        EXPECT_TRUE(w->isVisible()); // Enter in the grid never pressed Ok
    }
    EXPECT_EQ(scalar("select count(*) from GJ").toInt(), 0);
    EXPECT_EQ(text(m, 0, TfrmGJ::colAccount), "Rent");
    // Typing "Cash" chose the account shown as "Cash on Hand".
    EXPECT_EQ(text(m, 1, TfrmGJ::colAccount), "Cash on Hand");
    EXPECT_EQ(text(m, 0, TfrmGJ::colDebit), "1,200.00");
    EXPECT_EQ(w->edTotalCredit->text(), "1,200.00");

    // pressOk sends the Ok mnemonic and waits for the button's click signal.
    pressOk(w);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(w->StatusText(), "GJ-00001 saved");
    EXPECT_EQ(scalar("select Description from GJ").toString(), "March rent");
    EXPECT_EQ(scalar("select count(*) from GJLine").toInt(), 3);
    EXPECT_EQ(gl(29), M("1200"));
    EXPECT_EQ(gl(11), M("-1000"));

    // Corrected: the second line takes the whole amount, the third goes.
    ASSERT_TRUE(pressUntil(Qt::Key_Tab, focusIs(grid)));
    ASSERT_TRUE(pressUntil(Qt::Key_Return, at(1, TfrmGJ::colCredit)));
    type("1200");
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    ASSERT_EQ(grid->currentIndex().row(), 2);
    // Ctrl+Delete removes the current line; the save then puts the whole 1,200 on the second
    // line's account and leaves the removed line's account at 0.
    press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(m->rowCount(), 2);
    pressOk(w);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from GJLine").toInt(), 2);
    EXPECT_EQ(gl(11), M("-1200"));
    EXPECT_EQ(gl(12), M("0"));

    // Deleted: the record's delete button, reached with Shift+Tab.
    QWidget* remove = w->navBo->ButtonOf(TDBNavigator::nbDelete);
    // Shift+Tab walks back through up to 40 fields to reach the delete button.
    ASSERT_TRUE(pressUntil(Qt::Key_Backtab, focusIs(remove), 40));
    // The delete asks first; Ok goes through.
    prompt_.answers = {UserPrompt::Ok};
    press(Qt::Key_Space);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from GJ").toInt(), 0);
    EXPECT_EQ(gl(29), M("0"));
    EXPECT_EQ(w->StatusText(), "GJ-00001 deleted");
}

TEST_F(JournalWindows, EnterGoesOnThroughTheHeaderAndKeysReachTheLinesSaveAndStartAnew) {
    TfrmGJ* w = newEntry();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Reads the focus afresh at each call.
    const auto focus = [] { return QApplication::focusWidget(); };
    // The lines are filled in first, so the header's Enter steps can be checked on their own.
    addLine(w, 29, "100", "");
    addLine(w, 11, "", "100");

    // Enter moves on through the header as Tab does; it never saves.
    w->deDate->setFocus();
    // Enter in the date moves on to the description, as Tab does.
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), w->edDescription);
    type("March rent");
    press(Qt::Key_Return);
    // Enter in the description moves on again without saving: nothing is written and the record
    // stays in Insert.
    EXPECT_NE(focus(), w->edDescription);
    EXPECT_EQ(scalar("select count(*) from GJ").toInt(), 0);
    EXPECT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);

    // Alt+L into the lines, F12 from them to what follows them.
    w->edDescription->setFocus();
    press(Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(focus(), w->grdLine);
    // F12 leaves the grid and its cell editors for a field of the data panel within the same
    // window.
    press(Qt::Key_F12);
    ASSERT_NE(focus(), nullptr);
    EXPECT_TRUE(w->isAncestorOf(focus()));
    EXPECT_FALSE(focus() == w->grdLine || w->grdLine->isAncestorOf(focus()));
    EXPECT_TRUE(w->pnlData->isAncestorOf(focus())) << focus()->objectName().toStdString();

    // Ctrl+Enter saves from any field; Ctrl+N starts the next entry.
    w->edDescription->setFocus();
    // Ctrl+Enter saves even with the focus in a header field.
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from GJ").toInt(), 1);
    EXPECT_EQ(scalar("select Description from GJ").toString(), "March rent");
    // Ctrl+N starts a blank entry with no lines.
    press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);
    EXPECT_EQ(w->edDescription->text(), "");
    EXPECT_EQ(w->grdLineModel->rowCount(), 0);
}

TEST_F(JournalWindows, ALineIsAddedOnlyAfterTheOneBeforeIsComplete) {
    TfrmGJ* w = newEntry();
    QToolButton* add = w->navLine->ButtonOf(TDBNavigator::nbInsert);
    // The line navigator's insert button has its own caption and tooltip, apart from the record's
    // New.
    EXPECT_EQ(add->text(), "Add Line");
    EXPECT_NE(add->toolTip(), w->navBo->ButtonOf(TDBNavigator::nbInsert)->toolTip());
    // Deleting a line is disabled while there is no line.
    EXPECT_FALSE(w->navLine->ButtonOf(TDBNavigator::nbDelete)->isEnabled()); // no line yet

    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(w->grdLineModel->rowCount(), 1);
    EXPECT_TRUE(w->navLine->ButtonOf(TDBNavigator::nbDelete)->isEnabled());
    // A second click on an empty line adds nothing and says why in the status bar.
    QTest::mouseClick(add, Qt::LeftButton); // the line is still empty
    EXPECT_EQ(w->grdLineModel->rowCount(), 1);
    EXPECT_EQ(w->StatusText(), "Line 1 is still empty.");
    // A line with an amount but no account is still refused, naming the missing field.
    typeInto(w, 0, TfrmGJ::colDebit, "5");
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(w->grdLineModel->rowCount(), 1);
    EXPECT_EQ(w->StatusText(), "Line 1 is not complete: GL Account is required!");
    // With the account filled in the line is complete, the next one is added and the status is
    // cleared.
    typeInto(w, 0, TfrmGJ::colAccount, "29");
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(w->grdLineModel->rowCount(), 2);
    EXPECT_EQ(w->StatusText(), "");
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
}

// A line whose account cannot be filled in (a customer line without a
// customer) never traps the window: Cancel reverts without checking it, and
// closing asks the question and lets No go.
TEST_F(JournalWindows, CancelAndCloseNeverCheckWhatIsThrownAway) {
    TfrmGJ* w = newEntry();
    QTest::keyClicks(w->edDescription, "Stuck");
    QTest::mouseClick(w->navLine->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
    // A customer line with no customer chosen cannot pass the line check.
    typeInto(w, 0, TfrmGJ::colAccountKind, QString::number(AcctKind::Customer));
    EXPECT_EQ(text(w->grdLineModel, 0, TfrmGJ::colAccountKind), "Customer");

    // Cancel throws the record away without checking it: no error, no lines, an empty description.
    QTest::mouseClick(w->bbCancel, Qt::LeftButton);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(w->grdLineModel->rowCount(), 0);
    EXPECT_EQ(w->edDescription->text(), "");

    QTest::mouseClick(w->navBo->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
    QTest::mouseClick(w->navLine->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
    typeInto(w, 0, TfrmGJ::colAccountKind, QString::number(AcctKind::Customer));
    // QPointer turns null once the window object is deleted, which shows that it really went.
    QPointer<TfrmGJ> alive(w);
    // Answers are taken in order: Cancel for the first close's question, No for the second's.
    prompt_.answers = {UserPrompt::Cancel, UserPrompt::No};
    // Cancel keeps the window open with its line.
    EXPECT_FALSE(w->close()); // Cancel: stays, with the line
    EXPECT_EQ(w->grdLineModel->rowCount(), 1);
    // No closes it without saving or checking the line, and without an error.
    EXPECT_TRUE(w->close()); // No: goes without a word
    flushDeletes();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(prompt_.questions.size(), 2);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
}

TEST_F(JournalWindows, OpenWindowsShowTheNewBalancesOnceASaveCommits) {
    auto* ledger = open<TfrmGLAcctList>(windows_->ListWindows, "GLAcct");
    auto* log = open<TfrmTrans>(windows_->OtherWindows, "TfrmTrans"); // today
    auto* account = open<TfrmGLAcct>(windows_->RecordWindows, "GLAcct");
    const int rent = rowOf(ledger->GridModel, "Rent");
    EXPECT_EQ(text(ledger->GridModel, rent, 1), "0.00");
    EXPECT_EQ(log->grdTransModel->rowCount(), 0);
    // Moves to Rent, and runs the list's timer handler directly so the record loads at once.
    account->List->Locate({"Name"}, {"Rent"});
    account->List->TimerTimer();
    EXPECT_EQ(account->edBalance->text(), "0.00");

    TfrmGJ* w = newEntry();
    // Today's date, so the log opened with its Today period takes the new entry.
    w->deDate->setDate(QDate::currentDate());
    addLine(w, 29, "1234.5", "");
    addLine(w, 11, "", "1234.5");
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // The three open windows show the new figures only after this event delivery.
    QCoreApplication::processEvents(); // the news of the commit arrives

    EXPECT_EQ(text(ledger->GridModel, rowOf(ledger->GridModel, "Rent"), 1), "1,234.50");
    EXPECT_EQ(log->grdTransModel->rowCount(), 1);
    EXPECT_EQ(account->edBalance->text(), "1,234.50");
    EXPECT_EQ(account->edName->text(), "Rent"); // still on the same account
}

TEST_F(LedgerWindows, NewWithAGroupChosenStartsASubAccountOfItsKind) {
    auto* w = open<TfrmGLAcct>(windows_->RecordWindows, "GLAcct");
    // A group is chosen before New, so the new record starts as one of its sub-accounts.
    w->List->Locate({"Name"}, {"Liabilities"});
    w->List->TimerTimer();
    QTest::mouseClick(w->navBo->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
    ASSERT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);
    // The parent and the type both come from the chosen group.
    EXPECT_EQ(w->cbParentId->currentText(), "Liabilities");
    EXPECT_EQ(w->cbKind->currentText(), "Liability");
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
}

TEST_F(LedgerWindows, WhatTheUserHasNoRightToIsDisabledBeforeItIsPressed) {
    // Only rights 1 and 3 are granted, for every item.
    dmApp->SetRightsFunction([](const QString&, int right) { return right == 1 || right == 3; });
    auto* list = open<TfrmGLAcctList>(windows_->ListWindows, "GLAcct");
    // New and Delete are disabled up front in both the list and the record window; Edit and Save
    // stay enabled.
    EXPECT_FALSE(list->bbNew->isEnabled());
    EXPECT_FALSE(list->bbDelete->isEnabled());
    EXPECT_TRUE(list->bbEdit->isEnabled());
    auto* w = open<TfrmGLAcct>(windows_->RecordWindows, "GLAcct");
    EXPECT_FALSE(w->navBo->ButtonOf(TDBNavigator::nbInsert)->isEnabled());
    EXPECT_FALSE(w->navBo->ButtonOf(TDBNavigator::nbDelete)->isEnabled());
    EXPECT_TRUE(w->bbSave->isEnabled()); // the update right
    // The balance is read-only and drawn on a background different from an editable field.
    EXPECT_TRUE(w->edBalance->isReadOnly());
    EXPECT_NE(w->edBalance->palette().color(QPalette::Base),
              w->edName->palette().color(QPalette::Base));
}

// The journal window's print commands, with a print output that keeps what
// it is sent instead of showing or printing it.
class JournalPrinting : public JournalWindows, public TRecordingPrintOutput {
protected:
    // Adds the ledger's print forms on top of the journal windows' registration.
    void Register(TdmContext& context, TWindowContext& windows) override {
        JournalWindows::Register(context, windows);
        RegisterLedgerPrintForms(context);
    }
    // Leaves a balanced 100.00 entry typed but unsaved in the window.
    TfrmGJ* typedEntry() {
        TfrmGJ* w = newEntry();
        QTest::keyClicks(w->edDescription, "March rent");
        addLine(w, 29, "100", "");
        addLine(w, 11, "", "100");
        return w;
    }
};

TEST_F(JournalPrinting, AModifiedEntryIsSavedFirstAndSetAsDefaultChangesTheNextPrint) {
    TfrmGJ* w = typedEntry();
    // Printing a modified entry saves it first; this print goes through the printer choice and
    // comes out Letter-sized.
    w->PrintClick();
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from GJ").toInt(), 1) << "saved before printing";
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printDialogs, QVector<bool>{true}); // the printer is chosen
    EXPECT_EQ(printed[0].PageSizeId, QPageSize::Letter);
    const QString text = printed[0].PageText(0);
    for (const char* expected : {"GJ-00001", "March rent", "Rent", "Cash on Hand", "100.00"})
        EXPECT_TRUE(text.contains(expected)) << expected;

    auto* commands = w->findChild<TPrintCommands*>();
    ASSERT_NE(commands, nullptr);
    // The template dialog is built on the same report the window's print commands use; column 1
    // ticks the default template.
    TfrmSelectReportForm dialog(0, commands->Report(), w);
    QTableWidget* grid = dialog.grdTemplates;
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), "General Journal Entry");
    EXPECT_FALSE(grid->item(0, 1)->text().isEmpty()) << "the default is ticked";
    EXPECT_TRUE(grid->item(1, 1)->text().isEmpty());
    // Selecting a row sets the report's template at once, before any default is set.
    grid->selectRow(1);
    EXPECT_EQ(commands->Report()->GetTemplateName(), "General Journal Entry (A4)");
    QTest::mouseClick(dialog.bbSetAsDefault, Qt::LeftButton);
    EXPECT_TRUE(grid->item(0, 1)->text().isEmpty());
    EXPECT_FALSE(grid->item(1, 1)->text().isEmpty()) << "the tick moves";
    EXPECT_EQ(grid->currentRow(), 1);

    // Without the designer right New, Edit and Delete are refused; preview
    // and print are not.
    dmApp->SetRightsFunction(
        [](const QString& item, int right) { return !(item == "ReportDesigner" && right == 5); });
    // Without the designer right, each of the three buttons gives one error, and the templates
    // stay as they were; preview is still allowed, on the selected A4 template.
    for (QPushButton* b : {dialog.bbNew, dialog.bbEdit, dialog.bbDelete})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors, QStringList(3, "Access right required!"));
    EXPECT_EQ(scalar("select count(*) from ReportTemplate where Kind = 0").toInt(), 2);
    QTest::mouseClick(dialog.bbPreview, Qt::LeftButton);
    ASSERT_EQ(previewed.size(), 1);
    EXPECT_EQ(previewed[0].PageSizeId, QPageSize::A4);

    // The window's next print and preview use the new default.
    w->PrintClick();
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed[1].PageSizeId, QPageSize::A4) << "the new default prints next";
    w->PrintPreviewClick();
    ASSERT_EQ(previewed.size(), 2);
    EXPECT_TRUE(previewed[1].PageText(0).contains("GJ-00001"));
}

TEST_F(JournalPrinting, NoDefaultRowOrABadTemplateIsReportedAndNothingPrints) {
    TfrmGJ* w = typedEntry();
    // Without a default row the print fails after the entry has already been saved.
    execSql("delete from DefaultReport where Kind = 0");
    w->PrintClick();
    EXPECT_EQ(prompt_.errors, QStringList{"Record not found!"});
    EXPECT_EQ(scalar("select count(*) from GJ").toInt(), 1) << "the entry was saved";

    // The default row is back, but its template names a field the line pipeline lacks.
    execSql("insert into DefaultReport (Kind, Name) values (0, 'General Journal Entry')");
    execSql("update ReportTemplate set Template = :T where Kind = 0",
            {{"T", R"({"detail": {"pipeline": "plGJLine", "items": [{"type": "field", )"
                   R"("field": "NoSuchField"}]}})"}});
    w->PrintPreviewClick();
    // The preview reports the template, the field and the pipeline, and nothing is printed or
    // previewed; the window still shows the saved entry.
    ASSERT_EQ(prompt_.errors.size(), 2);
    EXPECT_EQ(prompt_.errors[1], "Report template \"General Journal Entry\": field "
                                 "\"NoSuchField\" not found in pipeline \"plGJLine\"!");
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(previewed.isEmpty());
    EXPECT_EQ(w->edRef->text(), "GJ-00001") << "the window is still usable";
}

} // namespace

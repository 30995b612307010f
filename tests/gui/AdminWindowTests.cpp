// The administration windows driven as a user would, over a real data file:
// users and groups with their rights, passwords, company, numbering and
// protection dates.
#include "DataFileFixture.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"

#include "admin/Registration.h"
#include "admin/UserBO.h"
#include "admin/windows/CompanyWindow.h"
#include "admin/windows/DocRefWindow.h"
#include "admin/windows/Registration.h"
#include "admin/windows/RightsPanel.h"
#include "admin/windows/UserGroupWindow.h"
#include "admin/windows/UserWindow.h"
#include "core/Exceptions.h"
#include "core/PasswordHash.h"
#include "core/db/Row.h"
#include "framework/BusinessObject.h"
#include "framework/BusinessObjectList.h"
#include "framework/Repository.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSetModel.h"
#include "framework/windows/WindowRepository.h"
#include "invoicing/Registration.h"
#include "ledger/Registration.h"
#include "ledger/windows/Registration.h"
#include "periodend/Registration.h"
#include "periodend/windows/PeriodEndDialogs.h"
#include "periodend/windows/ProtectWindow.h"
#include "periodend/windows/Registration.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <set>
#include <utility>

namespace {

using testsupport::ScriptedPrompt;
using Pair = std::pair<int, int>; // access item, right

// Fixture over a data-file test with windows. The helpers write rows straight into the data file
// with execSql before a window is opened, and read results back with SQL, so each test checks what
// a window saved rather than only what it shows. Errors, messages, questions and queued answers of
// the scripted prompt are reached through prompt_.
class AdminWindows : public WindowTest<testsupport::DataFileTest> {
protected:
    // Registers the modules and windows the tests open. The ledger pair lets the closing test find
    // its journal entry in the record window registered as "GJ".
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterInvoicingFamilies(); // the protection categories are the families
        RegisterPeriodEnd(context);
        RegisterAdmin(context);
        RegisterPeriodEndWindows(windows);
        RegisterAdminWindows(windows);
        // The general journal, which the closing shows its entry in.
        RegisterLedger(context);
        RegisterLedgerWindows(windows);
    }

    // Writes an active, non-super user whose Name equals its UserId, at Version 1. The password is
    // stored through PasswordHash::hash, so the password test can check it only with
    // PasswordHash::verify.
    void addUser(int id, const QString& userId, const QString& password = QStringLiteral("old")) {
        execSql("insert into User_ (Id, Version, UserId, Name, Password_, IsSuper, IsActive) "
                "values (:Id, 1, :UserId, :UserId, :Password, 'F', 'T')",
                {{"Id", id}, {"UserId", userId}, {"Password", PasswordHash::hash(password)}});
    }
    // One UserRightAssc line per (item, right) pair. MasterId is the numeric user Id, not the
    // UserId text.
    void grantUser(int userId, Pair pair) {
        execSql("insert into UserRightAssc (MasterId, AccessItemId, AccessRightId) "
                "values (:Id, :Item, :Right)",
                {{"Id", userId}, {"Item", pair.first}, {"Right", pair.second}});
    }
    void addGroup(int id, const QString& name) {
        execSql("insert into UserGroup (Id, Version, Name) values (:Id, 1, :Name)",
                {{"Id", id}, {"Name", name}});
    }

    // The user window showing the user with that user id.
    TfrmUser* userWindow(const QString& userId) {
        // Opens the user list and lets EditClick open the record window, then moves it to the
        // wanted user. Returns null when the window is missing or Find fails, which is why every
        // caller asserts the result before use.
        auto* list = open<TfrmUserList>(windows_->ListWindows, "User");
        list->EditClick();
        auto* w = qobject_cast<TfrmUser*>(windows_->RecordWindows.Find("User"));
        if (w && !w->Find({"UserId"}, {userId}))
            return nullptr;
        return w;
    }

    // The pairs the panel has marked.
    static std::set<Pair> marks(const TRightsPanel* rights) {
        // Reads Pairs() across every item, not just the chosen one. A mark on an item that is not
        // shown still counts, e.g. {16, 3} while item 4 is chosen.
        std::set<Pair> out;
        for (const auto& p : rights->Pairs())
            if (p.Granted)
                out.insert({p.ItemId, p.RightId});
        return out;
    }
    // The check marks shown for the chosen item, by right number.
    static std::set<int> shownChecks(const TRightsPanel* rights) {
        std::set<int> out;
        // The right number comes from each row's Qt::UserRole data, not from its position. Item
        // 40's rights therefore read as 1 and 3 rather than 0 and 1.
        for (int i = 0; i < rights->lbxRights->count(); ++i)
            if (rights->lbxRights->item(i)->checkState() == Qt::Checked)
                out.insert(rights->lbxRights->item(i)->data(Qt::UserRole).toInt());
        return out;
    }
    static void choose(TRightsPanel* rights, int itemId) {
        // RowOfItem turns an item id into its list row; making that row current changes the item
        // whose rights lbxRights shows.
        rights->lbxItems->setCurrentRow(rights->RowOfItem(itemId));
    }
    std::set<Pair> storedUserRights(int userId) {
        std::set<Pair> out;
        // Reads the stored right lines in the application's own database and transaction. The set
        // ignores both order and duplicates.
        for (const db::Row& r : db::selectRows(
                 dmApp->Db(), dmApp->Tr(),
                 "select AccessItemId, AccessRightId from UserRightAssc where MasterId = :Id",
                 {{"Id", userId}}))
            out.insert({r.value(u"AccessItemId").toInt(), r.value(u"AccessRightId").toInt()});
        return out;
    }
    std::set<int> storedGroups(int userId) {
        std::set<int> out;
        // Groups are compared by GroupId, so the group test checks ids 1 and 3 rather than names.
        for (const db::Row& r : db::selectRows(
                 dmApp->Db(), dmApp->Tr(), "select GroupId from UserGroupAssc where MasterId = :Id",
                 {{"Id", userId}}))
            out.insert(r.value(u"GroupId").toInt());
        return out;
    }
    static QStringList texts(const QListWidget* list) {
        // Keeps list order, so a comparison also checks the order the window sorted the names in.
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

// Item ids of the data file: 4 Sales Invoice, 9 Purchase Invoice, 16 General
// Journal (rights 1 to 4 and 6), 40 Company (rights 1 and 3).

TEST_F(AdminWindows, RedisplayClearsEveryMarkBeforeSettingThoseOfTheRecord) {
    // Ann and bob share no pair. Any of ann's marks still present after switching to bob would
    // show up in the checks below.
    addUser(1, "ann");
    addUser(2, "bob");
    grantUser(1, {4, 1});
    grantUser(1, {4, 2});
    grantUser(1, {16, 3});
    grantUser(2, {40, 3});

    TfrmUser* w = userWindow("ann");
    ASSERT_NE(w, nullptr);
    // {16, 3} is included although item 16 is not chosen, because marks reads every item.
    EXPECT_EQ(marks(w->Rights), (std::set<Pair>{{4, 1}, {4, 2}, {16, 3}}));
    choose(w->Rights, 4);
    EXPECT_EQ(shownChecks(w->Rights), (std::set<int>{1, 2}));

    // The same window moves to bob. The chosen item stays 4, so an empty check list there shows
    // that ann's item-4 marks were cleared, not just hidden.
    ASSERT_TRUE(w->Find({"UserId"}, {"bob"}));
    EXPECT_EQ(marks(w->Rights), (std::set<Pair>{{40, 3}}));
    EXPECT_TRUE(shownChecks(w->Rights).empty()); // still on Sales Invoice
    choose(w->Rights, 40);
    EXPECT_EQ(shownChecks(w->Rights), (std::set<int>{3}));

    // A new user starts with no marks at all.
    QTest::mouseClick(w->navBo->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
    EXPECT_TRUE(marks(w->Rights).empty());
    // On failure, every collected error is printed, one per line.
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
}

// Only item 4 gets Select All and only item 16 gets Clear All. The untouched {9, 1} must survive
// both, and the save must write exactly the marks.
TEST_F(AdminWindows, SelectAllAndClearAllActOnTheChosenItemOnlyAndSaveAsRightLines) {
    addUser(1, "ann");
    grantUser(1, {16, 3});
    grantUser(1, {9, 1});
    TfrmUser* w = userWindow("ann");
    ASSERT_NE(w, nullptr);
    // A freshly loaded record is unmodified, so the IsModified check below can only be made true
    // by the panel edits.
    EXPECT_FALSE(w->BusinessObject->IsModified());

    choose(w->Rights, 4);
    QTest::mouseClick(w->Rights->bbSelectAll, Qt::LeftButton);
    // Item 4 offers rights 1 to 4 and 6; there is no right 5 to check.
    EXPECT_EQ(shownChecks(w->Rights), (std::set<int>{1, 2, 3, 4, 6}));
    choose(w->Rights, 16);
    QTest::mouseClick(w->Rights->bbClearAll, Qt::LeftButton);
    EXPECT_TRUE(shownChecks(w->Rights).empty());
    // A single check mark on another item.
    choose(w->Rights, 40);
    // Row 0 of Company's rights holds right 1, which gives {40, 1} in the expected set.
    w->Rights->lbxRights->item(0)->setCheckState(Qt::Checked); // View

    // Item 4 fully marked, {9, 1} kept, {16, 3} gone, and the single Company mark.
    const std::set<Pair> expected = {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 6}, {9, 1}, {40, 1}};
    EXPECT_EQ(marks(w->Rights), expected);
    EXPECT_TRUE(w->BusinessObject->IsModified());

    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // The stored lines must equal the marks exactly, so the old {16, 3} line has to be deleted,
    // not only new lines added.
    EXPECT_EQ(storedUserRights(1), expected);
    EXPECT_EQ(marks(w->Rights), expected); // shown again after the reload

    // Right 2 does not belong to item 40, which has only rights 1 and 3, so SetGranted throws
    // instead of marking it.
    EXPECT_THROW(w->Rights->SetGranted(40, 2, true), Exception); // Company has no Add right
}

// Ann starts in Managers only. The lists show names while the stored associations hold group ids.
TEST_F(AdminWindows, GroupButtonsMoveGroupsAndAreEnabledByTheirSourceList) {
    addUser(1, "ann");
    addGroup(1, "Clerks");
    addGroup(2, "Managers");
    addGroup(3, "Sales");
    execSql("insert into UserGroupAssc (MasterId, GroupId) values (1, 2)");
    TfrmUser* w = userWindow("ann");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(texts(w->lbxAvailable), (QStringList{"Clerks", "Sales"}));
    EXPECT_EQ(texts(w->lbxAssigned), (QStringList{"Managers"}));

    // ">" moves the selection; the selection stays at the first moved position.
    w->lbxAvailable->item(0)->setSelected(true);
    // After Clerks moves, Sales rises to row 0 and becomes the selected current row, so pressing
    // ">" again would move it.
    QTest::mouseClick(w->bbAssign, Qt::LeftButton);
    EXPECT_EQ(texts(w->lbxAssigned), (QStringList{"Clerks", "Managers"}));
    EXPECT_EQ(w->lbxAvailable->currentRow(), 0);
    EXPECT_TRUE(w->lbxAvailable->item(0)->isSelected()); // "Sales"

    // Assign all empties Available. Both buttons fed by that empty list turn off, and both fed by
    // Assigned turn on.
    QTest::mouseClick(w->bbAssignAll, Qt::LeftButton);
    EXPECT_EQ(w->lbxAvailable->count(), 0);
    EXPECT_EQ(texts(w->lbxAssigned), (QStringList{"Clerks", "Managers", "Sales"}));
    EXPECT_FALSE(w->bbAssign->isEnabled());
    EXPECT_FALSE(w->bbAssignAll->isEnabled());
    EXPECT_TRUE(w->bbUnassign->isEnabled());
    EXPECT_TRUE(w->bbUnassignAll->isEnabled());

    // Assigned now reads Clerks, Managers, Sales, so row 1 is Managers.
    w->lbxAssigned->item(1)->setSelected(true); // "Managers"
    QTest::mouseClick(w->bbUnassign, Qt::LeftButton);
    EXPECT_TRUE(w->bbAssign->isEnabled());
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // Clerks is 1 and Sales is 3, the groups left assigned after Managers went back.
    EXPECT_EQ(storedGroups(1), (std::set<int>{1, 3}));

    // Done after the save, so only the buttons are checked here; the stored groups stay {1, 3}.
    QTest::mouseClick(w->bbUnassignAll, Qt::LeftButton);
    EXPECT_EQ(w->lbxAssigned->count(), 0);
    EXPECT_FALSE(w->bbUnassign->isEnabled());
    EXPECT_FALSE(w->bbUnassignAll->isEnabled());
}

// A refused save must write nothing from the record: name, rights and password all stay as stored.
TEST_F(AdminWindows, PasswordFieldsStartEmptyAndSetThePasswordOnlyWhenTheyAgree) {
    addUser(1, "ann", "old");
    grantUser(1, {4, 1});
    TfrmUser* w = userWindow("ann");
    ASSERT_NE(w, nullptr);
    // Re-reads the column on each call, so every comparison sees the row as it is now.
    const auto storedHash = [&] {
        return scalar("select Password_ from User_ where Id = 1").toString();
    };
    const QString oldHash = storedHash();
    EXPECT_TRUE(w->edPassword->text().isEmpty());
    EXPECT_TRUE(w->edVerify->text().isEmpty());

    // Fields that differ: nothing at all is written, and the input stays.
    QTest::keyClicks(w->edName, " X");
    QTest::keyClicks(w->edPassword, "new1");
    QTest::keyClicks(w->edVerify, "new2");
    // Clearing item 4 would drop {4, 1}. Finding it still stored after the refused save shows the
    // rights were not written either.
    choose(w->Rights, 4);
    QTest::mouseClick(w->Rights->bbClearAll, Qt::LeftButton);
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    // Exactly one error, and the typed password is left in place for the user to correct.
    EXPECT_EQ(prompt_.errors, QStringList{"Password and Verify not equal!"});
    EXPECT_EQ(storedHash(), oldHash);
    EXPECT_EQ(scalar("select Name from User_ where Id = 1").toString(), "ann");
    EXPECT_EQ(storedUserRights(1), (std::set<Pair>{{4, 1}}));
    EXPECT_EQ(w->edPassword->text(), "new1");

    // Fields that agree: the new password, and empty fields again.
    w->edVerify->clear();
    // The field is cleared first because keyClicks appends to what is already there.
    QTest::keyClicks(w->edVerify, "new1");
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    // Still one error: the earlier message, with nothing added by this save.
    EXPECT_EQ(prompt_.errors.size(), 1);
    EXPECT_TRUE(PasswordHash::verify(storedHash(), "new1"));
    // The name typed before the refused save was kept in the edit and is written now.
    EXPECT_EQ(scalar("select Name from User_ where Id = 1").toString(), "ann X");
    EXPECT_TRUE(w->edPassword->text().isEmpty());
    EXPECT_TRUE(w->edVerify->text().isEmpty());

    // Empty fields keep the stored password.
    const QString newHash = storedHash();
    QTest::keyClicks(w->edRemark, "r");
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors.size(), 1);
    EXPECT_EQ(storedHash(), newHash);
    EXPECT_EQ(scalar("select Remark from User_ where Id = 1").toString(), "r");
}

// Group 1 starts with {16, 1}. Select All on Company adds rights 1 and 3, giving 3 lines in all, 2
// of them on item 40.
TEST_F(AdminWindows, UserGroupWindowSavesItsMarksAsRightLines) {
    addGroup(1, "Clerks");
    execSql("insert into UserGroupRightAssc (MasterId, AccessItemId, AccessRightId) "
            "values (1, 16, 1)");
    auto* list = open<TfrmUserGroupList>(windows_->ListWindows, "UserGroup");
    list->EditClick();
    auto* w = qobject_cast<TfrmUserGroup*>(windows_->RecordWindows.Find("UserGroup"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(marks(w->Rights), (std::set<Pair>{{16, 1}}));
    choose(w->Rights, 40);
    QTest::mouseClick(w->Rights->bbSelectAll, Qt::LeftButton);
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from UserGroupRightAssc where MasterId = 1").toInt(), 3);
    EXPECT_EQ(scalar("select count(*) from UserGroupRightAssc where MasterId = 1 "
                     "and AccessItemId = 40")
                  .toInt(),
              2);
}

TEST_F(AdminWindows, DocRefGridRefusesDigitsOutOfRangeAndStartsOnThePrefix) {
    auto* w = open<TfrmDocRef>(windows_->SingleRecordWindows, "DocRef");
    ASSERT_NE(w, nullptr);
    // The grid's model is queried directly for cell flags, colours and headers, without going
    // through the view.
    TDataSetModel* m = w->GridModel;
    ASSERT_GT(m->rowCount(), 0);
    // Column 0 is read-only and painted with a background, while column 1 can be edited.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable); // "Document"
    EXPECT_TRUE(m->data(m->index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);

    // Entering the grid places the cursor on column 1, the Prefix, not on the read-only column 0.
    w->GridEntered();
    EXPECT_EQ(w->Grid->currentIndex().column(), 1);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Prefix");

    // The Doc of the current line is kept to find, after the save, the row that was edited at
    // model row 0.
    const QString doc = w->dsLine->GetDataSet()->FieldByName("Doc").asString();
    const QModelIndex digits = m->index(0, 3);
    // 21 is outside 1 to 20 and gives exactly one error. The accepted 7 then adds none, and
    // neither does the save.
    m->setData(digits, 21, Qt::EditRole);
    EXPECT_EQ(prompt_.errors, QStringList{"Value must be between 1 - 20!"});
    m->setData(digits, 7, Qt::EditRole);
    EXPECT_EQ(prompt_.errors.size(), 1);
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors.size(), 1) << prompt_.errors.join('\n').toStdString();
    // Seven digits are stored as a FormatStr of seven zeros.
    EXPECT_EQ(scalar("select FormatStr from DocRef where Doc = :Doc", {{"Doc", doc}}).toString(),
              "0000000");
}

TEST_F(AdminWindows, CompanyCopyTakesTheAddressAsTypedBeforeItIsSaved) {
    auto* w = open<TfrmCompany>(windows_->SingleRecordWindows, "Company");
    ASSERT_NE(w, nullptr);
    // Focus goes to the edit so the key clicks land in it.
    w->edAddress->setFocus();
    QTest::keyClicks(w->edAddress, "1 Quay Street");
    // Copy takes the address as it stands in the edit, before any save has written it to the
    // record.
    QTest::mouseClick(w->bbCopy, Qt::LeftButton);
    EXPECT_EQ(w->edShipToAddress->toPlainText(), "1 Quay Street");
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(scalar("select ShipToAddress from Company where Id = 1").toString(), "1 Quay Street");
    EXPECT_EQ(scalar("select Address from Company where Id = 1").toString(), "1 Quay Street");
}

// Ok pressed with its mnemonic leaves the focus in the field being typed in:
// the typed text is saved all the same.
TEST_F(AdminWindows, OkSavesTextStillBeingTyped) {
    auto* w = open<TfrmCompany>(windows_->SingleRecordWindows, "Company");
    ASSERT_NE(w, nullptr);
    w->edName->setFocus();
    w->edName->selectAll();
    QTest::keyClicks(w->edName, "Harbour Traders");
    // click() fires the button without a mouse press, so, unlike QTest::mouseClick, focus does not
    // leave the edit.
    w->bbSave->click(); // as Alt+O does: the focus stays in the edit
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(scalar("select Name from Company where Id = 1").toString(), "Harbour Traders");
}

TEST_F(AdminWindows, ProtectionCategoriesAreStoredAsTheirNumbers) {
    auto* w = open<TfrmProtect>(windows_->SingleRecordWindows, "Protect");
    ASSERT_NE(w, nullptr);
    // Index 1 of Categories must be the sales invoice box, as the object name check confirms.
    QComboBox* salesInv = w->Categories.at(1);
    ASSERT_EQ(salesInv->objectName(), "cbSalesInv");
    salesInv->setCurrentIndex(salesInv->findText("B"));
    // setCurrentIndex does not emit activated, which only user interaction does, so the signal is
    // emitted by hand as a user's choice would.
    emit salesInv->activated(salesInv->currentIndex());
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // The letter B is stored as 2, and after the reload the box shows B again.
    EXPECT_EQ(scalar("select SalesInv from Protect where Id = 1").toInt(), 2);
    EXPECT_EQ(salesInv->currentText(), "B"); // shown again after the reload
}

// Runs `then` with the modal dialog of the class once it is open.
template <class Dialog> void whenModal(std::function<void(Dialog*)> then) {
    // The Run commands below block inside the dialog's own exec, so the callback is armed
    // beforehand. A 10 ms timer then fires inside that modal event loop until the dialog appears.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, then] {
        // Any other modal widget, or one not yet shown, fails the cast or the visibility check,
        // and polling goes on.
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // The timer is stopped before the callback runs, so the callback runs once even if it
        // spins the event loop. deleteLater then frees it.
        poll->stop();
        poll->deleteLater();
        then(dialog);
    });
    poll->start();
}

// Admin > Freeze Data: the prevailing date shown, the new one typed; an
// empty new date removes the freeze. Year End Closing with nothing to close
// says so and writes nothing. Purge Transaction History removes the history
// up to the date.
TEST_F(AdminWindows, FreezeClosingPurgeAndCondenseDialogs) {
    // One January 10 transaction of 10: a debit on account 12 and a credit on account 18.
    execSql("insert into Trans (Id, Version, Kind, Date_, LastModified, Description, SourceKind, "
            "UserId) values (1, 1, 0, '2026-01-10', '2026-01-10', 'T', 0, 'U')");
    execSql("insert into TransLine (MasterId, LineNo_, Version, MasterVersion, AccountKind, "
            "AccountId, Debit) values (1, 1, 1, 1, 0, 12, 10)");
    execSql("insert into TransLine (MasterId, LineNo_, Version, MasterVersion, AccountKind, "
            "AccountId, Credit) values (1, 2, 1, 1, 0, 18, 10)");
    // No freeze date exists yet, so the prevailing label is empty.
    whenModal<TdlgFreeze>([](TdlgFreeze* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Change Freeze Date");
        EXPECT_EQ(dlg->lbPrevailing->text(), "");
        dlg->deNewDate->SetValue(QDate(2026, 2, 15));
        QTest::mouseClick(dlg->findChild<QPushButton*>("bbOk"), Qt::LeftButton);
    });
    // Blocks until the callback presses Ok on the dialog.
    RunFreezeCommand(nullptr);
    EXPECT_EQ(scalar("select FreezeDate from Protect where Id = 1").toDate(), QDate(2026, 2, 15));
    EXPECT_EQ(scalar("select count(*) from TransLineSum").toInt(), 2); // January's two accounts
    EXPECT_EQ(prompt_.messages.size(), 1);

    // The prevailing date is now shown. Ok with the new date left empty removes the freeze and its
    // two sum rows.
    whenModal<TdlgFreeze>([](TdlgFreeze* dlg) {
        EXPECT_FALSE(dlg->lbPrevailing->text().isEmpty());
        QTest::mouseClick(dlg->findChild<QPushButton*>("bbOk"), Qt::LeftButton);
    });
    RunFreezeCommand(nullptr);
    EXPECT_TRUE(scalar("select FreezeDate from Protect where Id = 1").isNull());
    EXPECT_EQ(scalar("select count(*) from TransLineSum").toInt(), 0);

    // The closing dialog defaults to today. It is moved to January 31, and nothing there needs
    // closing.
    whenModal<TdlgClosing>([](TdlgClosing* dlg) {
        EXPECT_EQ(dlg->deClosingDate->Value().toDate(), QDate::currentDate());
        dlg->deClosingDate->SetValue(QDate(2026, 1, 31));
        QTest::mouseClick(dlg->findChild<QPushButton*>("bbGenerate"), Qt::LeftButton);
    });
    // messageOf captures the message the command raises. The count that follows confirms no
    // journal entry was written.
    EXPECT_EQ(testsupport::messageOf([] { RunClosingCommand(nullptr); }), "No closing required!");
    EXPECT_EQ(scalar("select count(*) from GJ").toInt(), 0);

    // One history version dated January 9, with no lines, which the purge at today's date removes.
    execSql("insert into TransHist (Id, Version, Kind, Date_, LastModified, SourceKind, UserId) "
            "values (1, 0, 0, '2026-01-09', '2026-01-09', 0, 'U')");
    // Cleared so the purge message is compared alone.
    prompt_.messages.clear();
    whenModal<TdlgPurgeTransHist>([](TdlgPurgeTransHist* dlg) {
        EXPECT_EQ(dlg->dePurgeDate->Value().toDate(), QDate::currentDate());
        QTest::mouseClick(dlg->findChild<QPushButton*>("bbPurge"), Qt::LeftButton);
    });
    RunPurgeCommand(nullptr);
    EXPECT_EQ(prompt_.messages, QStringList{"1 transaction versions with 0 lines removed."});
    EXPECT_EQ(scalar("select count(*) from TransHist").toInt(), 0);

    // Condense: no backup yet, nothing happens; then the dialog, and the
    // opening journal in place of the January transaction.
    prompt_.messages.clear();
    // The No answers the backup question, and the command stops before its dialog opens.
    prompt_.answers = {UserPrompt::No};
    RunCondenseCommand(nullptr, [] { return true; });
    EXPECT_EQ(prompt_.questions.last(), "Have you backup for data already?");
    EXPECT_EQ(scalar("select count(*) from GJ").toInt(), 0);
    // One Yes for the backup question and one for "Close all windows?".
    prompt_.answers = {UserPrompt::Yes, UserPrompt::Yes};
    whenModal<TdlgCondense>([](TdlgCondense* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Condense Data");
        EXPECT_EQ(dlg->deCondenseDate->Value().toDate(), QDate::currentDate());
        dlg->deCondenseDate->SetValue(QDate(2026, 1, 31));
        dlg->edGJNo->setText("OB");
        QTest::mouseClick(dlg->findChild<QPushButton*>("bbCondense"), Qt::LeftButton);
    });
    RunCondenseCommand(nullptr, [] { return true; });
    EXPECT_EQ(prompt_.questions.last(), "Close all windows?");
    ASSERT_FALSE(prompt_.messages.isEmpty());
    EXPECT_EQ(prompt_.messages.first(), "3 rows removed, 0 open documents carried forward.");
    // The opening journal takes the reference typed in the dialog.
    EXPECT_EQ(scalar("select Ref from GJ").toString(), "OB");
    // The earliest transaction left is dated January 31: the January 10 transaction has been
    // condensed into the opening entry.
    EXPECT_EQ(scalar("select min(Date_) from Trans").toDate(), QDate(2026, 1, 31));
}

// Year End Closing writes the closing entry and shows it in the general
// journal window, on the new entry.
TEST_F(AdminWindows, ClosingShowsItsEntryInTheJournalWindow) {
    // The retained earnings account is set by SQL, and the shared tables are refreshed before the
    // closing runs.
    execSql("update Preference set RetainedEarningsAcctId = 17 where Id = 1");
    dmApp->RefreshSharedTables();
    // One sale of 250: a debit on account 12 and a credit on account 19, so the closing has
    // something to post.
    execSql("insert into Trans (Id, Version, Kind, Date_, LastModified, Description, SourceKind, "
            "UserId) values (1000, 1, 0, '2026-01-10', '2026-01-10', 'Sale', 0, 'U')");
    execSql("insert into TransLine (MasterId, LineNo_, Version, MasterVersion, AccountKind, "
            "AccountId, Debit) values (1000, 1, 1, 1, 0, 12, 250)");
    execSql("insert into TransLine (MasterId, LineNo_, Version, MasterVersion, AccountKind, "
            "AccountId, Credit) values (1000, 2, 1, 1, 0, 19, 250)");
    whenModal<TdlgClosing>([](TdlgClosing* dlg) {
        dlg->deClosingDate->SetValue(QDate(2026, 1, 31));
        dlg->edGJNo->setText("CL-2026");
        QTest::mouseClick(dlg->findChild<QPushButton*>("bbGenerate"), Qt::LeftButton);
    });
    RunClosingCommand(nullptr);
    // Kind 1 with the typed Ref picks out the closing entry, whose Id must be positive.
    const int id = scalar("select Id from GJ where Ref = 'CL-2026' and Kind = 1").toInt();
    ASSERT_GT(id, 0);
    // The closing opens the journal record window, which must be visible and positioned on the new
    // entry.
    auto* journal = qobject_cast<TfrmBO*>(windows_->RecordWindows.Find("GJ"));
    ASSERT_NE(journal, nullptr);
    EXPECT_TRUE(journal->isVisible());
    ASSERT_NE(journal->BusinessObject, nullptr);
    EXPECT_EQ(journal->BusinessObject->Table.FieldByName("Id").asInteger(), id);
    EXPECT_EQ(journal->BusinessObject->Table.FieldByName("Ref").asString(), "CL-2026");
    // Unlike the empty closing, no message is shown when an entry is written.
    EXPECT_TRUE(prompt_.messages.isEmpty()) << prompt_.messages.join('\n').toStdString();
}

} // namespace

// The recurring documents' windows: "Make Recurring..." from a journal
// entry's window, the schedule window with its skip, and "Post Due
// Documents" posting what is due and listing what was refused.
#include "DataFileFixture.h"
#include "WindowFixture.h"

#include "framework/BusinessObjectList.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "ledger/GJBO.h"
#include "ledger/Registration.h"
#include "ledger/windows/GJWindow.h"
#include "ledger/windows/Registration.h"
#include "recurring/Registration.h"
#include "recurring/windows/PostDueDialog.h"
#include "recurring/windows/RecurringDocWindow.h"
#include "recurring/windows/Registration.h"
#include "util/Money.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

using testsupport::dumpRows;

// Registers the ledger and recurring models with their windows. A journal entry saved by journal()
// serves as the model document that the schedules repeat.
class RecurringWindows : public WindowTest<testsupport::DataFileTest> {
protected:
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterLedger(context);
        RegisterLedgerWindows(windows);
        RegisterRecurring(context);
        RegisterRecurringWindows(windows);
    }

    // A journal entry of 31 December 2025: general expenses 100.00 against
    // the owner's capital.
    int journal() {
        // Saved through the business object, so the entry gets its number and Id; the tests then
        // expect that number to be GJ-00001.
        TboGJ gj;
        gj.StartAppend();
        gj.Table.FieldByName("Date_").setValue(QDate(2025, 12, 31).startOfDay());
        gj.Table.FieldByName("Description").setValue("Rent accrual");
        // Two lines of 100.00, one a debit on account 27 and the other a credit on account 18, so
        // the entry balances and can be saved.
        for (auto [account, debit] : {std::pair{27, true}, std::pair{18, false}}) {
            gj.tblLine.Append();
            gj.tblLine.FieldByName("AccountKind").setValue(0);
            gj.tblLine.FieldByName("GLAcctId").setValue(account);
            // Only the column named by the flag gets the amount; the other side of the line stays
            // empty.
            gj.tblLine.FieldByName(debit ? "Debit" : "Credit")
                .setValue(QVariant::fromValue(Money::fromDouble(100)));
            gj.tblLine.Post();
        }
        gj.Save();
        return gj.Table.FieldByName("Id").asInteger();
    }
    // The schedule is inserted with SQL rather than through a window. The same :Start parameter
    // fills both StartDate and NextDate, and PostedCount is 0, so the first occurrence due is the
    // start date itself. Frequency 2 with Every 1 is what the list shows as "every month".
    void schedule(int id, const char* name, int model, const char* start) {
        execSql(QStringLiteral("insert into RecurringDoc (Id, Version, Name, DocKind, ModelId, "
                               "Frequency, Every, StartDate, NextDate, PostedCount, IsActive) "
                               "values (:Id, 1, :Name, 'GJ', :Model, 2, 1, :Start, :Start, 0, "
                               "'T')"),
                {{"Id", id}, {"Name", name}, {"Model", model}, {"Start", start}});
    }
    // Looks for a menu action by object name and returns null when none matches, which the caller
    // asserts against.
    static QAction* action(QMenu* menu, const QString& name) {
        for (QAction* a : menu->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
    // Joins the text of every cell in row r with '|', so a whole row of the due list can be
    // compared in one string.
    static QString row(QTableWidget* t, int r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << t->item(r, c)->text();
        return cells.join('|');
    }
};

// The journal entry shown becomes the model of a new monthly schedule that
// starts a month after it; the schedule is saved as typed.
TEST_F(RecurringWindows, MakeRecurringStartsAScheduleFromTheDocumentShown) {
    const int model = journal();
    open<TfrmGJList>(windows_->ListWindows, "GJ");
    // With the list window open, ShowRecordWindow opens the journal record window, and Find then
    // moves it onto the model entry.
    auto* gj = dynamic_cast<TfrmGJ*>(ShowRecordWindow("GJ"));
    ASSERT_NE(gj, nullptr);
    ASSERT_TRUE(gj->Find({"Id"}, {model}));
    QAction* make = action(gj->tbOthers->menu(), "miMakeRecurring");
    ASSERT_NE(make, nullptr);
    EXPECT_EQ(make->text(), "Make &Recurring...");
    // Offered to who may add schedules.
    app_->SetRightsFunction(
        [](const QString& item, int right) { return !(item == "RecurringDoc" && right == 2); });
    // The action's enabled state is worked out when the menu is about to show. The signal is
    // therefore emitted by hand after each change of rights.
    emit gj->tbOthers->menu()->aboutToShow();
    EXPECT_FALSE(make->isEnabled());
    app_->SetRightsFunction({});
    emit gj->tbOthers->menu()->aboutToShow();
    ASSERT_TRUE(make->isEnabled());
    make->trigger();
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();

    auto* w = qobject_cast<TfrmRecurringDoc*>(windows_->RecordWindows.Find("RecurringDoc"));
    ASSERT_NE(w, nullptr);
    // The new schedule is still being inserted: nothing reaches the data file until Save.
    EXPECT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);
    EXPECT_EQ(w->edName->text(), "General Journal GJ-00001");
    EXPECT_EQ(w->lbModel->text(), "General Journal GJ-00001");
    // The next date falls one month after the entry's date of 31 December 2025, which gives 31
    // January 2026.
    EXPECT_EQ(w->deNextDate->Value().toDate(), QDate(2026, 1, 31));
    // Skip stays disabled until the schedule has been saved; after Save it is enabled, as checked
    // at 541.
    EXPECT_FALSE(w->bbSkip->isEnabled());

    // QComboBox emits activated only on a user's choice, not when the index is set from code. The
    // signal is emitted here so the window's handler runs; the frequency is then saved as 3.
    w->cbFrequency->setCurrentIndex(w->cbFrequency->findText("Months, on the last day"));
    emit w->cbFrequency->activated(w->cbFrequency->currentIndex());
    w->edMaxCount->setFocus();
    QTest::keyClicks(w->edMaxCount, "12");
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(dumpRows("select Name, DocKind, ModelId, Frequency, Every, StartDate, NextDate, "
                       "MaxCount, PostedCount, IsActive from RecurringDoc"),
              QStringLiteral("General Journal GJ-00001|GJ|%1|3|1|2026-01-31T00:00:00.000|"
                             "2026-01-31T00:00:00.000|12|0|T\n")
                  .arg(model));
    EXPECT_TRUE(w->bbSkip->isEnabled());
}

// Skip from the list asks first, then moves the schedule on; a typed next
// date starts the dates afresh from there.
TEST_F(RecurringWindows, ScheduleWindowsSkipAndMoveTheNextDate) {
    schedule(1, "Rent", journal(), "2026-01-31");
    auto* list = open<TfrmRecurringDocList>(windows_->ListWindows, "RecurringDoc");
    ASSERT_EQ(list->GridModel->rowCount(), 1);
    EXPECT_EQ(list->GridModel->index(0, 3).data().toString(), "every month");

    // The schedule's count must stay at 0 after this click, which shows that No left the schedule
    // untouched.
    QTest::mouseClick(list->bbSkip, Qt::LeftButton); // answered No
    ASSERT_EQ(prompt_.questions.size(), 1);
    EXPECT_TRUE(prompt_.questions[0].startsWith("Skip the occurrence of "))
        << prompt_.questions[0].toStdString();
    EXPECT_EQ(dumpRows("select PostedCount from RecurringDoc"), "0\n");
    prompt_.answers = {testsupport::ScriptedPrompt::Yes};
    QTest::mouseClick(list->bbSkip, Qt::LeftButton);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // The skip counts as one done and moves the next date from 31 January to 28 February, the last
    // day of that month.
    EXPECT_EQ(dumpRows("select PostedCount, NextDate from RecurringDoc"),
              "1|2026-02-28T00:00:00.000\n");
    QCoreApplication::processEvents(); // the news of the commit arrives
    // Column 7 of the list shows the done count once the committed change has reached the list.
    EXPECT_EQ(list->GridModel->index(0, 7).data().toString(), "1");

    QTest::mouseClick(list->bbEdit, Qt::LeftButton);
    auto* w = qobject_cast<TfrmRecurringDoc*>(windows_->RecordWindows.Find("RecurringDoc"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lbDone->text(), "1 done");
    // A typed next date restarts the dates from there: StartDate becomes 15 March, and StartCount
    // keeps the 1 already done.
    w->deNextDate->setDate(QDate(2026, 3, 15));
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(dumpRows("select StartDate, StartCount, PostedCount, NextDate from RecurringDoc"),
              "2026-03-15T00:00:00.000|1|1|2026-03-15T00:00:00.000\n");

    // Skipped from the record window, the next is a month after the typed date.
    prompt_.answers = {testsupport::ScriptedPrompt::Yes};
    // One month on from the typed 15 March gives 15 April, and the done count rises to 2.
    QTest::mouseClick(w->bbSkip, Qt::LeftButton);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(w->deNextDate->Value().toDate(), QDate(2026, 4, 15));
    EXPECT_EQ(w->lbDone->text(), "2 done");
}

// Everything due is listed; posting fills in each new number, and an
// occurrence on a frozen date is listed with its reason while the other
// posts.
TEST_F(RecurringWindows, PostDueListsPostsAndShowsRefusals) {
    const int model = journal();
    schedule(1, "Accrual", model, "2026-01-31");
    schedule(2, "Rent", model, "2026-02-28");
    // With the freeze date set to 31 January, posting the occurrence dated that day is refused.
    execSql("update Protect set FreezeDate = '2026-01-31', Version = Version + 1 where Id = 1");

    // The dialog is built directly, without the window repository. Its due list is recomputed
    // whenever the as-of date changes.
    TdlgPostDue dlg;
    // 31 December 2025 is before both start dates, so nothing is due and Post stays disabled.
    dlg.deAsOf->setDate(QDate(2025, 12, 31));
    EXPECT_EQ(dlg.twDue->rowCount(), 0);
    EXPECT_EQ(dlg.lbSummary->text(), "Nothing is due.");
    EXPECT_FALSE(dlg.bbPost->isEnabled());
    // As of 28 February, Accrual is due on 31 January and 28 February and Rent on 28 February,
    // which makes three rows.
    dlg.deAsOf->setDate(QDate(2026, 2, 28));
    ASSERT_EQ(dlg.twDue->rowCount(), 3); // Accrual twice, Rent once
    EXPECT_EQ(dlg.lbSummary->text(), "3 due.");
    EXPECT_TRUE(dlg.bbPost->isEnabled());

    QTest::mouseClick(dlg.bbPost, Qt::LeftButton);
    ASSERT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    // The default locale is used, so the expected dates take the same short format as the dialog's
    // cells.
    const QLocale l;
    EXPECT_EQ(row(dlg.twDue, 0),
              "Accrual|General Journal|" + l.toString(QDate(2026, 1, 31), QLocale::ShortFormat) +
                  "|Refused: new Journal Entry: Cannot update data that are before the freeze "
                  "date!");
    // A schedule stops at its first refusal.
    EXPECT_EQ(row(dlg.twDue, 1), "Accrual|General Journal|" +
                                     l.toString(QDate(2026, 2, 28), QLocale::ShortFormat) +
                                     "|Not posted: an earlier occurrence was refused.");
    // Rent posts as GJ-00002, the number that follows the model entry's.
    EXPECT_EQ(row(dlg.twDue, 2), "Rent|General Journal|" +
                                     l.toString(QDate(2026, 2, 28), QLocale::ShortFormat) +
                                     "|GJ-00002");
    EXPECT_EQ(dlg.lbSummary->text(), "1 posted, 1 refused.");
    // The progress bar ends at its maximum even though one occurrence was refused and another was
    // not attempted.
    EXPECT_EQ(dlg.pbProgress->value(), dlg.pbProgress->maximum());
    // The data file then holds only the model entry and Rent's posting, and the posting carries
    // its occurrence date, not the model's date.
    EXPECT_EQ(dumpRows("select Ref, Date_ from GJ order by Id"),
              "GJ-00001|2025-12-31T00:00:00.000\nGJ-00002|2026-02-28T00:00:00.000\n");
}

} // namespace

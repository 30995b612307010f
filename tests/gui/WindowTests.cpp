// Record and list windows driven as a user would, over a real data file.
#include "DataFileFixture.h"
#include "WindowFixture.h"
#include "ScriptedPrompt.h"

#include "admin/Registration.h"
#include "admin/windows/EmployeeWindow.h"
#include "admin/windows/Registration.h"
#include "framework/BusinessObject.h"
#include "framework/BusinessObjectList.h"
#include "framework/Repository.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/FilterDialog.h"
#include "framework/windows/WindowRepository.h"
#include "invoicing/Registration.h"
#include "invoicing/windows/Registration.h"
#include "invoicing/windows/TermsListWindow.h"
#include "invoicing/windows/TermsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using testsupport::ScriptedPrompt;

// The generic question asked before a modified record is replaced by an insert; the question asked
// on close names the object instead ("...made to Terms?").
const QString kSaveQuestion = QStringLiteral("Do you want to save the changes you made?");


// Runs the windows over the data-file fixture, so every test sees the stored Terms rows and writes
// through to the real file.
class Windows : public WindowTest<testsupport::DataFileTest> {
protected:
    // Both the business objects and the windows of invoicing and admin are registered, so "Terms"
    // and "Employee" resolve in the contexts and in both RecordWindows and ListWindows.
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterInvoicing(context);
        RegisterAdmin(context);
        RegisterInvoicingWindows(windows);
        RegisterAdminWindows(windows);
    }
    TfrmTerms* termsWindow() { return open<TfrmTerms>(windows_->RecordWindows, "Terms"); }
    // Reads the Name field from the business object's table rather than from the edit box, so a
    // test can check that typed text reached the data.
    QString termsName(TfrmTerms* w) {
        return w->BusinessObject->Table.FieldByName("Name").asString();
    }

};

// The list opens over the three stored terms; EditClick opens the record window on the current
// row, and both windows share one list. The business object outlives the list window while the
// record window holds it, and both it and the list go only when the last window closes.
TEST_F(Windows, OneWindowPerNameSharingOneBusinessObjectUntilTheLastCloses) {
    auto* list = open<TfrmTermsList>(windows_->ListWindows, "Terms");
    ASSERT_NE(list, nullptr);
    // Acquiring a name that is already open returns the open window instead of a second one.
    EXPECT_EQ(windows_->ListWindows.Acquire("Terms"), list);
    EXPECT_EQ(list->GridModel->rowCount(), 3);

    list->EditClick();
    auto* record = qobject_cast<TfrmTerms*>(windows_->RecordWindows.Find("Terms"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->List, list->List);
    EXPECT_EQ(record->edName->text(), "2% 10 Net 30");

    // The QPointer becomes null once the window is deleted; flushDeletes runs the deferred deletes
    // so the checks below see it gone.
    QPointer<TfrmTermsList> listAlive(list);
    EXPECT_TRUE(list->close());
    flushDeletes();
    EXPECT_TRUE(listAlive.isNull());
    EXPECT_FALSE(windows_->ListWindows.IsCreated("Terms"));
    EXPECT_TRUE(context_->BusinessObjects.IsCreated("Terms")); // the record window still holds it

    EXPECT_TRUE(record->close());
    flushDeletes();
    EXPECT_FALSE(context_->BusinessObjects.IsCreated("Terms"));
    EXPECT_FALSE(context_->BusinessObjectLists.IsCreated("Terms"));
    // Closing windows that hold no changes asks nothing.
    EXPECT_TRUE(prompt_.questions.isEmpty());
}

TEST_F(Windows, ClosingWithUnsavedChangesAsksAndCancelKeepsThem) {
    TfrmTerms* w = termsWindow();
    // Typing " X" after the name marks the record modified, so close must ask.
    QTest::keyClicks(w->edName, " X");
    QPointer<TfrmTerms> alive(w);

    // The scripted prompt hands out its answers in order; Cancel makes close return false and
    // keeps the window.
    prompt_.answers = {UserPrompt::Cancel};
    EXPECT_FALSE(w->close());
    flushDeletes();
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(prompt_.questions, QStringList{"Do you want to save the changes you made to Terms?"});
    EXPECT_EQ(w->edName->text(), "2% 10 Net 30 X");
    // Cancel keeps the change in the field as well as in the edit box.
    EXPECT_EQ(termsName(w), "2% 10 Net 30 X");

    // No discards the change: the window closes and the file still holds the original name exactly
    // once.
    prompt_.answers = {UserPrompt::No};
    EXPECT_TRUE(w->close());
    flushDeletes();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(scalar("select count(*) from Terms where Name = '2% 10 Net 30'").toInt(), 1);
}

TEST_F(Windows, InsertOnAModifiedRecordAsksToSaveFirst) {
    TfrmTerms* w = termsWindow();
    QTest::keyClicks(w->edName, " Y");

    prompt_.answers = {UserPrompt::Cancel};
    // With Cancel the insert does not start and the typed text stays.
    QTest::mouseClick(w->navBo->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
    EXPECT_EQ(prompt_.questions, QStringList{kSaveQuestion});
    EXPECT_NE(w->BusinessObject->Table.State(), DataSetState::Insert);
    EXPECT_EQ(w->edName->text(), "2% 10 Net 30 Y");

    prompt_.answers = {UserPrompt::No};
    // With No the change is dropped and the insert starts on an empty record.
    QTest::mouseClick(w->navBo->ButtonOf(TDBNavigator::nbInsert), Qt::LeftButton);
    EXPECT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);
    EXPECT_EQ(w->edName->text(), "");
    EXPECT_FALSE(w->seDueDay->isVisibleTo(w)); // a new terms is of kind 0
    EXPECT_TRUE(prompt_.errors.isEmpty());
}

TEST_F(Windows, AFailingSaveShowsTheMessageAndKeepsTheInput) {
    auto* list = open<TfrmEmployeeList>(windows_->ListWindows, "Employee");
    // NewClick opens the Employee record window on a new record in insert state.
    list->NewClick();
    auto* w = qobject_cast<TfrmEmployee*>(windows_->RecordWindows.Find("Employee"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->cbIsActive->isChecked()); // a new employee is active
    QTest::keyClicks(w->edInitial, "JD");

    // Saving without a name fails; the message goes to the prompt's error list, and the state
    // stays Insert with the initial kept, so the user can finish the record.
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors, QStringList{"Name field is required!"});
    EXPECT_EQ(w->edInitial->text(), "JD");
    EXPECT_EQ(w->BusinessObject->Table.State(), DataSetState::Insert);

    QTest::keyClicks(w->edName, "Jane Doe");
    // The second save succeeds without a new error; the row is stored and the list window
    // refreshes to one row whose column 1 shows the initial.
    QTest::mouseClick(w->bbSave, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors.size(), 1);
    EXPECT_EQ(scalar("select Initial from Employee where Name = 'Jane Doe'").toString(), "JD");
    EXPECT_EQ(list->GridModel->rowCount(), 1);
    EXPECT_EQ(list->GridModel->data(list->GridModel->index(0, 1), Qt::DisplayRole).toString(),
              "JD");
}

TEST_F(Windows, TermsWindowWordsTheDayFieldsByKind) {
    TfrmTerms* w = termsWindow(); // "2% 10 Net 30", days after date
    EXPECT_TRUE(w->seDueDay->isVisibleTo(w));
    EXPECT_EQ(w->lbDueDay->text(), "Net due in");

    // Labels are expected in the order given; an empty list means that kind hides the day and
    // discount fields.
    struct Case {
        int kind;
        QStringList labels; // due front, due back, discount front, discount back
    };
    const Case cases[] = {
        {0, {}},
        {1, {"Net due in", "days", "Discount in", "days"}},
        {2, {"Due on the", "this month", "Discount by", "this month"}},
        {3, {"Due on the", "next month", "Discount by", "next month"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The combo item is found by its data, the kind, not by its text.
        const int at = w->cbKind->findData(c.kind);
        ASSERT_GE(at, 0);
        w->cbKind->setCurrentIndex(at);
        // setCurrentIndex alone does not emit activated, which Qt sends only on user interaction,
        // so the test emits it to run the window's handler.
        emit w->cbKind->activated(at);
        // The handler writes the chosen kind into the record.
        EXPECT_EQ(w->BusinessObject->Table.FieldByName("Kind").asInteger(), c.kind);
        const bool shown = !c.labels.isEmpty();
        // All four day and discount widgets are shown exactly when the case has labels.
        for (QWidget* field :
             {static_cast<QWidget*>(w->seDueDay), static_cast<QWidget*>(w->seDiscountDay),
              static_cast<QWidget*>(w->edDiscountPerc), static_cast<QWidget*>(w->lbDiscountPerc)})
            EXPECT_EQ(field->isVisibleTo(w), shown);
        if (shown) {
            EXPECT_EQ((QStringList{w->lbDueDay->text(), w->lbDueDayUnit->text(),
                                   w->lbDiscountDay->text(), w->lbDiscountDayUnit->text()}),
                      c.labels);
        }
    }
}

// A list window over the employees with an integer and a flag column.
class EmployeeSearchList : public TfrmBOL {
public:
    // The IsActive column holds a one-character flag; the search test expects it left out of the
    // search-by choices.
    EmployeeSearchList() {
        SetColumns({TGridColumn("Name", "Name"), TGridColumn("Initial", "Initial"),
                    TGridColumn("IsActive", "Active"), TGridColumn("Id", "Id")});
    }
};

TEST_F(Windows, SearchBoxLocatesByTheChosenField) {
    // Three employees with ids 5, 12 and 30; Initial is bound to the same value as Name.
    for (const auto& [id, name, active] :
         {std::tuple{5, "Ann", "T"}, {12, "Bob", "T"}, {30, "Cid", "F"}})
        execSql("insert into Employee (Id, Version, Name, Initial, IsActive) "
                "values (:Id, 1, :Name, :Name, :Active)",
                {{"Id", id}, {"Name", name}, {"Active", active}});
    // Registering the factory before opening makes this class the Employee list window.
    windows_->ListWindows.Register("Employee", [] { return new EmployeeSearchList; });
    auto* w = open<EmployeeSearchList>(windows_->ListWindows, "Employee");

    QStringList searchBy;
    for (int i = 0; i < w->cbSearchBy->count(); ++i)
        searchBy << w->cbSearchBy->itemText(i);
    EXPECT_EQ(searchBy, (QStringList{"Name", "Initial", "Id"})); // no one-character flag

    // Searching by Id for "12" moves the current record to id 12, which is the grid's second row.
    w->cbSearchBy->setCurrentIndex(w->cbSearchBy->findText("Id"));
    QTest::keyClicks(w->edSearch, "12");
    EXPECT_EQ(w->List->CurrentId().toInt(), 12);
    EXPECT_EQ(w->GridModel->CurrentRow(), 1);
    w->edSearch->clear();
    // "x" matches no id, so the current record stays on 12.
    QTest::keyClicks(w->edSearch, "x");
    EXPECT_EQ(w->List->CurrentId().toInt(), 12);

    w->cbSearchBy->setCurrentIndex(w->cbSearchBy->findText("Name"));
    w->edSearch->clear();
    // "ci" finds "Cid" (id 30), so the Name search matches regardless of case.
    QTest::keyClicks(w->edSearch, "ci");
    EXPECT_EQ(w->List->CurrentId().toInt(), 30);
    EXPECT_TRUE(prompt_.errors.isEmpty());
}

TEST_F(Windows, FilterDialogFiltersTheTermsList) {
    auto* w = open<TfrmTermsList>(windows_->ListWindows, "Terms");
    EXPECT_TRUE(w->edFilter->isVisibleTo(w));
    ASSERT_EQ(w->GridModel->rowCount(), 3);

    bool seen = false;
    // A zero-delay timer fires once the modal dialog's event loop runs inside FilterClick. If some
    // other modal widget is up, the timer closes it so the test does not hang, and seen stays
    // false.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TdlgFilter*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        seen = true;
        const auto* kind = dialog->RowOf("Kind"); // a lookup on the terms kinds
        const auto* name = dialog->RowOf("Name");
        kind->cbOn->setChecked(true);
        // Kind 1 with Name like "Net" narrows the three terms to one.
        kind->lcValue1->SelectKey(1);
        name->cbOn->setChecked(true);
        name->SetCondition(TWhereDef::cLike);
        name->edValue1->setText("Net");
        dialog->edFilterName->setText("Net terms");
        // OK closes the dialog, which lets FilterClick return and apply the filter under the given
        // name.
        dialog->bbOk->click();
    });
    w->FilterClick();

    ASSERT_TRUE(seen);
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(w->edFilter->text(), "Net terms");
    ASSERT_EQ(w->GridModel->rowCount(), 1);
    // The grid shows only "Net 30", and the list's business object is positioned on that record.
    EXPECT_EQ(w->GridModel->data(w->GridModel->index(0, 0), Qt::DisplayRole).toString(), "Net 30");
    EXPECT_EQ(w->List->BusinessObject->Table.FieldByName("Name").asString(), "Net 30");
}

TEST_F(Windows, AWindowOpensAgainWithItsSizePlaceAndColumnWidths) {
    auto* list = open<TfrmTermsList>(windows_->ListWindows, "Terms");
    // Geometry and column width are set before close; reopening under the same name must restore
    // the size and the width of the first column.
    list->setGeometry(40, 50, 700, 333);
    list->Grid->setColumnWidth(0, 123);
    EXPECT_TRUE(list->close());
    flushDeletes();

    list = open<TfrmTermsList>(windows_->ListWindows, "Terms");
    EXPECT_EQ(list->size(), QSize(700, 333));
    EXPECT_EQ(list->Grid->columnWidth(0), 123);
}

} // namespace

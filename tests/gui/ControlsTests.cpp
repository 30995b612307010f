// The binding layer on its own: controls, the grid model and pick lists over
// an edit buffer, without a data file.
#include "QtPrinters.h"

#include "framework/DataSet.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSetModel.h"
#include "framework/windows/KeyRules.h"
#include "framework/windows/MdiChild.h"

#include "core/windows/MessageBoxPrompt.h"
#include "util/DateRoutines.h"
#include "util/Money.h"

#include "ScriptedPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

class Buffer : public ::testing::Test {
protected:
    void SetUp() override {
        ds.AddField(FieldDef("Code", FieldType::String, 10).setReadOnly());
        ds.AddField(FieldDef("Name", FieldType::String, 30));
        ds.AddField(FieldDef("Done", FieldType::Boolean).setDefaultValue("F"));
        ds.Open();
        ds.Append();
        ds.FieldByName("Code").setValueForce("A");
        ds.FieldByName("Name").setValue("Apple");
        ds.Post();
        source.SetDataSet(&ds);
    }

    DataSet ds;
    TDataSource source; // goes before the data set
};

// A bound line edit takes its text from the field, but typing only marks the record as being
// edited; the field itself changes when Post is called, and Cancel puts the stored text back into
// the edit.
TEST_F(Buffer, TypingEditsTheRecordAndAPostWritesThePendingText) {
    QLineEdit edit;
    // BindEdit fills the edit from the current record straight away, so "Apple" shows before any
    // key is typed.
    BindEdit(&edit, &source, "Name");
    EXPECT_EQ(edit.text(), "Apple");
    QLineEdit code;
    BindEdit(&code, &source, "Code");
    // The Code field is read-only in the data set, and binding makes its edit read-only to match.
    EXPECT_TRUE(code.isReadOnly());

    // One typed key is enough to put the buffer into Edit state, but the new text stays in the
    // edit and is not yet in the field.
    QTest::keyClicks(&edit, "s");
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName("Name").asString(), "Apple"); // not yet written
    ds.Post();                                             // asks the controls first
    EXPECT_EQ(ds.FieldByName("Name").asString(), "Apples");

    // After a new Edit and a typed "X", Cancel throws the pending text away, so the edit shows the
    // saved "Apples" and not "ApplesX".
    ds.Edit();
    QTest::keyClicks(&edit, "X");
    ds.Cancel(); // a dropped edit shows the field again
    EXPECT_EQ(edit.text(), "Apples");
}

// The grid model marks the read-only Code column as not editable and gives it a background. It
// writes a Boolean as "T" through the check state. It also shows an appended, unsaved record as an
// extra row until Cancel removes it.
TEST_F(Buffer, GridGreysWhatItCannotEditAndShowsTheRecordBeingInserted) {
    TDataSetModel model(&source);
    model.SetColumns({TGridColumn("Code"), TGridColumn("Name"), TGridColumn("Done")});
    model.SetEditable(true);
    // Helper that returns the model index for a row and column, so each check below names its
    // cell.
    const auto cell = [&](int row, int column) { return model.index(row, column); };
    // Column 0 (Code, read-only) has no ItemIsEditable flag and returns a background value; column
    // 1 (Name) is editable and returns no background.
    EXPECT_FALSE(model.flags(cell(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.data(cell(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model.flags(cell(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.data(cell(0, 1), Qt::BackgroundRole).isValid());

    // Setting Qt::Checked on the Boolean Done column stores "T" in the field, and the cell reads
    // back as Checked.
    EXPECT_TRUE(model.setData(cell(0, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ds.FieldByName("Done").asString(), "T");
    EXPECT_EQ(model.data(cell(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    ds.Post();

    // Append adds row 1 and makes it the current row; its Name is shown before the record is
    // posted, while row 0 still shows "Apple".
    ds.Append();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.CurrentRow(), 1);
    ds.FieldByName("Name").setValue("Banana");
    EXPECT_EQ(model.data(cell(1, 1), Qt::DisplayRole).toString(), "Banana");
    EXPECT_EQ(model.data(cell(0, 1), Qt::DisplayRole).toString(), "Apple");
    // Cancelling the append removes the new record, so the model is back to one row.
    ds.Cancel();
    EXPECT_EQ(model.rowCount(), 1);
}

// In a read-only list, one-letter string columns named IsClosed and ISACTIVE show as check boxes,
// while Kind holding the same "T" stays plain text. Once the model is editable, the IsClosed cell
// shows its letter again.
TEST(DataSetModel, ListsShowIsFlagsAsCheckMarksAndOtherLettersAsText) {
    DataSet ds;
    ds.AddField(FieldDef("IsClosed", FieldType::String, 1));
    ds.AddField(FieldDef("Kind", FieldType::String, 1));
    ds.AddField(FieldDef("ISACTIVE", FieldType::String, 1)); // as the database names it
    ds.Open();
    ds.Append();
    ds.FieldByName("IsClosed").setValue("T");
    ds.FieldByName("Kind").setValue("T");
    ds.FieldByName("ISACTIVE").setValue("F");
    ds.Post();
    TDataSource source;
    source.SetDataSet(&ds);
    TDataSetModel model(&source);
    model.SetColumns({TGridColumn("IsClosed"), TGridColumn("Kind"), TGridColumn("ISACTIVE")});
    const auto cell = [&](int column, int role) {
        return model.data(model.index(0, column), role);
    };
    // "T" in IsClosed gives a check mark with empty display text, and "F" in ISACTIVE gives
    // unchecked, so upper and lower case both count in these cases.
    EXPECT_EQ(cell(0, Qt::CheckStateRole), QVariant(Qt::Checked));
    EXPECT_EQ(cell(0, Qt::DisplayRole).toString(), "");
    EXPECT_EQ(cell(2, Qt::CheckStateRole), QVariant(Qt::Unchecked));
    EXPECT_EQ(cell(1, Qt::DisplayRole).toString(), "T"); // a kind, not a flag
    EXPECT_FALSE(cell(1, Qt::CheckStateRole).isValid());
    model.SetEditable(true); // a line grid marks its own check-box columns
    // With SetEditable(true) the same IsClosed cell shows its letter "T" as display text.
    EXPECT_EQ(cell(0, Qt::DisplayRole).toString(), "T");
    // Detaches the source from the local buffer before the locals go out of scope.
    source.SetDataSet(nullptr);
}

// The drop-down filter hides key 2 from the choices, but a record that already holds key 2 still
// shows "Two". Keyboard moves skip the rejected row, and the row is hidden only while the popup is
// open.
TEST(LookupComboBox, OffersOnlyAcceptedRowsYetShowsAHeldKey) {
    TLookupComboBox box;
    // The filter refuses only key 2; keys 1 and 3 stay selectable.
    box.SetDropDownFilter([](const TLookupRow& row) { return row.Key.toInt() != 2; });
    box.SetRowsFunction([] {
        return TLookupRows{{1, "One", {}}, {2, "Two", {}}, {3, "Three", {}}};
    });
    // Selecting the rejected key directly still works and shows its text.
    box.SelectKey(2);
    EXPECT_EQ(box.currentText(), "Two");

    // Starting from key 1, Down skips the filtered key 2 and lands on key 3.
    box.SelectKey(1);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.CurrentKey().toInt(), 3);

    auto* list = qobject_cast<QListView*>(box.view());
    ASSERT_NE(list, nullptr);
    // Row 1 holds key 2; it is hidden in the view only while the popup is showing, and it is
    // visible again after hidePopup.
    box.showPopup();
    EXPECT_TRUE(list->isRowHidden(1));
    box.hidePopup();
    EXPECT_FALSE(list->isRowHidden(1));
}

// ---- the save question and date fields ----

// Asks the question of `buttons` through the message boxes while `user`
// presses keys at it; returns the answer.
UserPrompt::Answer askWhile(UserPrompt::Buttons buttons,
                            const std::function<void(QMessageBox*)>& user) {
    // The zero-delay timer fires only once prompt.ask has entered its modal loop, so the active
    // modal widget is then the message box that the user callback acts on.
    TMessageBoxPrompt prompt;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        user(box);
        if (box->isVisible())
            box->reject(); // a test that forgot to answer ends anyway
    });
    return prompt.ask("Do you want to save the changes you made?", buttons);
}

// Polls the box's TTypeAheadGuard every 10 ms, up to 500 times (about 5 seconds), until it reports
// Armed; keys sent before that point are the typed-ahead ones the guard drops.
void waitUntilArmed(QMessageBox* box) {
    auto* guard = box->findChild<TTypeAheadGuard*>();
    ASSERT_NE(guard, nullptr);
    for (int i = 0; i < 500 && !guard->Armed(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(guard->Armed());
}

// Keys sent before the guard arms are ignored, even Return and Escape. No has no mnemonic and is
// not the default, so only a deliberate choice picks it. After arming, Escape gives Cancel.
TEST(SaveQuestion, NoTakesADeliberateChoiceAndTypedAheadKeysAreDropped) {
    const auto answer = askWhile(UserPrompt::YesNoCancel, [](QMessageBox* box) {
        QAbstractButton* no = box->button(QMessageBox::No);
        ASSERT_NE(no, nullptr);
        // No has no '&' in its text, so no letter is its shortcut, and it is not the default
        // button, so Return does not pick it.
        EXPECT_FALSE(no->text().contains('&'));
        EXPECT_NE(static_cast<QAbstractButton*>(box->defaultButton()), no);
        // Keys typed for the window behind, arriving as the question opens.
        for (Qt::Key key : {Qt::Key_N, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Y})
            QTest::keyClick(box, key);
        // All four early keys, including N, Return, Escape and Y, left the box open.
        EXPECT_TRUE(box->isVisible());
        waitUntilArmed(box);
        QTest::keyClick(box, Qt::Key_N); // no letter answers No
        EXPECT_TRUE(box->isVisible());
        // Once the box is armed, Escape closes a Yes/No/Cancel question with Cancel.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(answer, UserPrompt::Cancel);

    // Each case asks with one set of buttons and presses one key after arming; the expected
    // answers are Yes for Return, Cancel for Escape with OkCancel, and No for Escape with YesNo,
    // which has no Cancel button.
    struct Case {
        UserPrompt::Buttons buttons;
        Qt::Key key;
        UserPrompt::Answer answer;
    };
    const Case cases[] = {{UserPrompt::YesNoCancel, Qt::Key_Return, UserPrompt::Yes},
                          {UserPrompt::OkCancel, Qt::Key_Escape, UserPrompt::Cancel},
                          {UserPrompt::YesNo, Qt::Key_Escape, UserPrompt::No}};
    for (const Case& c : cases) {
        // Puts the key code into any failure message so it shows which case failed.
        SCOPED_TRACE(int(c.key));
        EXPECT_EQ(askWhile(c.buttons,
                           [&](QMessageBox* box) {
                               waitUntilArmed(box);
                               QTest::keyClick(box, c.key);
                           }),
                  c.answer);
    }
}

// A null date edit accepts a typed date in ISO form and in the locale's display form once Return
// is pressed. Blank or unparsable text gives an invalid date, and opening the calendar on an empty
// edit shows the current month without setting a value.
TEST(DateEdit, TakesTypedDatesAlsoWhenEmptyAndOpensTheCalendarAtToday) {
    const QDate day(2026, 12, 5);
    TDateEdit probe;
    // probe exists only to read the display format; the second typed string is the same day
    // rendered in that format.
    const QStringList typed{"2026-12-05", QLocale().toString(day, probe.displayFormat())};
    for (const QString& text : typed) {
        SCOPED_TRACE(text.toStdString());
        TDateEdit edit;
        // Each case starts from a null edit with its text selected, so the typed characters
        // replace whatever it shows.
        edit.SetNull();
        edit.show();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        // Return commits the text; the edit then holds the day and is no longer null.
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.date(), day);
        EXPECT_FALSE(edit.IsNull());
    }
    // ParseText returns an invalid QDate both for blank text and for text with a word where the
    // month should be.
    EXPECT_EQ(TDateEdit::ParseText("  "), QDate());
    EXPECT_EQ(TDateEdit::ParseText("5 x 2026"), QDate());

    TDateEdit empty;
    empty.SetNull();
    QCalendarWidget* calendar = empty.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    // Showing the calendar of a null edit opens it at today's year and month.
    calendar->window()->show();
    EXPECT_EQ(calendar->yearShown(), QDate::currentDate().year());
    EXPECT_EQ(calendar->monthShown(), QDate::currentDate().month());
    calendar->window()->hide();
    EXPECT_TRUE(empty.IsNull()); // looking is not choosing
}

// A date field bound to a buffer, between two other fields, as in a window.
class DateField : public ::testing::Test {
protected:
    // Sets the C locale and a one-field buffer in Append state, then lays out line edit, date
    // edit, line edit so Tab moves before, date, after. It waits until the form is active so focus
    // and key clicks reach it.
    void SetUp() override {
        QLocale::setDefault(QLocale::c()); // its dates: "14 Dec 2026"
        ds.AddField(FieldDef("Day", FieldType::DateTime));
        ds.Open();
        ds.Append();
        source.SetDataSet(&ds);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(before = new QLineEdit);
        layout->addWidget(date = new TDateEdit);
        layout->addWidget(after = new QLineEdit);
        // The date edit is bound to the Day field, so a committed date is written into the buffer.
        BindDateEdit(date, &source, "Day");
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Unbinds the source and restores the system locale, so later tests do not inherit the C
    // locale.
    void TearDown() override {
        source.SetDataSet(nullptr);
        QLocale::setDefault(QLocale::system());
    }
    // Focuses the date edit and selects all of its text, so the typed text replaces what is there.
    void typeInto(const QString& text) {
        date->setFocus();
        date->selectAll();
        QTest::keyClicks(date, text);
    }
    // Reads the date back from the buffer rather than from the edit, to check what was actually
    // stored.
    QDate held() { return ds.FieldByName("Day").value().toDate(); }

    DataSet ds;
    TDataSource source;
    QWidget form;
    QLineEdit* before = nullptr;
    TDateEdit* date = nullptr;
    QLineEdit* after = nullptr;
    // Collects any error messages shown while the fixture exists; the tests read prompt.errors.
    testsupport::ScriptedPrompt prompt;
};

// Each accepted form is committed by a single Tab that also moves focus on. A lone day number
// fills in the current month and year, and day/month fills in the current year. After leaving, the
// edit shows the full date in its display format.
TEST_F(DateField, TakesNumericIsoAndShortFormsAndOneTabLeavesIt) {
    const QDate today = QDate::currentDate();
    const struct {
        QString typed;
        QDate date;
    } cases[] = {
        {"14/12/2026", QDate(2026, 12, 14)}, // as the field shows it
        {"5 Dec 2026", QDate(2026, 12, 5)},  // the locale's own short form
        {"2026-12-14", QDate(2026, 12, 14)},    {"9", QDate(today.year(), today.month(), 9)},
        {"14/12", QDate(today.year(), 12, 14)},
    };
    // The edit uses NumericDateFormat for the current locale, which is the form the first case
    // types.
    EXPECT_EQ(date->displayFormat(), NumericDateFormat(QLocale()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        date->SetNull();
        typeInto(c.typed);
        // One Tab both commits the typed text and moves focus to the next field; a second Tab is
        // not needed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), after);
        EXPECT_EQ(held(), c.date);
        // On leaving, the edit rewrites its text in the display format, so "9" comes back as a
        // full date.
        EXPECT_EQ(date->text(), QLocale().toString(c.date, date->displayFormat()));
    }
    // None of the accepted forms produced an error message.
    EXPECT_TRUE(prompt.errors.isEmpty()) << prompt.errors.join('\n').toStdString();

    // An empty field is left with one Tab, either way, and stays empty.
    date->SetNull();
    // Tab and Backtab each enter or leave the null date edit with one key in both directions, and
    // the edit stays null throughout.
    before->setFocus();
    for (auto [key, to] : {std::pair{Qt::Key_Tab, static_cast<QWidget*>(date)},
                           std::pair{Qt::Key_Tab, static_cast<QWidget*>(after)},
                           std::pair{Qt::Key_Backtab, static_cast<QWidget*>(date)},
                           std::pair{Qt::Key_Backtab, static_cast<QWidget*>(before)}}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget(), to);
    }
    EXPECT_TRUE(date->IsNull());
}

// Invalid text is refused on Return and on Tab with a message that quotes the text. The text stays
// in the edit and the buffer keeps its old date. Post also fails until the text is corrected.
TEST_F(DateField, TextThatIsNoDateIsRefusedByNameAndStaysForCorrection) {
    // The edit and the buffer start on the same day, so held() can show that the rejected text
    // never reached the field.
    date->SetValue(QDate(2026, 12, 1));
    ds.FieldByName("Day").setValue(QDate(2026, 12, 1).startOfDay());
    // Three kinds of bad input: month 13, day 31 in month 2, and a misspelled month name.
    for (const QString typed : {"14/13/2026", "31/2", "14 Dex"}) {
        SCOPED_TRACE(typed.toStdString());
        prompt.errors.clear();
        typeInto(typed);
        QTest::keyClick(date, Qt::Key_Return); // refused where it stands
        EXPECT_EQ(QApplication::focusWidget(), date);
        // Tab is refused as well, so the message appears twice, once for Return and once for Tab.
        QTest::keyClick(date, Qt::Key_Tab);
        EXPECT_EQ(prompt.errors, QStringList({"'" + typed + "' is not a valid date",
                                              "'" + typed + "' is not a valid date"}));
        EXPECT_EQ(date->text(), typed);
        EXPECT_EQ(held(), QDate(2026, 12, 1));
        // A save does not take the last date for what was typed.
        EXPECT_THROW(ds.Post(), std::exception);
        // The failed Post leaves the typed text in the edit for correction.
        EXPECT_EQ(date->text(), typed);
    }
    typeInto("2/12/2026"); // corrected
    QTest::keyClick(date, Qt::Key_Tab);
    // With valid text committed by Tab, Post now succeeds and writes the corrected day.
    ds.Post();
    EXPECT_EQ(held(), QDate(2026, 12, 2));
}

// Currency and Integer edits drop keys that cannot be part of a number as they are typed, and a
// String edit keeps every key. A grid editor for an amount filters the same way.
TEST(NumberFields, RefuseWhatCannotBePartOfANumberAsItIsTyped) {
    DataSet ds;
    ds.AddField(FieldDef("Amount", FieldType::Currency));
    ds.AddField(FieldDef("Count", FieldType::Integer));
    ds.AddField(FieldDef("Name", FieldType::String, 20));
    ds.Open();
    ds.Append();
    TDataSource source;
    source.SetDataSet(&ds);
    // Worked cases: for Amount, letters and a second decimal point are dropped, so "-1,2x00.5.0"
    // keeps "-1,200.50". For Count, '.' and 'e' are dropped, so "1.5e3" becomes "153". Name keeps
    // everything.
    const struct {
        const char* field;
        const char* typed;
        const char* kept;
    } cases[] = {
        {"Amount", "12a3.4b5", "123.45"},
        {"Amount", "-1,2x00.5.0", "-1,200.50"},
        {"Count", "1.5e3", "153"},
        {"Name", "Apple 1.5", "Apple 1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit edit;
        BindEdit(&edit, &source, c.field);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.text(), c.kept);
    }

    // An amount cell of a grid alike.
    TDataSetModel model(&source);
    model.SetColumns({TGridColumn("Amount")});
    model.SetEditable(true);
    TDBGrid grid;
    grid.SetDataModel(&model);
    grid.show();
    grid.setCurrentIndex(model.index(0, 0));
    // The cast calls QAbstractItemView's public edit(index) overload, which opens an editor on the
    // amount cell.
    static_cast<QAbstractItemView&>(grid).edit(model.index(0, 0));
    // The cell editor is a QLineEdit inside the grid's viewport, and it filters keys the same way
    // as a bound edit.
    auto* editor = grid.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->clear();
    QTest::keyClicks(editor, "4a2.5x");
    EXPECT_EQ(editor->text(), "42.5");
    // Cancels the appended record and unbinds the source before the locals are destroyed.
    ds.Cancel();
    source.SetDataSet(nullptr);
}

// In a program window and in a dialog alike (the open-documents picker).
TEST(WindowKeys, CtrlTabAndCtrlPageDownSwitchTabPagesRoundAndFocusThePage) {
    InstallKeyRules(); // as the program does at its start
    // The same steps are run in a record window and in a dialog. Ctrl+Tab and Ctrl+PageDown step
    // forward through the pages and wrap, Ctrl+Shift+Backtab and Ctrl+PageUp step back, and focus
    // moves to the field on the new page.
    TfrmMdiChild child;
    // The child window lives on the stack, so closing it must not delete it.
    child.setAttribute(Qt::WA_DeleteOnClose, false);
    QDialog dialog;
    for (QWidget* window : {static_cast<QWidget*>(&child), static_cast<QWidget*>(&dialog)}) {
        SCOPED_TRACE(window->metaObject()->className());
        // Each pass builds a tab widget with three pages of one line edit each; fields[i] is the
        // edit on page i.
        auto* layout = new QVBoxLayout(window);
        auto* tabs = new QTabWidget;
        layout->addWidget(tabs);
        QList<QLineEdit*> fields;
        for (const char* page : {"One", "Two", "Three"}) {
            auto* w = new QWidget;
            auto* inner = new QVBoxLayout(w);
            inner->addWidget(fields.emplace_back(new QLineEdit));
            tabs->addTab(w, page);
        }
        // A shortcut of the application's never takes the keys from a
        // dialog's pages.
        bool shortcut = false;
        // An application-wide Ctrl+Tab shortcut is enabled only in the dialog pass; shortcut must
        // stay false, showing that the tab pages took the key.
        QShortcut next(QKeySequence(Qt::CTRL | Qt::Key_Tab), &dialog);
        next.setContext(Qt::ApplicationShortcut);
        next.setEnabled(window == &dialog);
        QObject::connect(&next, &QShortcut::activated, [&] { shortcut = true; });
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        fields[0]->setFocus();
        // Starting on page 0, the pages go 1, then 2, then wrap to 0, back to 2 with the reverse
        // wrap, and then to 1.
        const struct {
            QKeyCombination keys;
            int page;
        } steps[] = {
            {Qt::ControlModifier | Qt::Key_Tab, 1},
            {Qt::ControlModifier | Qt::Key_PageDown, 2},
            {Qt::ControlModifier | Qt::Key_PageDown, 0},
            {Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab, 2},
            {Qt::ControlModifier | Qt::Key_PageUp, 1},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.page);
            QTest::keyClick(QApplication::focusWidget(), step.keys.key(),
                            step.keys.keyboardModifiers());
            EXPECT_EQ(tabs->currentIndex(), step.page);
            // After each switch, focus is on the line edit of the page now shown.
            EXPECT_EQ(QApplication::focusWidget(), fields[step.page]);
        }
        EXPECT_FALSE(shortcut);
        window->hide();
    }
}

// A record window's Enter goes on through the fields a bookkeeper types
// into, passing check boxes, radio buttons, buttons and read-only fields by
// (Tab still visits them); a memo takes Shift+Enter as its new line; a button
// that has the focus is pressed.
TEST(WindowKeys, EnterMovesThroughTypedFieldsOnly) {
    // Turns on EnterMovesFocus from the constructor, which gives this window Enter navigation.
    struct RecordLike : TfrmMdiChild {
        RecordLike() { EnterMovesFocus = true; }
    } window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(&window);
    // Gives each widget an object name and adds it to the layout, so the checks below can compare
    // focus by name.
    const auto add = [&](QWidget* w, const char* name) {
        w->setObjectName(name);
        layout->addWidget(w);
        return w;
    };
    auto* name = static_cast<QLineEdit*>(add(new QLineEdit, "name"));
    add(new QCheckBox("Active"), "active");
    bool attnClicked = false;
    auto* attn = static_cast<QPushButton*>(add(new QPushButton("Attn/Addr"), "attn"));
    QObject::connect(attn, &QPushButton::clicked, [&] { attnClicked = true; });
    add(new QRadioButton("Customer"), "customer");
    auto* readOnly = static_cast<QLineEdit*>(add(new QLineEdit, "readOnly"));
    readOnly->setReadOnly(true);
    SetReadOnlyLook(readOnly, true);
    auto* kind = static_cast<QComboBox*>(add(new QComboBox, "kind"));
    kind->addItems({"Service", "Inventory"});
    auto* memo = static_cast<QPlainTextEdit*>(add(new QPlainTextEdit, "memo"));
    add(new TDateEdit, "date");
    // A hidden field, which the Enter navigation must skip.
    auto* hidden = add(new QLineEdit, "hidden");
    hidden->hide();
    add(new QLineEdit, "amount");
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    name->setFocus();
    // From name, Enter skips the check box, button, radio button and read-only field to reach
    // kind. It then goes to memo and date, skips hidden to reach amount, and wraps back to name.
    const QStringList expected = {"kind", "memo", "date", "amount", "name"};
    for (const QString& next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
    }

    // Shift+Enter is the memo's new line; Enter leaves it.
    memo->setFocus();
    QTest::keyClicks(memo, "Blue");
    // Shift+Enter inserts a line break in the memo, and a plain Enter moves focus to date without
    // adding one.
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(memo, "teapot");
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), "Blue\nteapot");
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "date");

    // From a check box Enter goes on to the next field; a focused button is
    // pressed.
    window.findChild<QCheckBox*>("active")->setFocus();
    // Enter on the check box moves focus to kind without clicking the button that lies between
    // them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), kind);
    EXPECT_FALSE(attnClicked);
    attn->setFocus();
    // Enter on a button that has focus clicks it.
    QTest::keyClick(attn, Qt::Key_Return);
    EXPECT_TRUE(attnClicked);
}

// Letters typed into a check box (the user thought to be in a text field)
// are refused, and the space between two typed words leaves it alone; a
// Space pressed on its own toggles it.
TEST(WindowKeys, OnlyASpaceOnItsOwnTogglesACheckBox) {
    // Letters typed into a check box leave it unchanged, and a space that follows typing does not
    // toggle it. After focus leaves and returns, each Space on its own toggles it.
    InstallKeyRules();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* name = new QLineEdit;
    auto* active = new QCheckBox("Active");
    active->setChecked(true);
    layout->addWidget(name);
    layout->addWidget(active);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    active->setFocus();
    // Typing a name into the check box leaves it checked, including the space between the two
    // words.
    QTest::keyClicks(active, "Jane Roe");
    EXPECT_TRUE(active->isChecked());
    QTest::keyClick(active, Qt::Key_Space); // still typing, as far as it knows
    EXPECT_TRUE(active->isChecked());

    // Moving focus away and back makes the next Space a key on its own, so it toggles; a second
    // Space checks the box again.
    name->setFocus();
    active->setFocus();
    QTest::keyClick(active, Qt::Key_Space);
    EXPECT_FALSE(active->isChecked());
    QTest::keyClick(active, Qt::Key_Space);
    EXPECT_TRUE(active->isChecked());
}

// What is typed into a line grid without lines starts its first line, and
// nothing of it is lost.
TEST(LineGrid, TypingIntoAnEmptyGridStartsItsFirstLine) {
    // Typing into a grid with no lines calls the line command to append a record. "Pear" typed one
    // key at a time, then Return, ends up in the Name column of the first row.
    DataSet ds;
    ds.AddField(FieldDef("Code", FieldType::String, 10).setReadOnly());
    ds.AddField(FieldDef("Name", FieldType::String, 30));
    ds.Open();
    TDataSource source;
    source.SetDataSet(&ds);
    TDataSetModel model(&source);
    model.SetColumns({TGridColumn("Code"), TGridColumn("Name")});
    model.SetEditable(true);
    TDBGrid grid;
    grid.SetDataModel(&model);
    // The first callback is what the grid calls to start a line: it calls CheckBrowseMode, appends
    // and returns true. The second callback is left empty.
    grid.SetLineCommands(
        [&] {
            ds.CheckBrowseMode();
            ds.Append();
            return true;
        },
        {});
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    ASSERT_EQ(model.rowCount(), 0);
    // Keys go one at a time to whatever widget has focus, so the key that starts the line and the
    // editor that opens after it both take part.
    for (const QChar c : QStringLiteral("Pear"))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Lets queued events finish before the rows are counted.
    QCoreApplication::processEvents();
    ASSERT_GE(model.rowCount(), 1);
    // The whole text is in Name (column 1), not in the read-only Code column, so no key was lost.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), "Pear");
    source.SetDataSet(nullptr);
}

// A currency edit is right-aligned, and it accepts amounts typed with or without thousands
// separators. Both forms store the same value and are shown back with separators and two decimals.
TEST_F(Buffer, AmountsShowThousandsSeparatorsAndAreTypedWithOrWithout) {
    // Uses its own buffer and source; the fixture's data set plays no part in this test.
    DataSet money;
    money.AddField(FieldDef("Amount", FieldType::Currency));
    money.Open();
    money.Append();
    TDataSource source2;
    source2.SetDataSet(&money);
    QLineEdit edit;
    BindEdit(&edit, &source2, "Amount");
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
    for (const char* typed : {"1234567.5", "1,234,567.50"}) {
        SCOPED_TRACE(typed);
        edit.clear();
        QTest::keyClicks(&edit, typed);
        // Post writes the edit's text into the field; Edit then reopens the record for the next
        // case.
        money.Post();
        EXPECT_EQ(money.FieldByName("Amount").value().value<Money>().toString(2), "1234567.50");
        EXPECT_EQ(edit.text(), "1,234,567.50");
        money.Edit();
    }
    money.Cancel();
    source2.SetDataSet(nullptr);
}

// Money typed is rounded to cents as it is entered, half away from zero,
// in a field and in a grid cell alike (the import reads it by the same rule).
TEST_F(Buffer, MoneyTypedIsRoundedToCentsInFieldsAndCells) {
    // The same typed text is stored with the same rounding through a bound edit and through a grid
    // cell's setData.
    DataSet money;
    money.AddField(FieldDef("Amount", FieldType::Currency));
    money.Open();
    money.Append();
    TDataSource source2;
    source2.SetDataSet(&money);
    QLineEdit edit;
    BindEdit(&edit, &source2, "Amount");
    TDataSetModel model(&source2);
    model.SetColumns({TGridColumn("Amount")});
    model.SetEditable(true);
    // Reads Money's raw value as text; in these cases one cent is raw 100.
    const auto stored = [&] {
        return QString::number(money.FieldByName("Amount").value().value<Money>().raw());
    };
    for (const auto& [typed, raw] :
         {std::pair{"0.005", "100"}, std::pair{"-2.345", "-23500"}, std::pair{"2.3449", "23400"}}) {
        SCOPED_TRACE(typed);
        edit.clear();
        QTest::keyClicks(&edit, typed);
        money.Post();
        EXPECT_EQ(stored(), raw);
        money.Edit();
        // Clears the field before the grid path, so a matching raw value shows that the cell wrote
        // it.
        money.FieldByName("Amount").setValue(QVariant());
        EXPECT_TRUE(model.setData(model.index(0, 0), QString(typed), Qt::EditRole));
        EXPECT_EQ(stored(), raw);
    }
    money.Cancel();
    source2.SetDataSet(nullptr);
}

} // namespace

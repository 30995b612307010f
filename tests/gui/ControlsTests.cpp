// The binding layer on its own: controls, the grid model and pick lists over
// an edit buffer, without a data file.
#include "QtPrinters.h"

#include "framework/DataSet.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSetModel.h"

#include "core/windows/MessageBoxPrompt.h"
#include "util/Money.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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

TEST_F(Buffer, TypingEditsTheRecordAndAPostWritesThePendingText) {
    QLineEdit edit;
    BindEdit(&edit, &source, "Name");
    EXPECT_EQ(edit.text(), "Apple");
    QLineEdit code;
    BindEdit(&code, &source, "Code");
    EXPECT_TRUE(code.isReadOnly());

    QTest::keyClicks(&edit, "s");
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName("Name").asString(), "Apple"); // not yet written
    ds.Post();                                             // asks the controls first
    EXPECT_EQ(ds.FieldByName("Name").asString(), "Apples");

    ds.Edit();
    QTest::keyClicks(&edit, "X");
    ds.Cancel(); // a dropped edit shows the field again
    EXPECT_EQ(edit.text(), "Apples");
}

TEST_F(Buffer, GridGreysWhatItCannotEditAndShowsTheRecordBeingInserted) {
    TDataSetModel model(&source);
    model.SetColumns({TGridColumn("Code"), TGridColumn("Name"), TGridColumn("Done")});
    model.SetEditable(true);
    const auto cell = [&](int row, int column) { return model.index(row, column); };
    EXPECT_FALSE(model.flags(cell(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.data(cell(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(model.flags(cell(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.data(cell(0, 1), Qt::BackgroundRole).isValid());

    EXPECT_TRUE(model.setData(cell(0, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ds.FieldByName("Done").asString(), "T");
    EXPECT_EQ(model.data(cell(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    ds.Post();

    ds.Append();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.CurrentRow(), 1);
    ds.FieldByName("Name").setValue("Banana");
    EXPECT_EQ(model.data(cell(1, 1), Qt::DisplayRole).toString(), "Banana");
    EXPECT_EQ(model.data(cell(0, 1), Qt::DisplayRole).toString(), "Apple");
    ds.Cancel();
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(LookupComboBox, OffersOnlyAcceptedRowsYetShowsAHeldKey) {
    TLookupComboBox box;
    box.SetDropDownFilter([](const TLookupRow& row) { return row.Key.toInt() != 2; });
    box.SetRowsFunction([] {
        return TLookupRows{{1, "One", {}}, {2, "Two", {}}, {3, "Three", {}}};
    });
    box.SelectKey(2);
    EXPECT_EQ(box.currentText(), "Two");

    box.SelectKey(1);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(box.CurrentKey().toInt(), 3);

    auto* list = qobject_cast<QListView*>(box.view());
    ASSERT_NE(list, nullptr);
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

void waitUntilArmed(QMessageBox* box) {
    auto* guard = box->findChild<TTypeAheadGuard*>();
    ASSERT_NE(guard, nullptr);
    for (int i = 0; i < 500 && !guard->Armed(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(guard->Armed());
}

TEST(SaveQuestion, NoTakesADeliberateChoiceAndTypedAheadKeysAreDropped) {
    const auto answer = askWhile(UserPrompt::YesNoCancel, [](QMessageBox* box) {
        QAbstractButton* no = box->button(QMessageBox::No);
        ASSERT_NE(no, nullptr);
        EXPECT_FALSE(no->text().contains('&'));
        EXPECT_NE(static_cast<QAbstractButton*>(box->defaultButton()), no);
        // Keys typed for the window behind, arriving as the question opens.
        for (Qt::Key key : {Qt::Key_N, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Y})
            QTest::keyClick(box, key);
        EXPECT_TRUE(box->isVisible());
        waitUntilArmed(box);
        QTest::keyClick(box, Qt::Key_N); // no letter answers No
        EXPECT_TRUE(box->isVisible());
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(answer, UserPrompt::Cancel);

    struct Case {
        UserPrompt::Buttons buttons;
        Qt::Key key;
        UserPrompt::Answer answer;
    };
    const Case cases[] = {{UserPrompt::YesNoCancel, Qt::Key_Return, UserPrompt::Yes},
                          {UserPrompt::OkCancel, Qt::Key_Escape, UserPrompt::Cancel},
                          {UserPrompt::YesNo, Qt::Key_Escape, UserPrompt::No}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        EXPECT_EQ(askWhile(c.buttons,
                           [&](QMessageBox* box) {
                               waitUntilArmed(box);
                               QTest::keyClick(box, c.key);
                           }),
                  c.answer);
    }
}

TEST(DateEdit, TakesTypedDatesAlsoWhenEmptyAndOpensTheCalendarAtToday) {
    const QDate day(2026, 12, 5);
    TDateEdit probe;
    const QStringList typed{"2026-12-05", QLocale().toString(day, probe.displayFormat())};
    for (const QString& text : typed) {
        SCOPED_TRACE(text.toStdString());
        TDateEdit edit;
        edit.SetNull();
        edit.show();
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_EQ(edit.date(), day);
        EXPECT_FALSE(edit.IsNull());
    }
    EXPECT_EQ(TDateEdit::ParseText("  "), QDate());
    EXPECT_EQ(TDateEdit::ParseText("5 x 2026"), QDate());

    TDateEdit empty;
    empty.SetNull();
    QCalendarWidget* calendar = empty.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->window()->show();
    EXPECT_EQ(calendar->yearShown(), QDate::currentDate().year());
    EXPECT_EQ(calendar->monthShown(), QDate::currentDate().month());
    calendar->window()->hide();
    EXPECT_TRUE(empty.IsNull()); // looking is not choosing
}

TEST_F(Buffer, AmountsShowThousandsSeparatorsAndAreTypedWithOrWithout) {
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
        money.Post();
        EXPECT_EQ(money.FieldByName("Amount").value().value<Money>().toString(2), "1234567.50");
        EXPECT_EQ(edit.text(), "1,234,567.50");
        money.Edit();
    }
    money.Cancel();
    source2.SetDataSet(nullptr);
}

} // namespace

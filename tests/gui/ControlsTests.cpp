// The binding layer on its own: controls, the grid model and pick lists over
// an edit buffer, without a data file.
#include "QtPrinters.h"

#include "framework/DataSet.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSetModel.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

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

} // namespace

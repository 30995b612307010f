// The report explorer driven as a user would: the run right before it
// opens, folders and reports made and renamed from its buttons, the search
// editor, values asked for when a report runs, preview and CSV export.
#include "DataFileFixture.h"
#include "ModalDialogs.h"
#include "RecordingPrintOutput.h"
#include "ScriptedPrompt.h"

#include "framework/WhereDef.h"
#include "printing/ReportFolders.h"
#include "printing/TemplateDesignerModel.h"
#include "printing/windows/PreviewWindow.h"
#include "printing/windows/ReportExplorerWindow.h"
#include "printing/windows/TemplateDesignerWindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace rf = ReportFolders;
using apptest::WhenModal;
using testsupport::messageOf;

namespace {

// Fixture with two customers, Acme and Bolt, and a Sales folder holding one report, Customers. The
// report lists customer names and has one Name-like condition whose value is asked for when it
// runs.
class ExplorerWindow : public testsupport::DataFileTest {
protected:
    void SetUp() override {
        DataFileTest::SetUp();
        execSql("insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxAfterDisc) values (1, 1, 'Acme', 13, 0, 0, 2, 'F')");
        execSql("insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, "
                "CreditLimit, TermsId, TaxAfterDisc) values (2, 1, 'Bolt', 13, 0, 0, 2, 'F')");
        TUserReport r;
        r.Search.Table = "CustAcct";
        r.Search.Fields = {"CustAcct.Name"};
        // The condition has an empty value and true as its last member; the run test below shows
        // that a blank value is then refused as required.
        r.Search.Conditions = {{"CustAcct.Name", TWhereDef::cLike, "", {}, true}};
        folder_ = rf::CreateFolder("Sales");
        item_ = rf::CreateItem(folder_, "Customers", r.ToJson());
    }

    // Collects the first-column texts of a tree node's direct children, in order.
    static QStringList childNames(QTreeWidgetItem* node) {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }

    int folder_ = 0, item_ = 0;
    // Collects the error messages shown and supplies scripted answers to questions.
    testsupport::ScriptedPrompt prompt_;
};

TEST_F(ExplorerWindow, OpensOnlyWithTheRunRight) {
    // Denies only right 5 on ReportExplorer; every other right check passes.
    dmApp->SetRightsFunction(
        [](const QString& item, int right) { return !(item == "ReportExplorer" && right == 5); });
    // Without the run right the explorer does not open; the refusal message is raised and no modal
    // window is left open.
    EXPECT_EQ(messageOf([] { ShowReportExplorer(nullptr); }), "Run right required!");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ExplorerWindow, FoldersReportsAndARunWithValuesAskedFor) {
    TRecordingPrintOutput output;
    TfrmReportExplorer w;
    w.show();
    // The tree's single top-level item is the root, and Sales is its only child folder.
    QTreeWidgetItem* root = w.tvFolders->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childNames(root), QStringList{"Sales"});

    w.SelectFolder(folder_);
    ASSERT_EQ(w.grdItems->rowCount(), 1);
    EXPECT_EQ(w.grdItems->item(0, 0)->text(), "Customers");

    // New Folder asks for a name and makes it inside the folder chosen.
    WhenModal<QInputDialog>([](QInputDialog* d) {
        // WhenModal sets this up before the click, so it fills in and accepts the name dialog that
        // New Folder opens.
        d->setTextValue("Monthly");
        d->accept();
    });
    w.btnNewFolder->click();
    EXPECT_EQ(childNames(w.tvFolders->topLevelItem(0)->child(0)), QStringList{"Monthly"});

    // The report runs after its values are given: a mandatory one left empty
    // is refused, then "Ac" finds Acme only.
    // The commands on a report wait for one to be chosen.
    w.SelectFolder(folder_);
    // With a folder but no report chosen, CurrentItem is 0 and every report command is disabled.
    ASSERT_EQ(w.CurrentItem(), 0);
    for (QPushButton* b : {w.btnRun, w.btnPreview, w.btnPrint, w.btnExport, w.btnEdit, w.btnDesign})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    w.SelectItem(item_);
    ASSERT_EQ(w.CurrentItem(), item_);
    for (QPushButton* b : {w.btnRun, w.btnPreview, w.btnPrint, w.btnExport, w.btnEdit, w.btnDesign})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    // Accepting the values dialog blank gets the required-value error, and nothing is previewed.
    WhenModal<TdlgSearchValues>([](TdlgSearchValues* d) { d->accept(); });
    w.btnPreview->click();
    EXPECT_EQ(prompt_.errors, QStringList{"A value is required for Name!"});
    EXPECT_TRUE(output.previewed.isEmpty());
    WhenModal<TdlgSearchValues>([](TdlgSearchValues* d) {
        // Column 2 of the values grid is where the value is typed.
        d->grdValues->item(0, 2)->setText("Ac");
        d->accept();
    });
    w.btnPreview->click();
    ASSERT_EQ(output.previewed.size(), 1);
    EXPECT_TRUE(output.previewed[0].PageText(0).contains("Acme"));
    EXPECT_FALSE(output.previewed[0].PageText(0).contains("Bolt"));

    const QString csv = dir_.filePath("customers.csv");
    // Replaces the file chooser, so the export writes to this path without a dialog.
    w.ChooseCsvFile = [&] { return csv; };
    WhenModal<TdlgSearchValues>([](TdlgSearchValues* d) {
        d->grdValues->item(0, 2)->setText("B");
        d->accept();
    });
    w.btnExport->click();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The export writes a header line and the one matching customer.
    EXPECT_EQ(f.readAll(), "Name\nBolt\n");

    // The search editor shows the stored search; a field ticked there is saved.
    WhenModal<TdlgSearchEditor>([](TdlgSearchEditor* d) {
        EXPECT_EQ(d->cbTable->currentData().toString(), "CustAcct");
        EXPECT_EQ(d->grdConditions->rowCount(), 1);
        // Finds the PHONE field by the name stored in its UserRole data and ticks it.
        for (int i = 0; i < d->lwFields->count(); ++i)
            if (d->lwFields->item(i)->data(Qt::UserRole).toString() == "CustAcct.PHONE")
                d->lwFields->item(i)->setCheckState(Qt::Checked);
        d->accept();
    });
    w.btnEdit->click();
    const TUserReport saved = TUserReport::Parse("Customers", rf::LoadItem(item_));
    // The saved list has both fields, and Name is now stored as CustAcct.NAME although the fixture
    // wrote CustAcct.Name.
    EXPECT_EQ(saved.Search.Fields, QStringList({"CustAcct.NAME", "CustAcct.PHONE"}));
    EXPECT_EQ(saved.Search.Conditions.size(), 1);

    // Rename and delete act on the chosen report.
    WhenModal<QInputDialog>([](QInputDialog* d) {
        d->setTextValue("Customers by name");
        d->accept();
    });
    w.btnRename->click();
    EXPECT_EQ(rf::Item(item_).Name, "Customers by name");
    w.SelectItem(item_);
    // Answers Ok to the delete question, so the report is removed and the grid empties.
    prompt_.answers = {testsupport::ScriptedPrompt::Ok};
    w.btnDelete->click();
    EXPECT_TRUE(rf::Items(folder_).isEmpty());
    EXPECT_EQ(w.grdItems->rowCount(), 0);
}

TEST_F(ExplorerWindow, ALayoutDesignedForAReportIsWhatItsRunPrints) {
    TRecordingPrintOutput output;
    TfrmReportExplorer w;
    w.show();
    w.SelectFolder(folder_);
    w.SelectItem(item_);
    // Snapshot of the stored report, to show that the refused design attempt changed nothing.
    const QByteArray stored = rf::LoadItem(item_);

    // Without the designer right nothing opens and nothing changes.
    dmApp->SetRightsFunction(
        [](const QString& item, int right) { return !(item == "ReportDesigner" && right == 5); });
    w.btnDesign->click();
    EXPECT_EQ(prompt_.errors, QStringList{"Access right required!"});
    EXPECT_EQ(rf::LoadItem(item_), stored);
    // An empty rights function restores the default rights for the rest of the test.
    dmApp->SetRightsFunction({});
    prompt_.errors.clear();

    // With it: the values for the preview are asked as a run asks them, then
    // the designer opens on the listing layout over the search's fields.
    WhenModal<TdlgSearchValues>([](TdlgSearchValues* d) {
        d->grdValues->item(0, 2)->setText("Ac");
        d->accept();
    });
    QString designed;
    bool opened = false;
    WhenModal<TfrmTemplateDesigner>([&](TfrmTemplateDesigner* d) {
        opened = true;
        report::TTemplateDesign& design = d->Design();
        EXPECT_EQ(d->edName->text(), "Customers");
        EXPECT_TRUE(d->edName->isReadOnly());
        EXPECT_FALSE(d->bbSetAsDefault->isVisible());
        // The designer offers the search's NAME field and one criteria field.
        EXPECT_EQ(design.FieldsOf("Search"), QStringList{"NAME"});
        EXPECT_EQ(design.FieldsOf("Criteria"), QStringList{"Field1"});
        // The record band gets a caption before the name, and the title a
        // line of its own.
        const report::TBandRef detail{report::TBandRef::Detail};
        report::TItem name = report::FindBand(design.Layout(), detail)->items.value(0);
        ASSERT_EQ(name.field, "NAME");
        // Moves the name item to x=40, so the caption placed at x=0 with width 35 fits in front of
        // it.
        name.rect.moveLeft(40);
        design.ChangeItem({detail, 0}, name, "place");
        report::TItem caption;
        caption.text = "Customer:";
        caption.rect = QRectF(0, 0, 35, 5);
        design.AddItem(detail, caption);
        caption.text = "Our customers";
        caption.rect = QRectF(120, 0, 60, 5);
        design.AddItem(report::TBandRef{report::TBandRef::Title}, caption);
        // Saves the layout and captures the previewed page text, to compare with the explorer's
        // run.
        EXPECT_TRUE(d->SaveClick());
        d->RefreshPreview();
        designed = d->Preview->Document().PageText(0);
        d->bbClose->click();
    });
    w.btnDesign->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(prompt_.errors, QStringList{});
    const TUserReport saved = TUserReport::Parse("Customers", rf::LoadItem(item_));
    EXPECT_FALSE(saved.Layout.isEmpty());
    // Designing changed only the layout; the stored search serialises exactly as before.
    EXPECT_EQ(saved.Search.ToJson(), TUserReport::Parse("x", stored).Search.ToJson());

    // The explorer's run prints that layout: the page the designer previewed.
    WhenModal<TdlgSearchValues>([](TdlgSearchValues* d) {
        d->grdValues->item(0, 2)->setText("Ac");
        d->accept();
    });
    w.btnPreview->click();
    ASSERT_EQ(output.previewed.size(), 1);
    const QString company = dmApp->Company().value(u"NAME").toString().trimmed();
    // Expected page: company, report name, criteria, title caption, column header, record line,
    // record caption, page footer.
    EXPECT_EQ(output.previewed[0].PageText(0),
              company + "\nCustomers\nName like\nAc\nOur customers\nName\nAcme\nCustomer:\n"
                        "Page 1 of 1");
    EXPECT_EQ(output.previewed[0].PageText(0), designed);
}

// In the values dialog, a date condition gets two calendar date edits and a text condition gets
// none. Typing a macro such as EYEAR into a date edit resolves it to a date.
TEST_F(ExplorerWindow, DateValuesArePickedOrTypedAsMacros) {
    // Condition 0 is a date range whose start is the BMONTH macro and whose end is empty;
    // condition 1 is a text match.
    const QVector<TSearchCondition> conditions{
        {"SalesInv.Date_", TWhereDef::cBetween, "BMONTH", "", false},
        {"SalesInv.Ref", TWhereDef::cEqual, "INV", {}, false}};
    TdlgSearchValues d(TDataDictionary::Load(), conditions);
    auto* from = d.findChild<QDateEdit*>("deValue0_1");
    auto* to = d.findChild<QDateEdit*>("deValue0_2");
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_TRUE(from->calendarPopup());
    EXPECT_EQ(d.findChild<QDateEdit*>("deValue1_1"), nullptr) << "not for text";
    const QDate today = QDate::currentDate();
    d.show();
    to->setFocus();
    to->selectAll();
    // EYEAR typed into the end date resolves to the last day of the current year, and BMONTH gives
    // the first day of the current month.
    QTest::keyClicks(to, "EYEAR");
    QTest::keyClick(to, Qt::Key_Return);
    const QVector<TSearchCondition> values = d.Conditions();
    EXPECT_EQ(values[0].Value, QDate(today.year(), today.month(), 1).toString(Qt::ISODate));
    EXPECT_EQ(values[0].Value2, QDate(today.year(), 12, 31).toString(Qt::ISODate));
    EXPECT_EQ(values[1].Value, "INV");
}

} // namespace

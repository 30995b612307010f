// The report explorer driven as a user would: the run right before it
// opens, folders and reports made and renamed from its buttons, the search
// editor, values asked for when a report runs, preview and CSV export.
#include "DataFileFixture.h"
#include "ModalDialogs.h"
#include "RecordingPrintOutput.h"
#include "ScriptedPrompt.h"

#include "framework/WhereDef.h"
#include "printing/ReportFolders.h"
#include "printing/windows/ReportExplorerWindow.h"

#include <QComboBox>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace rf = ReportFolders;
using apptest::WhenModal;
using testsupport::messageOf;

namespace {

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
        r.Search.Conditions = {{"CustAcct.Name", TWhereDef::cLike, "", {}, true}};
        folder_ = rf::CreateFolder("Sales");
        item_ = rf::CreateItem(folder_, "Customers", r.ToJson());
    }

    static QStringList childNames(QTreeWidgetItem* node) {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }

    int folder_ = 0, item_ = 0;
    testsupport::ScriptedPrompt prompt_;
};

TEST_F(ExplorerWindow, OpensOnlyWithTheRunRight) {
    dmApp->SetRightsFunction(
        [](const QString& item, int right) { return !(item == "ReportExplorer" && right == 5); });
    EXPECT_EQ(messageOf([] { ShowReportExplorer(nullptr); }), "Run right required!");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ExplorerWindow, FoldersReportsAndARunWithValuesAskedFor) {
    TRecordingPrintOutput output;
    TfrmReportExplorer w;
    w.show();
    QTreeWidgetItem* root = w.tvFolders->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(childNames(root), QStringList{"Sales"});

    w.SelectFolder(folder_);
    ASSERT_EQ(w.grdItems->rowCount(), 1);
    EXPECT_EQ(w.grdItems->item(0, 0)->text(), "Customers");

    // New Folder asks for a name and makes it inside the folder chosen.
    WhenModal<QInputDialog>([](QInputDialog* d) {
        d->setTextValue("Monthly");
        d->accept();
    });
    w.btnNewFolder->click();
    EXPECT_EQ(childNames(w.tvFolders->topLevelItem(0)->child(0)), QStringList{"Monthly"});

    // The report runs after its values are given: a mandatory one left empty
    // is refused, then "Ac" finds Acme only.
    w.SelectFolder(folder_);
    w.SelectItem(item_);
    ASSERT_EQ(w.CurrentItem(), item_);
    WhenModal<TdlgSearchValues>([](TdlgSearchValues* d) { d->accept(); });
    w.btnPreview->click();
    EXPECT_EQ(prompt_.errors, QStringList{"A value is required for NAME!"});
    EXPECT_TRUE(output.previewed.isEmpty());
    WhenModal<TdlgSearchValues>([](TdlgSearchValues* d) {
        d->grdValues->item(0, 2)->setText("Ac");
        d->accept();
    });
    w.btnPreview->click();
    ASSERT_EQ(output.previewed.size(), 1);
    EXPECT_TRUE(output.previewed[0].PageText(0).contains("Acme"));
    EXPECT_FALSE(output.previewed[0].PageText(0).contains("Bolt"));

    const QString csv = dir_.filePath("customers.csv");
    w.ChooseCsvFile = [&] { return csv; };
    WhenModal<TdlgSearchValues>([](TdlgSearchValues* d) {
        d->grdValues->item(0, 2)->setText("B");
        d->accept();
    });
    w.btnExport->click();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "NAME\nBolt\n");

    // The search editor shows the stored search; a field ticked there is saved.
    WhenModal<TdlgSearchEditor>([](TdlgSearchEditor* d) {
        EXPECT_EQ(d->cbTable->currentData().toString(), "CustAcct");
        EXPECT_EQ(d->grdConditions->rowCount(), 1);
        for (int i = 0; i < d->lwFields->count(); ++i)
            if (d->lwFields->item(i)->data(Qt::UserRole).toString() == "CustAcct.PHONE")
                d->lwFields->item(i)->setCheckState(Qt::Checked);
        d->accept();
    });
    w.btnEdit->click();
    const TUserReport saved = TUserReport::Parse("Customers", rf::LoadItem(item_));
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
    prompt_.answers = {testsupport::ScriptedPrompt::Ok};
    w.btnDelete->click();
    EXPECT_TRUE(rf::Items(folder_).isEmpty());
    EXPECT_EQ(w.grdItems->rowCount(), 0);
}

} // namespace

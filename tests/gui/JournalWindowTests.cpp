// The aging, account-journal and print-journal windows and the customer
// list's statements, opened from the account lists as a user opens them.
#include "LedgerFixture.h"
#include "RecordingPrintOutput.h"
#include "WindowFixture.h"

#include "framework/BusinessObjectList.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSetModel.h"
#include "framework/windows/WindowRepository.h"
#include "inventory/Registration.h"
#include "inventory/windows/ItemAcctWindow.h"
#include "inventory/windows/Registration.h"
#include "invoicing/Registration.h"
#include "invoicing/windows/CustStmtCommands.h"
#include "invoicing/windows/PartyAcctWindow.h"
#include "invoicing/windows/Registration.h"
#include "ledger/Registration.h"
#include "ledger/windows/GLAcctListWindow.h"
#include "ledger/windows/Registration.h"
#include "printing/ReportKinds.h"
#include "printing/ReportStore.h"
#include "reports/ReportPrintForms.h"
#include "reports/dmAccountJournal.h"
#include "reports/dmPrintJournal.h"
#include "reports/windows/AccountJournalWindow.h"
#include "reports/windows/AgingWindow.h"
#include "reports/windows/DateRangeControls.h"
#include "reports/windows/PrintJournalWindow.h"
#include "reports/windows/Registration.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using namespace ledgertest;

// Every document date and expected date is an offset from this one value, so the fixtures and the
// aging and journal expectations agree with each other.
const QDate kToday = QDate::currentDate();

// Brings together the window harness over the ledger fixture and the recording print output; the
// tests read printed and previewed pages and the print-dialog flags through these bases instead of
// through a real printer.
class JournalWindows : public WindowTest<LedgerTest>, public TRecordingPrintOutput {
protected:
    // Registers the data modules, their windows, the report windows and the print forms together,
    // so any list, journal, aging or print window can be opened by name.
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterLedger(context);
        RegisterInventory(context);
        RegisterInvoicing(context);
        RegisterLedgerWindows(windows);
        RegisterInventoryWindows(windows);
        RegisterInvoicingWindows(windows);
        RegisterReportWindows(windows);
        RegisterReportPrintForms(context);
    }

    // Looks the journal up by class name among the other windows; the dynamic_cast yields null
    // when none is open, and the tests rely on that null.
    TfrmAccountJournal* journalWindow() {
        return dynamic_cast<TfrmAccountJournal*>(
            windows_->OtherWindows.Find(QStringLiteral("TfrmAccountJournal")));
    }
    // Trims the cell text so padded or aligned display strings compare equal to the plain expected
    // values.
    static QString cell(QAbstractItemModel* m, int row, int column) {
        return m->data(m->index(row, column)).toString().trimmed();
    }
    // An unset grid cell has no item, so this returns an empty string instead of dereferencing
    // null.
    static QString cell(QTableWidget* g, int row, int column) {
        return g->item(row, column) ? g->item(row, column)->text().trimmed() : QString();
    }
    // Accepts the next modal dialog as it comes up, after `fill` set it.
    template <class Dialog> void whenAsked(std::function<void(Dialog&)> fill, bool* seen) {
        // A zero-delay timer fires only once the event loop runs, which is inside the modal dialog
        // started by the next call, so whenAsked must be called before the click that opens the
        // dialog.
        QTimer::singleShot(0, [fill, seen] {
            auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            // Some other modal window came up instead; closing it keeps the test from hanging, and
            // `seen` stays false so the caller's assertion fails.
            if (!d) {
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            *seen = true;
            // `fill` runs before accept, so its expectations see the dialog's initial state and
            // its edits take effect on accept.
            fill(*d);
            d->accept();
        });
    }
    // Shared by invoices and credit memos, so the first document created in a test gets Id 101 and
    // Ref INV-101 or CM-101.
    int lastId_ = 100;
    // Date and due date are both the start of the day `daysAgo` before kToday, and the open amount
    // is total less paid, e.g. 50 with 20 paid leaves 30.
    void invoice(int customer, int daysAgo, const char* total, const char* paid = "0") {
        execSql("insert into SalesInv (Id, Version, Ref, Kind, CustAcctId, Date_, DueDate, Total, "
                "AmountPaid, Discount, IsClosed) values (:Id, 1, :Ref, 0, :P, :D, :D, :T, :Paid, "
                "0, 'F')",
                {{"Id", ++lastId_},
                 {"Ref", QString("INV-%1").arg(lastId_)},
                 {"P", customer},
                 {"D", kToday.addDays(-daysAgo).startOfDay()},
                 {"T", MV(total)},
                 {"Paid", MV(paid)}});
    }
    // Nothing is applied, so the whole total counts against the customer's balance.
    void creditMemo(int customer, int daysAgo, const char* total) {
        execSql("insert into CreditMemo (Id, Version, Ref, CreationDate, LastModifiedDate, Kind, "
                "CustAcctId, Date_, Total, AmountApplied, Discount, IsClosed) values (:Id, 1, "
                ":Ref, :D, :D, 0, :P, :D, :T, 0, 0, 'F')",
                {{"Id", ++lastId_},
                 {"Ref", QString("CM-%1").arg(lastId_)},
                 {"P", customer},
                 {"D", kToday.addDays(-daysAgo).startOfDay()},
                 {"T", MV(total)}});
    }
};

TEST_F(JournalWindows, TheAgingSummaryDrillsDownToTheDocumentsAndPrintsAndExportsEither) {
    // Customer 1: 100 open at 10 days, 30 open at 45 days and a 30 memo at 5 days; Customer 2: 80
    // at 100 days.
    invoice(1, 10, "100");
    invoice(1, 45, "50", "20");
    creditMemo(1, 5, "30");
    invoice(2, 100, "80");
    auto* w = open<TfrmAge>(windows_->OtherWindows, "TfrmARAge");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "AR Aging");
    QTableWidget* s = w->grdSummary;
    ASSERT_EQ(s->rowCount(), 3);
    EXPECT_EQ(s->horizontalHeaderItem(2)->text(), "31 - 60 day");
    // Customer 1's current bucket is 100 - 30 = 70, the 45-day invoice puts 30 in 31 - 60, and
    // Customer 2's 80 falls in the last bucket; the grand total is 70 + 30 + 80 = 180.
    const QStringList expected[] = {{"Customer 1", "70.00", "30.00", "0.00", "0.00", "100.00"},
                                    {"Customer 2", "0.00", "0.00", "0.00", "80.00", "80.00"},
                                    {"Total", "70.00", "30.00", "0.00", "80.00", "180.00"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(cell(s, r, c), expected[r][c]) << r << "," << c;
    EXPECT_TRUE(s->item(2, 0)->font().bold());

    // The "Total" row is chosen first: every open document, by date.
    EXPECT_EQ(w->grdDetails->rowCount(), 4);
    // The first detail row is Customer 2 because its 100-day invoice is the oldest document.
    EXPECT_EQ(cell(w->grdDetails, 0, 2), "Customer 2");
    // Selecting Customer 1 narrows the details to its two invoices and its memo.
    s->setCurrentCell(0, 0);
    EXPECT_EQ(w->grdDetails->rowCount(), 3);
    // Bucket 1 keeps only the 45-day invoice: column 6 holds its open 30.00 and column 7 its age
    // of 45 days.
    w->SelectBucket(1);
    ASSERT_EQ(w->grdDetails->rowCount(), 1);
    EXPECT_EQ(cell(w->grdDetails, 0, 6), "30.00");
    EXPECT_EQ(cell(w->grdDetails, 0, 7), "45");

    // The flag picks which grid goes to the page: true gives the details report, and the later
    // false gives the summary.
    w->PreviewClick(true);
    ASSERT_EQ(previewed.size(), 1) << prompt_.errors.join('\n').toStdString();
    const QString details = previewed[0].PageText(0);
    for (const char* text : {"AR Aging Report (Details)", "Customer 1", "31-60 days", "50.00"})
        EXPECT_TRUE(details.contains(text)) << text;
    w->PrintClick(false);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].PageText(0).contains("AR Aging Report (Summary)"));

    QTemporaryDir dir;
    // The CSV of the details carries a document header and the selected invoice's open amount and
    // age.
    w->ExportCsv(dir.filePath("details.csv"), true);
    QFile f(dir.filePath("details.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray csv = f.readAll();
    EXPECT_TRUE(csv.contains("document,")) << csv.toStdString();
    EXPECT_TRUE(csv.contains(",30.00,45")) << csv.toStdString();

    // A later as-of date ages the same documents further.
    w->deAsOf->setDate(kToday.addDays(30));
    // The as-of date is applied only on Refresh.
    QTest::mouseClick(w->bbRefresh, Qt::LeftButton);
    // Thirty days later the 10-day invoice is 40 days old and the memo 35, so both move to 31 -
    // 60, while the 45-day invoice moves on to 61 - 90.
    EXPECT_EQ(cell(s, 0, 1), "0.00");
    EXPECT_EQ(cell(s, 0, 2), "70.00"); // the 40-day invoice less the 35-day memo
    EXPECT_EQ(cell(s, 0, 3), "30.00");
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();

    // No vendor documents exist, so the AP aging shows only its Total row.
    auto* ap = open<TfrmAge>(windows_->OtherWindows, "TfrmAPAge");
    EXPECT_EQ(ap->windowTitle(), "AP Aging");
    EXPECT_EQ(ap->grdSummary->horizontalHeaderItem(0)->text(), "Vendor");
    ASSERT_EQ(ap->grdSummary->rowCount(), 1);
    EXPECT_EQ(cell(ap->grdSummary, 0, 0), "Total");
}

TEST_F(JournalWindows, TheChartOpensAnAccountsJournalWhoseClearingMarkIsWrittenAtOnce) {
    // The 100 Capital posting lies before the default today-only range, so it reaches the bank
    // journal only as Previous Balance.
    post({Dr(12, "100"), Cr(18, "100")}, "Capital", kToday.addDays(-40));
    post({Dr(29, "30"), Cr(12, "30")}, "Rent paid", kToday);
    auto* list = open<TfrmGLAcctList>(windows_->ListWindows, "GLAcct");
    // Expenses is a group account, so the action reports an error and opens nothing.
    list->List->Locate({"Name"}, {"Expenses"});
    list->miAccountJournal->trigger();
    EXPECT_EQ(prompt_.errors, QStringList{"No details for account group!"});
    flushDeletes();
    EXPECT_EQ(journalWindow(), nullptr) << "nothing is shown for a group";

    prompt_.errors.clear();
    list->List->Locate({"Name"}, {"Bank Account"});
    list->miAccountJournal->trigger();
    TfrmAccountJournal* j = journalWindow();
    ASSERT_NE(j, nullptr) << prompt_.errors.join('\n').toStdString();
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(j->windowTitle(), "General Ledger - Bank Account");
    QAbstractItemModel* m = j->grdLineModel;
    // The running balance in column 8 goes from 100 to 70 after the 30 rent credit, which column 5
    // shows as negative.
    ASSERT_EQ(m->rowCount(), 3); // today only: Previous Balance, the rent, Change
    EXPECT_EQ(cell(m, 0, 3), "Previous Balance");
    EXPECT_EQ(cell(m, 0, 8), "100.00");
    EXPECT_EQ(cell(m, 1, 3), "Rent paid");
    EXPECT_EQ(cell(m, 1, 5), "-30.00");
    EXPECT_EQ(cell(m, 1, 8), "70.00");
    EXPECT_EQ(cell(m, 2, 3), "Change");
    // A bank account shows Remark and Clr, no quantities; one amount column
    // until debits and credits are asked for.
    EXPECT_FALSE(j->grdLine->isColumnHidden(11));
    EXPECT_TRUE(j->grdLine->isColumnHidden(9));
    EXPECT_TRUE(j->grdLine->isColumnHidden(6));
    // Splitting into debit and credit shows column 6 and hides the single amount column 5.
    j->cbInCreditAndDebit->setChecked(true);
    EXPECT_FALSE(j->grdLine->isColumnHidden(6));
    EXPECT_TRUE(j->grdLine->isColumnHidden(5));

    // Ticking Clr writes the ledger line at once, and again on the untick.
    const QVariant version =
        scalar("select Version from TransLine where AccountId = 12 and Credit = 30");
    // Each check-state change writes the line at once; two writes raise Version by two.
    ASSERT_TRUE(m->setData(m->index(1, 11), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(scalar("select Cleared from TransLine where AccountId = 12 and Credit = 30"), "T");
    ASSERT_TRUE(m->setData(m->index(1, 11), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(scalar("select Cleared from TransLine where AccountId = 12 and Credit = 30"), "F");
    EXPECT_EQ(scalar("select Version from TransLine where AccountId = 12 and Credit = 30").toInt(),
              version.toInt() + 2);

    // Previous Balance and Change carry no Clr box: Space there ticks
    // nothing; on a line it ticks the line.
    j->grdLine->setFocus();
    // Rows 0 and 2 are the summary rows, so only the last press, on row 1, ticks a box and writes
    // Cleared back to T.
    for (const int row : {0, 2, 1}) {
        j->grdLine->setCurrentIndex(m->index(row, 11));
        QTest::keyClick(j->grdLine, Qt::Key_Space);
    }
    EXPECT_NE(m->index(0, 11).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_NE(m->index(2, 11).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(scalar("select Cleared from TransLine where AccountId = 12 and Credit = 30"), "T");
    EXPECT_EQ(prompt_.errors.join('\n'), "");

    // A summary line has no source document.
    j->grdLineModel->MoveToRow(0);
    j->SourceDocumentClick();
    EXPECT_EQ(prompt_.errors, QStringList{"Source document not found!"});

    // Other dates take effect on Refresh; printed through the kind's default.
    j->Dates->SetPreset(3); // Year-To-Date
    // Moving From to 60 days ago takes in the Capital posting, giving Previous Balance, Capital,
    // Rent paid and Change.
    j->Dates->deFrom->setDate(kToday.addDays(-60));
    QTest::mouseClick(j->bbRefresh, Qt::LeftButton);
    EXPECT_EQ(m->rowCount(), 4);
    QTest::mouseClick(j->bbPrint, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1) << prompt_.errors.join('\n').toStdString();
    EXPECT_TRUE(printed[0].PageText(0).contains("Rent paid"));

    // Another account's journal reuses the window.
    list->List->Locate({"Name"}, {"Rent"});
    list->miAccountJournal->trigger();
    EXPECT_EQ(journalWindow(), j);
    EXPECT_EQ(j->windowTitle(), "General Ledger - Rent");
    EXPECT_TRUE(j->grdLine->isColumnHidden(11));
}

TEST_F(JournalWindows, EveryAccountListOpensItsJournalsAndItsPrintJournalWindow) {
    // A service item (Id 9) whose journal must be refused and which the item print window must not
    // offer.
    execSql("insert into ItemAcct (Id, Version, Kind, Name, Balance) "
            "values (9, 1, 0, 'Delivery service', 0)");
    // `offered` is how many accounts the print-journal window lists for that kind.
    struct Case {
        const char* list;
        const char* located;
        const char* journalCaption;
        const char* printWindow;
        const char* printCaption;
        int offered;
    };
    const Case cases[] = {
        {"GLAcct", "Rent", "General Ledger - Rent", "TfrmPrintGLJournal",
         "Print General Ledger Account Journal", 26},
        {"CustAcct", "Customer 2", "Customer - Customer 2", "TfrmPrintCustJournal",
         "Print Customer Account Journal", 3},
        {"VendAcct", "Vendor 1", "Vendor - Vendor 1", "TfrmPrintVendJournal",
         "Print Vendor Account Journal", 2},
        {"ItemAcct", "Item 2", "Item - Item 2", "TfrmPrintItemJournal",
         "Print Item Account Journal", 2}, // not the service
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // The journal and print actions are found by object name, since these lists are opened
        // through the generic list type.
        auto* list = open<TfrmBOL>(windows_->ListWindows, c.list);
        ASSERT_TRUE(list->List->Locate({"Name"}, {c.located}));
        auto* journal = list->findChild<QAction*>("miAccountJournal");
        auto* print = list->findChild<QAction*>("miPrintJournal");
        ASSERT_TRUE(journal && print);
        journal->trigger();
        ASSERT_NE(journalWindow(), nullptr) << prompt_.errors.join('\n').toStdString();
        EXPECT_EQ(journalWindow()->windowTitle(), c.journalCaption);
        print->trigger();
        auto* p = dynamic_cast<TfrmPrintJournal*>(windows_->OtherWindows.Find(c.printWindow));
        ASSERT_NE(p, nullptr) << prompt_.errors.join('\n').toStdString();
        EXPECT_EQ(p->windowTitle(), c.printCaption);
        EXPECT_EQ(p->grdAccountModel->rowCount(), c.offered);
        // The filter edit is shown for every list except the general ledger.
        EXPECT_EQ(p->edFilter->isVisibleTo(p), QString(c.list) != "GLAcct");
    }
    auto* items = open<TfrmBOL>(windows_->ListWindows, "ItemAcct");
    // For the service item the action only reports an error, and the journal already open keeps
    // its account.
    items->List->Locate({"Name"}, {"Delivery service"});
    items->findChild<QAction*>("miAccountJournal")->trigger();
    EXPECT_EQ(prompt_.errors, QStringList{"No details for non inventory item!"});
    EXPECT_EQ(journalWindow()->windowTitle(), "Item - Item 2") << "the journal shown stays";
}

TEST_F(JournalWindows, ThePrintJournalWindowPrintsTheTickedAccountsInNameOrder) {
    post({Dr(12, "100"), Cr(18, "100")}, "Capital", kToday);
    auto* w = open<TfrmPrintJournal>(windows_->OtherWindows, "TfrmPrintGLJournal");
    TdmPrintJournal* dm = w->Data();
    // Search locates as it is typed and ignores case, so "REN" finds Rent.
    w->edSearch->setText("REN");
    EXPECT_EQ(dm->Table.FieldByName("Name").asString(), "Rent");
    // Text that matches no name leaves the current row where it was.
    w->edSearch->setText("zzz"); // no such name: the row stays
    EXPECT_EQ(dm->Table.FieldByName("Name").asString(), "Rent");

    QTest::mouseClick(w->bbSelectAll, Qt::LeftButton);
    // Select All ticks all 26 accounts, the same count the GL case above expects to be offered.
    EXPECT_EQ(dm->SelectedIds().size(), 26);
    QTest::mouseClick(w->bbUnselectAll, Qt::LeftButton);
    EXPECT_TRUE(dm->SelectedIds().isEmpty());
    QAbstractItemModel* m = w->grdAccountModel;
    for (const char* name : {"Owner's Capital", "Bank Account"}) {
        ASSERT_TRUE(dm->Table.Locate("Name", name));
        // RecNo counts from 1 and model rows from 0, so the row is RecNo - 1; column 2 holds the
        // tick box.
        ASSERT_TRUE(m->setData(m->index(dm->Table.RecNo() - 1, 2), Qt::Checked,
                               Qt::CheckStateRole));
    }

    bool asked = false;
    // Registered before the click because Print runs the options dialog modally; the dialog starts
    // at Month-To-Date with the account-journal kind's default report.
    whenAsked<TdlgPrintAccountJournal>(
        [](TdlgPrintAccountJournal& d) {
            EXPECT_EQ(d.Dates->cbDates->currentText(), "Month-To-Date");
            EXPECT_EQ(d.cbReport->currentText(),
                      ReportStore::DefaultName(ReportKind::AccountJournal));
        },
        &asked);
    QTest::mouseClick(w->bbPrint, Qt::LeftButton);
    ASSERT_TRUE(asked);
    // One report per ticked account, in name order, so Bank Account comes before Owner's Capital
    // even though it was ticked second; only the first print asks for the printer.
    ASSERT_EQ(printed.size(), 2) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(printDialogs, (QVector<bool>{true, false}));
    EXPECT_TRUE(printed[0].PageText(0).contains("Bank Account"));
    EXPECT_TRUE(printed[1].PageText(0).contains("Owner's Capital"));
}

TEST_F(JournalWindows, TheCustomerListPrintsStatementsForOneAllOrThoseOwing) {
    // The sale posts 100 to Customer 1, which with INV-101 is the only customer owing.
    post({Dr(13, "100", 1), Cr(19, "100")}, "Sale", kToday);
    invoice(1, 0, "100");
    auto* list = open<TfrmCustAcctList>(windows_->ListWindows, "CustAcct");
    ASSERT_TRUE(list->List->Locate({"Name"}, {"Customer 2"}));
    bool asked = false;
    // The statement dialog opens at the first of the current month with Balance Forward chosen.
    auto period = [](TdlgStmtOfAcctDate& d) {
        EXPECT_EQ(d.deFrom->date(), QDate(kToday.year(), kToday.month(), 1));
        EXPECT_TRUE(d.rbBalanceForward->isChecked());
    };
    whenAsked<TdlgStmtOfAcctDate>(period, &asked);
    // With `true` only customers owing get a statement, and the current row returns to Customer 2
    // afterwards.
    list->Statements->PrintAll(true);
    ASSERT_TRUE(asked);
    ASSERT_EQ(printed.size(), 1) << prompt_.errors.join('\n').toStdString();
    EXPECT_TRUE(printed[0].PageText(0).contains("Sales Invoice - INV-101"));
    EXPECT_EQ(list->List->Query.FieldByName("Name").asString(), "Customer 2");

    whenAsked<TdlgStmtOfAcctDate>(period, &asked);
    // With `false` every customer gets a statement: three more, four in all.
    list->Statements->PrintAll(false);
    EXPECT_EQ(printed.size(), 4);

    // Closing the dialog prints nothing.
    QTimer::singleShot(0, [] {
        // Closing the dialog instead of accepting it cancels, so Print adds no pages.
        if (QWidget* d = QApplication::activeModalWidget())
            d->close();
    });
    list->Statements->Print();
    EXPECT_EQ(printed.size(), 4);

    // An open-item statement is previewed for the current customer without errors.
    whenAsked<TdlgStmtOfAcctDate>([](TdlgStmtOfAcctDate& d) { d.rbOpenItem->setChecked(true); },
                                  &asked);
    list->Statements->Preview();
    ASSERT_EQ(previewed.size(), 1) << prompt_.errors.join('\n').toStdString();
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
}

} // namespace

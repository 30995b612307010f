// The statement and taxable-journal windows driven as a user would: presets,
// Compute, the rows with their bold names and % column, Export CSV, Refresh
// with totals, print and preview, and the refusals they show.
#include "LedgerFixture.h"
#include "RecordingPrintOutput.h"
#include "WindowFixture.h"

#include "framework/Repository.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSetModel.h"
#include "framework/windows/WindowRepository.h"
#include "orders/Registration.h"
#include "printing/windows/PrintCommands.h"
#include "reports/ReportPrintForms.h"
#include "reports/dmPL.h"
#include "reports/windows/OpenOrdersWindow.h"
#include "reports/windows/Registration.h"
#include "reports/windows/StatementWindow.h"
#include "reports/windows/StockReportWindow.h"
#include "reports/windows/TaxableJournalWindow.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace ledgertest;

// Builds on the ledger fixture, whose post, Dr and Cr write balanced entries. Only the report
// windows are registered, and they are opened through OtherWindows by class name.
class ReportWindows : public WindowTest<LedgerTest> {
protected:
    void Register(TdmContext&, TWindowContext& windows) override { RegisterReportWindows(windows); }
    // Returns the first row whose first-column text equals name, or -1 when no row matches. Rows
    // with no item in column 0 are passed over.
    static int rowOf(QTableWidget* g, const QString& name) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 0) && g->item(r, 0)->text() == name)
                return r;
        return -1;
    }
};

TEST_F(ReportWindows, ProfitAndLossWithPercentOfIncomeAndExport) {
    // A sale of 400 and rent of 100, both in March, give a net profit of 300. Rent is then 100 /
    // 400 = 25% of income.
    post({Dr(12, "400"), Cr(19, "400")}, "Sale", QDate(2026, 3, 2));
    post({Dr(29, "100"), Cr(12, "100")}, "Rent", QDate(2026, 3, 3));
    auto* w = open<TfrmPL>(windows_->OtherWindows, "TfrmPL");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Profit and Loss Statement");
    EXPECT_EQ(w->cbFirstColumn->currentText(), "Year-To-Date");
    // Editing a date takes the first column off its preset, which then reads Custom.
    w->deFrom->setDate({2026, 3, 1});
    w->deTo->setDate({2026, 3, 31});
    EXPECT_EQ(w->cbFirstColumn->currentText(), "Custom");
    // The combo's index is the enum value itself, cast to int.
    w->cbSecondColumn->setCurrentIndex(int(TdmPL::TSecondColumn::PercentOfIncome));
    QTest::mouseClick(w->bbCompute, Qt::LeftButton);

    QTableWidget* g = w->grdRows;
    // rowOf stops at the first row named "Rent"; that row must be the one showing 100.00 and
    // 25.00%.
    const int rent = rowOf(g, "Rent");
    ASSERT_GE(rent, 0);
    EXPECT_EQ(g->item(rent, 1)->text(), "100.00");
    EXPECT_EQ(g->item(rent, 2)->text(), "25.00%");
    EXPECT_TRUE(g->item(rent, 0)->font().bold());
    EXPECT_EQ(g->item(rowOf(g, "Net Profit"), 1)->text(), "300.00");

    // dir_ comes from the fixture, so the file is written outside the source tree.
    const QString csv = dir_.path() + "/pl.csv";
    ASSERT_TRUE(w->ExportCsv(csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // As data: the result row marked as a total, the percentage a number.
    const QByteArray exported = f.readAll();
    // Matching between two CRLFs checks a whole line. The net profit row carries 300.00 and the
    // percentage 75.00, which is 300 / 400, written as a plain number with no % sign.
    EXPECT_TRUE(exported.contains("\r\ntotal,,Net Profit,,,,0,0.00,300.00,300.00,75.00\r\n"))
        << exported.toStdString();
    // The Rent account is exported with its Id 29 and its group, Expenses; only the start of that
    // line is matched.
    EXPECT_TRUE(exported.contains("\r\naccount,29,Rent,Expenses,4,")) << exported.toStdString();

    // A reversed period is refused with the statement's message.
    w->deFrom->setDate({2026, 4, 1});
    QTest::mouseClick(w->bbCompute, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors.value(0), "From Date is later than To Date!");
    // After the refusal the grid is emptied rather than left showing the earlier result.
    EXPECT_EQ(g->rowCount(), 0);
}

TEST_F(ReportWindows, TrialBalanceAndBalanceSheetPresets) {
    // A single entry of 250 on each side, so the trial balance total is 250.00 in both the debit
    // and the credit column.
    post({Dr(12, "250"), Cr(18, "250")}, "Capital", QDate(2026, 3, 2));
    auto* tb = open<TfrmTB>(windows_->OtherWindows, "TfrmTB");
    // The trial balance uses an as-of pair: a preset combo and a date. Setting the date switches
    // the preset to Custom.
    EXPECT_EQ(tb->AsOf.preset->currentText(), "Today");
    tb->AsOf.date->setDate({2026, 3, 31});
    EXPECT_EQ(tb->AsOf.preset->currentText(), "Custom");
    QTest::mouseClick(tb->bbCompute, Qt::LeftButton);
    const int total = rowOf(tb->grdRows, "Total");
    ASSERT_GE(total, 0);
    EXPECT_EQ(tb->grdRows->item(total, 1)->text(), "250.00");
    EXPECT_EQ(tb->grdRows->item(total, 2)->text(), "250.00");

    auto* bs = open<TfrmBS>(windows_->OtherWindows, "TfrmBS");
    bs->AsOf.date->setDate({2026, 3, 31});
    // The second date, 1 March, comes before the 2 March posting, so the bank shows 0.00 in the
    // second column and 250.00 as of 31 March.
    bs->deSecondAsOf->setDate({2026, 3, 1});
    EXPECT_EQ(bs->cbSecondColumn->currentText(), "Custom");
    QTest::mouseClick(bs->bbCompute, Qt::LeftButton);
    const int bank = rowOf(bs->grdRows, "Bank Account");
    ASSERT_GE(bank, 0);
    EXPECT_EQ(bs->grdRows->item(bank, 1)->text(), "250.00");
    EXPECT_EQ(bs->grdRows->item(bank, 2)->text(), "0.00");
}

TEST_F(ReportWindows, TaxableJournalListsAsItOpensAndRefreshes) {
    // Opening with no tax item reports nothing; only Refresh reports that the item is missing.
    auto* w = open<TfrmTaxableJournal>(windows_->OtherWindows, "TfrmTaxableJournal");
    EXPECT_TRUE(prompt_.errors.isEmpty()); // no tax item: nothing to list yet
    QTest::mouseClick(w->bbRefresh, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors.value(0), "Tax item not defined!");
    // The window is closed and its deferred deletes are run before the tax item is added. The next
    // open therefore starts with a window built after the item exists.
    w->CloseChild();
    flushDeletes();

    execSql("insert into ItemAcct (Id, Version, Kind, Name, Perc, IsActive) "
            "values (10, 1, 6, 'VAT 10', 10, 'T')");
    // The row is dated today so that it falls within the window's default period.
    execSql("insert into Taxable (SourceKind, SourceId, LineNo_, SourceRef, Date_, Description, "
            "Taxable, TaxId, Kind, Tax) values (1, 1, 1, 'SI-1', :D, 'x', 100, 10, 'S', 10)",
            {{"D", QDate::currentDate().startOfDay()}});
    prompt_.errors.clear();
    w = open<TfrmTaxableJournal>(windows_->OtherWindows, "TfrmTaxableJournal");
    EXPECT_EQ(w->cbTax->currentText(), "VAT 10");
    // The row is listed as the window opens, without pressing Refresh.
    EXPECT_EQ(w->grdTaxableModel->rowCount(), 1); // listed without Refresh
    EXPECT_EQ(w->lbTaxableTotal->text(), "100.00");
    EXPECT_EQ(w->lbTaxTotal->text(), "10.00");
    // A second row with 50 taxable and 5 tax raises the totals to 150.00 and 15.00, but only after
    // Refresh.
    execSql("insert into Taxable (SourceKind, SourceId, LineNo_, SourceRef, Date_, Description, "
            "Taxable, TaxId, Kind, Tax) values (1, 2, 1, 'SI-2', :D, 'y', 50, 10, 'S', 5)",
            {{"D", QDate::currentDate().startOfDay()}});
    QTest::mouseClick(w->bbRefresh, Qt::LeftButton);
    EXPECT_EQ(w->grdTaxableModel->rowCount(), 2);
    EXPECT_EQ(w->lbTaxableTotal->text(), "150.00");
    EXPECT_EQ(w->lbTaxTotal->text(), "15.00");
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();

    // A From date that is none stops the Refresh with its message, not a
    // list of the last date the field held.
    w->deFrom->setFocus();
    w->deFrom->selectAll();
    // "31/2" is not a valid date. The Taxable rows are deleted first, so a Refresh that listed
    // anyway would leave 0 rows; the 2 rows still shown prove the list was not touched.
    QTest::keyClicks(w->deFrom, "31/2");
    execSql("delete from Taxable");
    QTest::mouseClick(w->bbRefresh, Qt::LeftButton);
    ASSERT_FALSE(prompt_.errors.isEmpty());
    EXPECT_EQ(prompt_.errors.last(), "'31/2' is not a valid date");
    EXPECT_EQ(w->grdTaxableModel->rowCount(), 2);
    EXPECT_EQ(w->deFrom->text(), "31/2");
}

// Adds the recording print output to the report fixture. The tests read its previewed, printed and
// printDialogs members in place of a real preview or printer.
class ReportPrinting : public ReportWindows, public TRecordingPrintOutput {
protected:
    void Register(TdmContext& context, TWindowContext& windows) override {
        ReportWindows::Register(context, windows);
        // The print forms are registered on top of the report windows, which preview and print
        // through them.
        RegisterReportPrintForms(context);
    }
};

TEST_F(ReportPrinting, TrialBalancePreviewAndPrintCarryTheRowsShown) {
    post({Dr(12, "250"), Cr(18, "250")}, "Capital", QDate(2026, 3, 2));
    auto* tb = open<TfrmTB>(windows_->OtherWindows, "TfrmTB");
    // Preview before Compute has no rows to work from, so it is refused and nothing is recorded.
    QTest::mouseClick(tb->bbPreview, Qt::LeftButton);
    EXPECT_EQ(prompt_.errors.value(0), "Data not available!");
    EXPECT_TRUE(previewed.isEmpty());

    tb->AsOf.date->setDate({2026, 3, 31});
    QTest::mouseClick(tb->bbCompute, Qt::LeftButton);
    QTest::mouseClick(tb->bbPreview, Qt::LeftButton);
    ASSERT_EQ(previewed.size(), 1);
    // The first page's text is split into lines, so each expected string must match a whole line.
    const QStringList texts = previewed[0].PageText(0).split(u'\n');
    for (const QString& expected :
         {QString("Trial Balance"), scalar("select Name from Company").toString(),
          "As of " + ShortDate({2026, 3, 31}), QString("Debit"), QString("Bank Account"),
          QString("Total"), QString("250.00"), QString("Date:"), QString("1 of 1")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    // The group names and the total print bold, the accounts do not.
    auto boldOf = [&](const QString& text) {
        // The first draw operation whose text matches decides the answer. A text that is never
        // drawn fails the test and counts as not bold.
        for (const report::TDrawOp& op : previewed[0].Pages[0])
            if (op.text == text)
                return op.font.bold();
        ADD_FAILURE() << text.toStdString();
        return false;
    };
    EXPECT_TRUE(boldOf("Total"));
    EXPECT_FALSE(boldOf("Bank Account"));

    QTest::mouseClick(tb->bbPrint, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1);
    // One entry is recorded for each print, with true standing for a shown print dialog.
    EXPECT_EQ(printDialogs, QVector<bool>{true}) << "the user picks the printer";
    // The printed first page must carry the same text as the preview.
    EXPECT_EQ(printed[0].PageText(0), previewed[0].PageText(0));
}

TEST_F(ReportPrinting, TaxableJournalPrintsThroughItsTemplateAsItOpens) {
    execSql("insert into ItemAcct (Id, Version, Kind, Name, Perc, IsActive) "
            "values (10, 1, 6, 'VAT 10', 10, 'T')");
    execSql("insert into Taxable (SourceKind, SourceId, LineNo_, SourceRef, Date_, Description, "
            "Taxable, TaxId, Kind, Tax) values (1, 1, 1, 'SI-7', :D, 'Desks', 300, 10, 'S', 30)",
            {{"D", QDate::currentDate().startOfDay()}});
    auto* w = open<TfrmTaxableJournal>(windows_->OtherWindows, "TfrmTaxableJournal");
    // Print works with no Refresh, because opening the window already lists the rows.
    QTest::mouseClick(w->bbPrint, Qt::LeftButton); // listed as it opened
    ASSERT_EQ(printed.size(), 1) << prompt_.errors.join('\n').toStdString();
    EXPECT_EQ(printDialogs, QVector<bool>{true}); // the printer is chosen
    const QString text = printed[0].PageText(0);
    for (const char* expected : {"TAXABLE JOURNAL", "VAT 10", "SI-7", "Desks", "300.00", "30.00"})
        EXPECT_TRUE(text.contains(expected)) << expected;
    // The window's print commands are a child object. Its Preview goes to the same recorder as the
    // Print button does.
    auto* commands = w->findChild<TPrintCommands*>();
    ASSERT_NE(commands, nullptr);
    commands->Preview();
    ASSERT_EQ(previewed.size(), 1);
    EXPECT_TRUE(previewed[0].PageText(0).contains("SI-7"));
}

TEST_F(ReportPrinting, TheStockReportListsItemsWithTheirLayersAsItOpensPrintsAndExports) {
    // Widget has 3 on hand with a balance of 30. Its two layers are 1 unit costing 8 and 2 units
    // costing 22.
    execSql("insert into ItemAcct (Id, Version, Kind, Name, CostMethodKind, QtyOnHand, Balance, "
            "IsActive) values (7, 1, 2, 'Widget', 1, 3, 30, 'T')");
    execSql("insert into Bucket (ItemId, LineNo_, Qty, COG) values (7, 1, 1, 8)");
    execSql("insert into Bucket (ItemId, LineNo_, Qty, COG) values (7, 2, 2, 22)");
    auto* w = open<TfrmStockReport>(windows_->OtherWindows, "TfrmStockReport");
    ASSERT_NE(w, nullptr);
    // Reads the grid as trimmed cell texts, treating a missing item as empty text. Rows are
    // dropped from the front until the first one mentioning Widget.
    const auto rows = [w] {
        QStringList out;
        for (int r = 0; r < w->grdRows->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < w->grdRows->columnCount(); ++c)
                cells << (w->grdRows->item(r, c) ? w->grdRows->item(r, c)->text().trimmed()
                                                 : QString());
            out << cells.join('|');
        }
        // The fixture's own items (no stock) come before the widget.
        while (!out.isEmpty() && !out.first().contains("Widget"))
            out.removeFirst();
        return out;
    };
    // The item row comes first, then one row per layer with unit cost = COG / Qty (22 / 2 =
    // 11.00), then the Total row.
    EXPECT_EQ(rows(), QStringList({"7|Widget|3.00|30.00|30.00", "|layer 1 (unit 8.00)|1.00|8.00|",
                                   "|layer 2 (unit 11.00)|2.00|22.00|", "|Total||30.00|30.00"}));
    EXPECT_EQ(w->grdRows->horizontalHeaderItem(2)->text(), "On Hand");

    QTest::mouseClick(w->bbPrint, Qt::LeftButton);
    ASSERT_EQ(printed.size(), 1) << prompt_.errors.join('\n').toStdString();
    const QString text = printed[0].PageText(0);
    for (const char* expected : {"Stock Report", "Widget", "layer 2", "30.00"})
        EXPECT_TRUE(text.contains(expected)) << expected;

    QTemporaryDir dir;
    const QString csv = dir.filePath("stock.csv");
    ASSERT_TRUE(w->ExportCsv(csv));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString exported = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(exported.contains("Widget")) << exported.toStdString();
    EXPECT_TRUE(exported.contains("layer 1")) << exported.toStdString();

    // As of a day: the movements up to it, without layers.
    w->deAsOf->SetValue(QDate(2026, 1, 31));
    QTest::mouseClick(w->bbRefresh, Qt::LeftButton);
    EXPECT_EQ(rows(), QStringList({"7|Widget|0.00|0.00|0.00", "|Total||0.00|0.00"}));
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();
}

// Stands in for an order window: remembers the record it was asked to find.
class StubOrderWindow : public TfrmBO {
public:
    // Left empty: the stub has no business object to connect.
    void Connect() override {}
    // Records "fields=first value", for example "Id=7", and reports the record as found.
    bool Find(const QStringList& fields, const QVariantList& values, LocateOptions) override {
        found << fields.join(',') + '=' + values.value(0).toString();
        return true;
    }
    // Static, so a test can read the record found through the class even though the repository's
    // factory creates the window instance.
    static inline QStringList found;
};

class OpenOrdersWindow : public ReportWindows {
protected:
    // The order families are registered before the report windows. SalesOrder's record window is
    // replaced by the stub, and no PurcOrder window is registered.
    void Register(TdmContext& context, TWindowContext& windows) override {
        RegisterOrderFamilies(&context);
        ReportWindows::Register(context, windows);
        windows.RecordWindows.Register("SalesOrder", [] { return new StubOrderWindow; });
        // Cleared at each registration, since a static list would otherwise carry records from an
        // earlier test.
        StubOrderWindow::found.clear();
    }
};

// The window lists the sales side as it opens, grouped by party; activating
// a line opens its order's window on that order, a party row opens nothing;
// the purchase side, with no window of its own registered, says so.
TEST_F(OpenOrdersWindow, ListsTheOpenLinesAndOpensTheirOrder) {
    execSql("insert into CustAcct (Id, Version, Name, ControlAccountId, Balance, CreditLimit, "
            "TermsId, TaxAfterDisc) values (31, 1, 'Acme', 13, 0, 0, 2, 'F')");
    execSql("insert into VendAcct (Id, Version, Name, ControlAccountId, Balance, CreditLimit, "
            "TermsId, TaxAfterDisc) values (31, 1, 'Supply', 15, 0, 0, 2, 'F')");
    execSql("insert into SalesOrder (Id, Version, Ref, Date_, CustAcctId, IsClosed) "
            "values (7, 1, 'SO-7', '2026-03-12', 31, 'F')");
    // An order line of 3, with 2 shipped and 1 invoiced, so the row's quantities are distinct
    // numbers.
    execSql("insert into SalesOrderLine (MasterId, LineNo_, Version, Pos, Kind, Description, "
            "Qty, QtyShipped, QtyInvoiced) values (7, 1, 1, 1, 0, 'Repair', 3, 2, 1)");
    execSql("insert into PurcOrder (Id, Version, Ref, Date_, VendAcctId, IsClosed) "
            "values (4, 1, 'PO-4', '2026-03-12', 31, 'F')");
    execSql("insert into PurcOrderLine (MasterId, LineNo_, Version, Pos, Kind, Description, "
            "Qty, QtyReceived, QtyInvoiced) values (4, 1, 1, 1, 0, 'Parts', 5, 0, 0)");
    auto* w = open<TfrmOpenOrders>(windows_->OtherWindows, "TfrmOpenOrders");
    ASSERT_NE(w, nullptr);
    const auto rows = [w] {
        QStringList out;
        for (int r = 0; r < w->grdRows->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < w->grdRows->columnCount(); ++c)
                cells << (w->grdRows->item(r, c) ? w->grdRows->item(r, c)->text().trimmed()
                                                 : QString());
            out << cells.join('|');
        }
        return out;
    };
    const QString day = ShortDate(QDate(2026, 3, 12));
    // The rows read, in order: the side heading, the party heading, then the order line with its
    // reference and date.
    EXPECT_EQ(rows(), QStringList({"Sales Orders|||||||", "Acme|||||||",
                                   "SO-7|" + day + "||Repair|3.00|2.00|1.00|2.00"}));

    // Row 1 is the party row, so opening from it must not call the stub's Find.
    w->grdRows->setCurrentCell(1, 0);
    w->miOpenOrder->trigger();
    EXPECT_TRUE(StubOrderWindow::found.isEmpty());
    w->grdRows->setFocus();
    w->grdRows->setCurrentCell(2, 0);
    w->miOpenOrder->trigger();
    EXPECT_EQ(StubOrderWindow::found, QStringList{"Id=7"});
    EXPECT_TRUE(prompt_.errors.isEmpty()) << prompt_.errors.join('\n').toStdString();

    // The purchase side is listed only after Refresh.
    w->cbSide->setCurrentIndex(1); // Purchase Orders
    QTest::mouseClick(w->bbRefresh, Qt::LeftButton);
    // Again three rows: the side heading, the party, then PO-4's line.
    ASSERT_EQ(rows().size(), 3);
    EXPECT_TRUE(rows()[2].startsWith("PO-4|")) << rows()[2].toStdString();
    w->grdRows->setCurrentCell(2, 0);
    w->miOpenOrder->trigger();
    // With no purchase order window registered, the message is shown, and the stub's record list
    // stays at its single entry.
    EXPECT_EQ(prompt_.messages.join('\n'), "Function not implemented yet!");
    EXPECT_EQ(StubOrderWindow::found.size(), 1);
}

} // namespace

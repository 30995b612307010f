/*
 * Shows an aging report held by a TdmAge. A summary grid lists parties from the data module's
 * report table, and a details grid lists the documents of the selected party and age bucket.
 * Connect and RefreshClick reload for the "As of" date and rebuild the summary, which then selects
 * its last row and refills the details. Changing the summary row or the bucket refills the details
 * again. Preview, print and CSV export each offer a summary or details choice, the details
 * following the current party and bucket. TfrmARAge and TfrmAPAge differ only in the data module
 * they pass.
 */
#include "reports/windows/AgingWindow.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "framework/DocumentFamily.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "printing/PrintForm.h"
#include "reports/ReportData.h"
#include "reports/ReportPrintForms.h"
#include "reports/windows/ReportGrid.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kSourceNotFound = QStringLiteral("Source document not found!");

// Read-only with whole-row single selection and no row numbers: the grids are only for viewing and
// picking.
QTableWidget* readOnlyGrid(QWidget* parent, const QString& name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setWordWrap(false);
    return g;
}

// A button whose menu offers "&Summary" and "&Details".
QPushButton* summaryOrDetails(QWidget* parent, const QString& caption, const QString& name,
                              const std::function<void(bool)>& action) {
    // The action is called with false for "&Summary" and true for "&Details"; the menu is parented
    // to the button.
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    auto* menu = new QMenu(button);
    menu->addAction(QStringLiteral("&Summary"), button, [action] { action(false); });
    menu->addAction(QStringLiteral("&Details"), button, [action] { action(true); });
    button->setMenu(menu);
    return button;
}

} // namespace

TfrmAge::TfrmAge(std::unique_ptr<TdmAge> dm, QWidget* parent)
    : TfrmMdiChild(parent), dm_(std::move(dm)) {
    setWindowTitle(dm_->Title());
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    deAsOf = new TDateEdit(this);
    deAsOf->setObjectName(QStringLiteral("deAsOf"));
    deAsOf->setDate(QDate::currentDate());
    auto* asOf = new QLabel(QStringLiteral("&As of:"), this);
    asOf->setBuddy(deAsOf);
    bbRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    bbRefresh->setObjectName(QStringLiteral("bbRefresh"));
    top->addWidget(asOf);
    top->addWidget(deAsOf);
    top->addWidget(bbRefresh);
    top->addStretch(1);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral("   Summary"), this));
    grdSummary = readOnlyGrid(this, QStringLiteral("grdSummary"));
    layout->addWidget(grdSummary, 1);

    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Details"), this));
    rgPeriod = new QButtonGroup(this);
    // One radio button per bucket, ids 0 through AllBuckets inclusive; the button id is the bucket
    // number, and AllBuckets starts checked.
    for (int b = 0; b <= TdmAge::AllBuckets; ++b) {
        auto* rb = new QRadioButton(TdmAge::BucketLabel(b), this);
        rb->setObjectName(QStringLiteral("rbPeriod%1").arg(b));
        rgPeriod->addButton(rb, b);
        period->addWidget(rb);
    }
    rgPeriod->button(TdmAge::AllBuckets)->setChecked(true);
    period->addStretch(1);
    layout->addLayout(period);

    grdDetails = readOnlyGrid(this, QStringLiteral("grdDetails"));
    // Eight columns, in the order used by the put calls in showDetails.
    grdDetails->setColumnCount(8);
    grdDetails->setHorizontalHeaderLabels(
        {QStringLiteral("Date"), QStringLiteral("Due Date"), dm_->PartyHeading(),
         QStringLiteral("Source"), QStringLiteral("Ref"), QStringLiteral("Total"),
         QStringLiteral("Amount Due"), QStringLiteral("Days")});
    miSourceDocument = new QAction(QStringLiteral("&Source Document"), this);
    miSourceDocument->setObjectName(QStringLiteral("miSourceDocument"));
    grdDetails->addAction(miSourceDocument);
    grdDetails->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(grdDetails, 1);

    TCommandRow command(this);
    bbPreview = summaryOrDetails(this, QStringLiteral("Pre&view"), QStringLiteral("bbPreview"),
                                 [this](bool details) { PreviewClick(details); });
    bbPrint = summaryOrDetails(this, QStringLiteral("&Print"), QStringLiteral("bbPrint"),
                               [this](bool details) { PrintClick(details); });
    bbExportCsv = summaryOrDetails(this, QStringLiteral("Export &CSV"),
                                   QStringLiteral("bbExportCsv"), [this](bool details) {
                                       Guarded([&] {
                                           // The default file name is the window title plus "
                                           // Details.csv" or " Summary.csv".
                                           SaveCsvAs(this,
                                                     windowTitle() + (details
                                                                          ? QStringLiteral(" Details.csv")
                                                                          : QStringLiteral(" Summary.csv")),
                                                     ReportDataToCsv(csvData(details)));
                                       });
                                   });
    for (QWidget* w : {bbPreview, bbPrint, bbExportCsv})
        command.Add(w);
    bbClose = command.AddClose(QStringLiteral("C&lose"), [this] { CloseChild(); });
    layout->addLayout(command.Layout());
    DefaultButton = bbRefresh;

    connect(bbRefresh, &QPushButton::clicked, this, &TfrmAge::RefreshClick);
    // Every change of summary row reloads the details, except while showSummary refills the grid
    // under a signal blocker.
    connect(grdSummary, &QTableWidget::currentCellChanged, this, [this] { showDetails(); });
    connect(rgPeriod, &QButtonGroup::idClicked, this, [this] { showDetails(); });
    connect(miSourceDocument, &QAction::triggered, this, &TfrmAge::SourceDocumentClick);
    connect(grdDetails, &QTableWidget::cellDoubleClicked, this, &TfrmAge::SourceDocumentClick);
}

TfrmAge::~TfrmAge() = default;

void TfrmAge::Connect() {
    dm_->Refresh(deAsOf->date()); // refused without the right: the window does not open
    showSummary();
}

void TfrmAge::RefreshClick() {
    Guarded([this] {
        TDateEdit::CheckTypedDates(this);
        dm_->Refresh(deAsOf->date());
        showSummary();
    });
}

void TfrmAge::showSummary() {
    // Blocks currentCellChanged during the refill, so showDetails runs once at the end instead of
    // once per change.
    const QSignalBlocker block(grdSummary);
    FillReportGrid(grdSummary, dm_->ToReportTable());
    grdSummary->resizeColumnsToContents();
    grdSummary->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The "Total" row first: every open document until a party is chosen.
    grdSummary->setCurrentCell(grdSummary->rowCount() - 1, 0);
    showDetails();
}

int TfrmAge::SelectedParty() const {
    const int row = grdSummary->currentRow();
    const auto& summary = dm_->Summary();
    // Summary rows map by index to dm_->Summary(); no current row, or a row past its entries,
    // gives party 0.
    return row >= 0 && row < summary.size() ? summary[row].PartyId : 0;
}

int TfrmAge::SelectedBucket() const {
    const int b = rgPeriod->checkedId();
    // With no radio button checked, all buckets are used.
    return b < 0 ? int(TdmAge::AllBuckets) : b;
}

void TfrmAge::SelectBucket(int bucket) {
    // An id with no button is ignored, and the details are not reloaded.
    if (QAbstractButton* b = rgPeriod->button(bucket)) {
        b->setChecked(true);
        showDetails();
    }
}

void TfrmAge::showDetails() {
    // Before the first Refresh there is nothing to list.
    if (!dm_->IsLoaded())
        return;
    Guarded([this] {
        // documents_ is kept so SourceDocumentClick can map a grid row back to its document.
        documents_ = dm_->Details(SelectedParty(), SelectedBucket());
        grdDetails->clearContents();
        grdDetails->setRowCount(int(documents_.size()));
        auto put = [this](int r, int c, const QString& text, bool right = false) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
            grdDetails->setItem(r, c, item);
        };
        for (int r = 0; r < documents_.size(); ++r) {
            const TdmAge::TDocument& d = documents_[r];
            put(r, 0, ShortDate(d.Date));
            // An invalid due date shows blank; amounts and days are right-aligned.
            put(r, 1, d.DueDate.isValid() ? ShortDate(d.DueDate) : QString());
            put(r, 2, d.PartyName);
            put(r, 3, d.SourceKindName);
            put(r, 4, d.Ref);
            put(r, 5, FormatAmount(d.Total), true);
            put(r, 6, FormatAmount(d.AmountDue), true);
            put(r, 7, QString::number(d.DayDiff), true);
        }
        grdDetails->resizeColumnsToContents();
        grdDetails->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    });
}

void TfrmAge::SourceDocumentClick() {
    Guarded([this] {
        const int row = grdDetails->currentRow();
        // Nothing is done without a current row or when the row is beyond documents_.
        if (row < 0 || row >= documents_.size())
            return;
        const TdmAge::TDocument& d = documents_[row];
        const QString item = SourceKind::BusinessObjectName(d.SourceKind);
        if (item.isEmpty())
            throw Exception(kSourceNotFound);
        ShowSourceDocument(item, d.Id, kSourceNotFound);
    });
}

TReportTable TfrmAge::printout(bool details) {
    // The checks run in order: data loaded, then a printer. Details use the selected party and
    // bucket; the summary uses the whole table.
    if (!dm_->IsLoaded())
        throw Exception(QStringLiteral("Data not available!"));
    if (!printOutput())
        throw Exception(QStringLiteral("No printer available!"));
    return details ? dm_->DetailsToReportTable(SelectedParty(), SelectedBucket())
                   : dm_->ToReportTable();
}

void TfrmAge::PreviewClick(bool details) {
    Guarded([&] {
        const TReportTable t = printout(details);
        printOutput()->Preview(std::make_shared<report::TReportDocument>(LayOutReportTable(t)));
    });
}

void TfrmAge::PrintClick(bool details) {
    Guarded([&] { printOutput()->Print(LayOutReportTable(printout(details)), true, true); });
}

TReportData TfrmAge::csvData(bool details) {
    if (!dm_->IsLoaded())
        throw Exception(QStringLiteral("Data not available!"));
    return details ? dm_->DetailsToReportData(SelectedParty(), SelectedBucket())
                   : dm_->ToReportData();
}

void TfrmAge::ExportCsv(const QString& fileName, bool details) {
    // Writes straight to the given file name without asking; the menu's Export CSV path goes
    // through SaveCsvAs instead.
    Guarded([&] { WriteCsvFile(fileName, ReportDataToCsv(csvData(details))); });
}

TfrmARAge::TfrmARAge(QWidget* parent) : TfrmAge(std::make_unique<TdmARAge>(), parent) {}

TfrmAPAge::TfrmAPAge(QWidget* parent) : TfrmAge(std::make_unique<TdmAPAge>(), parent) {}

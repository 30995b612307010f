/*
 * Shows open orders. The side combo and an optional as-of date form the filter for
 * TdmOpenOrders::Run. The result is laid out as a TReportTable, along with a map from each table
 * row to a line index. The grid shows that table without its heading rows. LineAt uses the map to
 * go from a grid row back to an order line for Open Order. Preview, Print and CSV export all
 * refuse to run until the data module reports it is loaded.
 */
#include "reports/windows/OpenOrdersWindow.h"

#include "core/Exceptions.h"
#include "framework/DocumentFamily.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "printing/PrintForm.h"
#include "reports/ReportData.h"
#include "reports/ReportPrintForms.h"
#include "reports/windows/ReportGrid.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kSourceNotFound = QStringLiteral("Source document not found!");

} // namespace

TfrmOpenOrders::TfrmOpenOrders(QWidget* parent) : TfrmMdiChild(parent) {
    setWindowTitle(QStringLiteral("Open Orders"));
    auto* layout = new QVBoxLayout(this);

    auto* filter = new QHBoxLayout;
    cbSide = new QComboBox(this);
    cbSide->setObjectName(QStringLiteral("cbSide"));
    cbSide->addItem(QStringLiteral("Sales Orders"), int(TdmOpenOrders::TSide::Sales));
    cbSide->addItem(QStringLiteral("Purchase Orders"), int(TdmOpenOrders::TSide::Purchase));
    cbSide->addItem(QStringLiteral("All"), int(TdmOpenOrders::TSide::Both));
    auto* side = new QLabel(QStringLiteral("&Show:"), this);
    side->setBuddy(cbSide);
    deAsOf = new TDateEdit(this);
    deAsOf->setObjectName(QStringLiteral("deAsOf"));
    // Starts blank, so load leaves the filter's AsOf unset on the first load from Connect.
    deAsOf->SetNull();
    auto* asOf = new QLabel(QStringLiteral("Orders dated up &to:"), this);
    asOf->setBuddy(deAsOf);
    bbRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    bbRefresh->setObjectName(QStringLiteral("bbRefresh"));
    filter->addWidget(side);
    filter->addWidget(cbSide);
    filter->addWidget(asOf);
    filter->addWidget(deAsOf);
    filter->addWidget(new QLabel(QStringLiteral("(blank: every order)"), this));
    filter->addStretch(1);
    filter->addWidget(bbRefresh);
    layout->addLayout(filter);

    grdRows = new QTableWidget(this);
    grdRows->setObjectName(QStringLiteral("grdRows"));
    grdRows->verticalHeader()->hide();
    grdRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRows->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRows->setWordWrap(false);
    miOpenOrder = new QAction(QStringLiteral("&Open Order"), this);
    miOpenOrder->setObjectName(QStringLiteral("miOpenOrder"));
    grdRows->addAction(miOpenOrder);
    grdRows->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(grdRows, 1);

    TCommandRow command(this);
    bbPreview = command.Add(QStringLiteral("Pre&view"), QStringLiteral("bbPreview"),
                            [this] { PreviewClick(); });
    bbPrint =
        command.Add(QStringLiteral("&Print"), QStringLiteral("bbPrint"), [this] { PrintClick(); });
    bbExportCsv = command.Add(QStringLiteral("Export &CSV"), QStringLiteral("bbExportCsv"), [this] {
        Guarded([this] {
            if (!dm_.IsLoaded())
                throw Exception(QStringLiteral("Data not available!"));
            SaveCsvAs(this, QStringLiteral("Open Orders.csv"), ReportDataToCsv(dm_.ToReportData()));
        });
    });
    bbClose = command.AddClose(QStringLiteral("C&lose"), [this] { CloseChild(); });
    layout->addLayout(command.Layout());
    DefaultButton = bbRefresh;

    connect(bbRefresh, &QPushButton::clicked, this, &TfrmOpenOrders::RefreshClick);
    connect(miOpenOrder, &QAction::triggered, this, &TfrmOpenOrders::OpenOrderClick);
    connect(grdRows, &QAbstractItemView::activated, this, &TfrmOpenOrders::OpenOrderClick);
}

void TfrmOpenOrders::Connect() {
    // Not wrapped in Guarded, so any exception from load reaches Connect's caller instead of being
    // shown here.
    load(); // refused without the right
}

void TfrmOpenOrders::load() {
    TdmOpenOrders::TFilter f;
    // The item data holds the TSide value set in the constructor, so the order of the combo items
    // does not matter.
    f.Side = TdmOpenOrders::TSide(cbSide->currentData().toInt());
    const QVariant day = deAsOf->Value();
    if (!day.isNull())
        f.AsOf = day.toDate();
    dm_.Run(f);
    // lineOfRow_ is read by LineAt indexed by table row, heading rows included. A negative entry
    // means the row has no line.
    rows_ = dm_.ToReportTable(&lineOfRow_);
    showRows();
}

void TfrmOpenOrders::RefreshClick() {
    Guarded([this] {
        // Runs before load reads deAsOf->Value(). Anything it throws is handled by Guarded and
        // stops the refresh.
        TDateEdit::CheckTypedDates(this);
        load();
    });
}

void TfrmOpenOrders::showRows() {
    FillReportGrid(grdRows, rows_);
    grdRows->resizeColumnsToContents();
    // Column 3 takes the spare width, so the table must have at least four columns.
    grdRows->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
}

const TdmOpenOrders::TLine* TfrmOpenOrders::LineAt(int row) const {
    // Grid rows start after the heading rows that FillReportGrid moved into the header. For
    // example, with one heading row, grid row 2 reads lineOfRow_[3].
    const int r = row + rows_.HeadingRows;
    // row is tested because currentRow() gives -1 when no row is current.
    if (row < 0 || r >= lineOfRow_.size() || lineOfRow_[r] < 0)
        return nullptr;
    return &dm_.Lines()[lineOfRow_[r]];
}

void TfrmOpenOrders::OpenOrderClick() {
    Guarded([this] {
        const TdmOpenOrders::TLine* line = LineAt(grdRows->currentRow());
        if (!line)
            return; // a side or party row
        // An empty item name means the line's kind has no window to open. It gets the same message
        // that ShowSourceDocument is given for a missing order.
        const QString item = SourceKind::BusinessObjectName(line->SourceKind);
        if (item.isEmpty())
            throw Exception(kSourceNotFound);
        ShowSourceDocument(item, line->OrderId, kSourceNotFound);
    });
}

TReportTable TfrmOpenOrders::printout() {
    if (!dm_.IsLoaded())
        throw Exception(QStringLiteral("Data not available!"));
    // Preview and Print call this inside Guarded and then call printOutput() again. These checks
    // make sure neither reaches that call with unloaded data or with no output.
    if (!printOutput())
        throw Exception(QStringLiteral("No printer available!"));
    return rows_;
}

void TfrmOpenOrders::PreviewClick() {
    Guarded([this] {
        // The preview takes shared ownership of the laid-out document.
        printOutput()->Preview(
            std::make_shared<report::TReportDocument>(LayOutReportTable(printout())));
    });
}

void TfrmOpenOrders::PrintClick() {
    Guarded([this] { printOutput()->Print(LayOutReportTable(printout()), true, true); });
}

// Unlike the button, this writes to the given name without a file dialog. The result is Guarded's,
// which is false when any step threw.
bool TfrmOpenOrders::ExportCsv(const QString& fileName) {
    return Guarded([&] {
        if (!dm_.IsLoaded())
            throw Exception(QStringLiteral("Data not available!"));
        WriteCsvFile(fileName, ReportDataToCsv(dm_.ToReportData()));
    });
}

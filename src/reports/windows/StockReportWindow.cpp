/*
 * Lists the stock report table in a plain grid. Connect loads it as of now when the window opens,
 * and Refresh reloads it for the typed date, or for now when the date is blank. showRows fills the
 * grid through FillReportGrid. rows_ holds the last table loaded and loaded_ records that a load
 * succeeded. Preview, Print and the CSV button all work from rows_ and refuse with "Data not
 * available!" until loaded_ is set.
 */
#include "reports/windows/StockReportWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "printing/PrintForm.h"
#include "reports/ReportPrintForms.h"
#include "reports/StockReportTable.h"
#include "reports/windows/ReportGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

TfrmStockReport::TfrmStockReport(QWidget* parent) : TfrmMdiChild(parent) {
    setWindowTitle(QStringLiteral("Stock Report"));
    auto* layout = new QVBoxLayout(this);

    auto* filter = new QHBoxLayout;
    deAsOf = new TDateEdit(this);
    deAsOf->setObjectName(QStringLiteral("deAsOf"));
    // Starts blank, which RefreshClick reads as a load as of now.
    deAsOf->SetNull();
    auto* asOf = new QLabel(QStringLiteral("&As of:"), this);
    asOf->setBuddy(deAsOf);
    bbRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    bbRefresh->setObjectName(QStringLiteral("bbRefresh"));
    filter->addWidget(asOf);
    filter->addWidget(deAsOf);
    filter->addWidget(new QLabel(QStringLiteral("(blank: now, with the cost layers)"), this));
    filter->addStretch(1);
    filter->addWidget(bbRefresh);
    layout->addLayout(filter);

    grdRows = new QTableWidget(this);
    grdRows->setObjectName(QStringLiteral("grdRows"));
    grdRows->verticalHeader()->hide();
    grdRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRows->setWordWrap(false);
    layout->addWidget(grdRows, 1);

    // The command row's layout goes straight into the window's layout, and its buttons are
    // parented to the window.
    TCommandRow command(this);
    bbPreview = command.Add(QStringLiteral("Pre&view"), QStringLiteral("bbPreview"),
                            [this] { PreviewClick(); });
    bbPrint = command.Add(QStringLiteral("&Print"), QStringLiteral("bbPrint"),
                          [this] { PrintClick(); });
    bbExportCsv = command.Add(QStringLiteral("Export &CSV"), QStringLiteral("bbExportCsv"),
                              [this] { ExportCsvClick(); });
    bbClose = command.AddClose(QStringLiteral("C&lose"), [this] { CloseChild(); });
    layout->addLayout(command.Layout());
    DefaultButton = bbRefresh;

    connect(bbRefresh, &QPushButton::clicked, this, &TfrmStockReport::RefreshClick);
}

// Unlike RefreshClick, this is not wrapped in Guarded, so a refusal propagates out of Connect.
void TfrmStockReport::Connect() {
    rows_ = LoadStockReportTable(); // refused without the right
    loaded_ = true;
    showRows();
}

void TfrmStockReport::RefreshClick() {
    Guarded([this] {
        TDateEdit::CheckTypedDates(this);
        // A null Value() means the field is blank and becomes std::nullopt. rows_ and loaded_
        // change only after the load returns, so a failed load keeps the previous table.
        const QVariant day = deAsOf->Value();
        rows_ =
            LoadStockReportTable(day.isNull() ? std::nullopt : std::optional<QDate>(day.toDate()));
        loaded_ = true;
        showRows();
    });
}

void TfrmStockReport::showRows() {
    FillReportGrid(grdRows, rows_);
    // Columns are first sized to their contents, then column 1 alone stretches to take the
    // remaining width.
    grdRows->resizeColumnsToContents();
    grdRows->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void TfrmStockReport::PreviewClick() {
    Guarded([this] {
        // loaded_, not emptiness, gates the output, so a successful load with no rows still
        // previews, prints and exports.
        if (!loaded_)
            throw Exception(QStringLiteral("Data not available!"));
        if (!printOutput())
            throw Exception(QStringLiteral("No printer available!"));
        printOutput()->Preview(std::make_shared<report::TReportDocument>(LayOutReportTable(rows_)));
    });
}

void TfrmStockReport::PrintClick() {
    Guarded([this] {
        if (!loaded_)
            throw Exception(QStringLiteral("Data not available!"));
        if (!printOutput())
            throw Exception(QStringLiteral("No printer available!"));
        printOutput()->Print(LayOutReportTable(rows_), true, true);
    });
}

void TfrmStockReport::ExportCsvClick() {
    Guarded([this] {
        if (!loaded_)
            throw Exception(QStringLiteral("Data not available!"));
        SaveCsvAs(this, QStringLiteral("Stock Report.csv"), ReportToCsv(rows_));
    });
}

// Does not test loaded_ and writes rows_ as it stands.
bool TfrmStockReport::ExportCsv(const QString& fileName) {
    return Guarded([&] { WriteCsvFile(fileName, ReportToCsv(rows_)); });
}

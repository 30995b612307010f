#pragma once

#include "framework/windows/MdiChild.h"
#include "reports/ReportTable.h"

class QPushButton;
class QTableWidget;
class TDateEdit;

// Item > Stock Report: every inventory item with its quantity on hand, cost
// layers, value and ledger balance, as the command line's stock report lists
// them; as of a date when one is given (without layers). Lists as it opens;
// prints, previews and exports CSV what it shows.
class TfrmStockReport : public TfrmMdiChild {
    Q_OBJECT
public:
    explicit TfrmStockReport(QWidget* parent = nullptr);

    // Needs the View right on items.
    void Connect() override;
    QSize sizeHint() const override { return {760, 560}; }

    void RefreshClick();
    void PreviewClick();
    void PrintClick();
    void ExportCsvClick();
    // Writes the rows shown as CSV; false (after a message) when it cannot.
    bool ExportCsv(const QString& fileName);
    const TReportTable& Rows() const { return rows_; }

    TDateEdit* deAsOf = nullptr; // blank: as things stand now
    QPushButton* bbRefresh = nullptr;
    QTableWidget* grdRows = nullptr;
    QPushButton* bbPreview = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbExportCsv = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void showRows();
    TReportTable rows_;
    bool loaded_ = false;
};

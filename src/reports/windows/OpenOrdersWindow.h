#pragma once

#include "framework/windows/MdiChild.h"
#include "reports/ReportTable.h"
#include "reports/dmOpenOrders.h"

#include <QVector>

class QAction;
class QComboBox;
class QPushButton;
class QTableWidget;
class TDateEdit;

// Report > Open Orders: what customers and vendors still have on order
// (TdmOpenOrders), grouped by side and party. "&Open Order" (pop-up, or a line
// activated: double click, Enter) opens the line's order in its own window, found
// through its family's item name. Lists the sales side as it opens; prints,
// previews and exports CSV what it shows.
class TfrmOpenOrders : public TfrmMdiChild {
    Q_OBJECT
public:
    explicit TfrmOpenOrders(QWidget* parent = nullptr);

    // Needs the View right on the side's orders.
    void Connect() override;
    QSize sizeHint() const override { return {900, 560}; }

    void RefreshClick();
    void OpenOrderClick();
    void PreviewClick();
    void PrintClick();
    // Writes the lines shown as CSV data; false (after a message) when it
    // cannot.
    bool ExportCsv(const QString& fileName);
    const TdmOpenOrders& Data() const { return dm_; }
    // The line of a grid row, or nullptr for a side or party row.
    const TdmOpenOrders::TLine* LineAt(int row) const;

    QComboBox* cbSide = nullptr; // Sales Orders, Purchase Orders, All
    TDateEdit* deAsOf = nullptr; // blank: every order
    QPushButton* bbRefresh = nullptr;
    QTableWidget* grdRows = nullptr;
    QAction* miOpenOrder = nullptr;
    QPushButton* bbPreview = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbExportCsv = nullptr;
    QPushButton* bbClose = nullptr;

private:
    void load();
    void showRows();
    TReportTable printout();

    TdmOpenOrders dm_;
    TReportTable rows_;
    QVector<int> lineOfRow_;
};

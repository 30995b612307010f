#pragma once

#include "framework/windows/MdiChild.h"

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TPrintCommands;
class TDataSetModel;
class TDataSource;
class TDBGrid;
class TDateEdit;
class TdmTaxableJournal;

// The taxable journal window: the tax records of one tax item and side in a
// date range (TdmTaxableJournal) with their totals. "Source Document" (pop-up
// or double click) shows the document a record belongs to.
class TfrmTaxableJournal : public TfrmMdiChild {
    Q_OBJECT
public:
    explicit TfrmTaxableJournal(QWidget* parent = nullptr);
    ~TfrmTaxableJournal() override;

    // Needs the View right on "TaxableJournal"; From and To today, "Tax:" the
    // first tax item. Nothing is listed until "&Refresh".
    void Connect() override;
    QSize sizeHint() const override { return {900, 560}; }

    void RefreshClick();
    void SourceDocumentClick();
    void ExportCsvClick();

    TdmTaxableJournal* Data() const { return dm_.get(); }

    TDateEdit* deFrom = nullptr;
    TDateEdit* deTo = nullptr;
    QComboBox* cbType = nullptr;
    QComboBox* cbTax = nullptr;
    QPushButton* bbRefresh = nullptr;
    TDBGrid* grdTaxable = nullptr;
    TDataSetModel* grdTaxableModel = nullptr;
    QAction* miSourceDocument = nullptr;
    QLabel* lbTaxableTotal = nullptr;
    QLabel* lbTaxTotal = nullptr;
    // "&Print" and the "O&thers ..." menu print through the default template
    // of the taxable-journal report kind; before the first "&Refresh": "Data
    // not available!".
    QPushButton* bbPrint = nullptr;
    QToolButton* tbOthers = nullptr;
    QPushButton* bbExportCsv = nullptr;
    QPushButton* bbClose = nullptr;
    TDataSource* dsTaxable = nullptr;

private:
    std::unique_ptr<TdmTaxableJournal> dm_;
    TPrintCommands* print_ = nullptr;
};

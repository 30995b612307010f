#pragma once

#include "framework/windows/MdiChild.h"
#include "reports/dmAge.h"

#include <memory>

class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TDateEdit;

// The aging of receivables (TfrmARAge) or payables (TfrmAPAge) as of a date:
// the summary of every party's open documents in four age buckets with the
// "Total" row, and below it the open documents of the party and bucket
// chosen. Choosing the "Total" row lists every party's documents. "&Source
// Document" (pop-up or double click on a document) shows the document.
// "Pre&view", "&Print" and "Export &CSV" each offer the summary and the
// details shown.
class TfrmAge : public TfrmMdiChild {
    Q_OBJECT
public:
    ~TfrmAge() override;

    // Needs the View right on the aging; computes as of today at once.
    void Connect() override;
    QSize sizeHint() const override { return {860, 640}; }

    void RefreshClick();
    // The party of the summary row chosen (0 for the "Total" row) and the
    // bucket of the radio buttons (TdmAge::AllBuckets for "All").
    int SelectedParty() const;
    int SelectedBucket() const;
    void SelectBucket(int bucket);
    void SourceDocumentClick();
    void PreviewClick(bool details);
    void PrintClick(bool details);
    // Writes the summary or the details as data (as quillon-cli report
    // --format csv writes them).
    void ExportCsv(const QString& fileName, bool details);

    TdmAge* Data() const { return dm_.get(); }
    const QVector<TdmAge::TDocument>& Documents() const { return documents_; }

    TDateEdit* deAsOf = nullptr;
    QPushButton* bbRefresh = nullptr;
    QTableWidget* grdSummary = nullptr;
    QButtonGroup* rgPeriod = nullptr;
    QTableWidget* grdDetails = nullptr;
    QAction* miSourceDocument = nullptr;
    QPushButton* bbPreview = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbExportCsv = nullptr;
    QPushButton* bbClose = nullptr;

protected:
    TfrmAge(std::unique_ptr<TdmAge> dm, QWidget* parent);

private:
    void showSummary();
    void showDetails();
    TReportTable printout(bool details);
    TReportData csvData(bool details);

    std::unique_ptr<TdmAge> dm_;
    QVector<TdmAge::TDocument> documents_;
};

class TfrmARAge : public TfrmAge {
    Q_OBJECT
public:
    explicit TfrmARAge(QWidget* parent = nullptr);
};

class TfrmAPAge : public TfrmAge {
    Q_OBJECT
public:
    explicit TfrmAPAge(QWidget* parent = nullptr);
};

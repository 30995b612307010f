#pragma once

#include "printing/ReportDocument.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

// The print preview: one page at a time, with page navigation, zoom,
// "Print" (through the print dialog) and "Save as PDF".
class TfrmPreview : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPreview(std::shared_ptr<const report::TReportDocument> document,
                         QWidget* parent = nullptr);
    QSize sizeHint() const override { return {860, 960}; }

    int Page() const { return page_; }
    const report::TReportDocument& Document() const { return *document_; }
    // Shows another document, staying on the same page where it has one.
    void SetDocument(std::shared_ptr<const report::TReportDocument> document);
    void ShowPage(int page);
    void PrintClick();
    void SaveAsPdfClick();

    QToolButton* tbFirst = nullptr;
    QToolButton* tbPrior = nullptr;
    QToolButton* tbNext = nullptr;
    QToolButton* tbLast = nullptr;
    QLabel* lbPage = nullptr;
    QComboBox* cbZoom = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbSavePdf = nullptr;
    QPushButton* bbClose = nullptr;
    QScrollArea* scroll = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    double dpi() const;

    std::shared_ptr<const report::TReportDocument> document_;
    QLabel* view_ = nullptr;
    int page_ = 0;
};

#pragma once

#include "framework/windows/MdiChild.h"

#include <memory>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QTableWidget;
class TDateEdit;
class TdmStatement;
struct TReportTable;
namespace report {
class TReportDocument;
}

// The base of the statement windows: a filter panel that each statement
// fills with its dates and presets, "Co&mpute", the rows of the statement in
// a grid (indented by level, bold and underlined as computed), "Export CSV"
// and "&Close".
class TfrmStatement : public TfrmMdiChild {
    Q_OBJECT
public:
    ~TfrmStatement() override;

    // Needs the View right on the statement's access item.
    void Connect() override;
    QSize sizeHint() const override { return {760, 620}; }

    void ComputeClick();
    void ExportCsvClick();
    // The rows shown, laid out for printing, to the preview or (after the
    // print dialog) the printer; none shown: "Data not available!".
    void PreviewClick();
    void PrintClick();
    // Writes the rows shown as CSV; false (after a message) when it cannot.
    bool ExportCsv(const QString& fileName);

    TdmStatement* Data() const { return dm_.get(); }

    QWidget* pnlFilter = nullptr;
    QTableWidget* grdRows = nullptr;
    QPushButton* bbCompute = nullptr;
    QPushButton* bbPreview = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbExportCsv = nullptr;
    QPushButton* bbClose = nullptr;

protected:
    TfrmStatement(const QString& caption, const QString& accessItem,
                  std::unique_ptr<TdmStatement> dm, QWidget* parent);
    // Runs the statement for the dates the filter panel shows.
    virtual void compute() = 0;
    // A label and a control side by side in the filter panel.
    void addFilter(const QString& label, QWidget* control);
    void addFilterSpacing();
    // The rows shown as a printed document.
    std::shared_ptr<const report::TReportDocument> printout() const;
    void showRows(const TReportTable& rows);
    // The amount columns keep their width; the names take the rest of the
    // grid's width, whenever the grid changes size (also maximised).
    bool eventFilter(QObject* watched, QEvent* event) override;
    void layOutColumns();

    // An "As Of:" preset list and its date: choosing a preset sets the date,
    // editing the date selects "Custom".
    struct TAsOf {
        QComboBox* preset = nullptr;
        TDateEdit* date = nullptr;
    };
    TAsOf makeAsOf(QWidget* parent, const QString& name);

private:
    QHBoxLayout* filter_ = nullptr;
    QString accessItem_;
    std::unique_ptr<TdmStatement> dm_;
};

class TfrmTB : public TfrmStatement {
    Q_OBJECT
public:
    explicit TfrmTB(QWidget* parent = nullptr);
    TAsOf AsOf;

protected:
    void compute() override;
};

class TfrmPL : public TfrmStatement {
    Q_OBJECT
public:
    explicit TfrmPL(QWidget* parent = nullptr);
    QComboBox* cbFirstColumn = nullptr;
    TDateEdit* deFrom = nullptr;
    TDateEdit* deTo = nullptr;
    QComboBox* cbSecondColumn = nullptr;

protected:
    void compute() override;
};

class TfrmBS : public TfrmStatement {
    Q_OBJECT
public:
    explicit TfrmBS(QWidget* parent = nullptr);
    TAsOf AsOf;
    QComboBox* cbSecondColumn = nullptr;
    TDateEdit* deSecondAsOf = nullptr;

protected:
    void compute() override;
};

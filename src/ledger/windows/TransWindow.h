#pragma once

#include "framework/windows/MdiChild.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;
class TDataSetModel;
class TDataSource;
class TDBGrid;
class TDateEdit;
class TdmTrans;
class TPrintCommands;

// The transaction log: the ledger transactions of a date range in their
// current, previous and deleted versions (TdmTrans), with the lines of the
// selected version below. "Source Document" (pop-up or double click) shows
// the document a current transaction belongs to.
class TfrmTrans : public TfrmMdiChild {
    Q_OBJECT
public:
    explicit TfrmTrans(QWidget* parent = nullptr);
    ~TfrmTrans() override;

    // Needs the View right on "Trans"; opens on "Today".
    void Connect() override;
    QSize sizeHint() const override { return {1000, 560}; }

    void RefreshClick();
    // Saved documents post: the log reads its dates again.
    void ItemsChanged(const QStringList& items, int commit) override;
    void SourceDocumentClick();
    void PrintClick();
    void PrintPreviewClick();
    void SelectReportFormClick();

    TdmTrans* Data() const { return dm_.get(); }

    QComboBox* cbDates = nullptr;
    TDateEdit* deFrom = nullptr;
    TDateEdit* deTo = nullptr;
    QCheckBox* cbShowCurrentOnly = nullptr;
    QPushButton* bbRefresh = nullptr;
    TDBGrid* grdTrans = nullptr;
    TDataSetModel* grdTransModel = nullptr;
    TDBGrid* grdTransLine = nullptr;
    TDataSetModel* grdTransLineModel = nullptr;
    QAction* miSourceDocument = nullptr;
    QPushButton* bbPrint = nullptr;
    QToolButton* tbOthers = nullptr;
    QPushButton* bbClose = nullptr;
    TDataSource* dsTrans = nullptr;
    TDataSource* dsTransLine = nullptr;

protected:
    void keyPressEvent(class QKeyEvent* event) override;

private:
    void showDates();
    void presetChosen(int index);

    std::unique_ptr<TdmTrans> dm_;
    TPrintCommands* print_ = nullptr;
};

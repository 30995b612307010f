#pragma once

#include "framework/windows/MdiChild.h"

#include <memory>

class QAction;
class QLineEdit;
class QPushButton;
class TDataSetModel;
class TDataSource;
class TDBGrid;
class TdmReconcile;
class TLookupComboBox;

// "Reconciliation": a bank account's uncleared lines ticked against the
// statement's ending balance (TdmReconcile). Space ticks or unticks the
// current line from any column; "&OK" clears the ticked lines and closes.
class TfrmReconcile : public TfrmMdiChild {
    Q_OBJECT
public:
    explicit TfrmReconcile(QWidget* parent = nullptr);
    ~TfrmReconcile() override;

    void Connect() override;
    QSize sizeHint() const override { return {760, 560}; }

    TdmReconcile* Data() const { return dm_.get(); }
    void OkClick();
    void RefreshClick();
    void SourceDocumentClick();
    void ToggleCurrent();

    TLookupComboBox* cbBankAcctId = nullptr;
    QLineEdit* edOpeningBal = nullptr;
    QLineEdit* edEndingBal = nullptr;
    TDBGrid* grdLine = nullptr;
    TDataSetModel* grdLineModel = nullptr;
    QLineEdit* edAmountCleared = nullptr;
    QLineEdit* edDifference = nullptr;
    QPushButton* bbSelectAll = nullptr;
    QPushButton* bbUnselectAll = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbRefresh = nullptr;
    QAction* miSourceDocument = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<TdmReconcile> dm_;
    TDataSource* dsTable = nullptr;
    TDataSource* dsLine = nullptr;
};

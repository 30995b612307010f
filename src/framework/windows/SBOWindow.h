#pragma once

#include "framework/DataSet.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/MdiChild.h"

#include <functional>

class QPushButton;
class TBusinessObject;

// The window of a record of which the data file holds exactly one (Id 1):
// it acquires the business object named like the window, loads record 1,
// and saves with "&Ok" (Save, then Reload) or drops the changes with
// "C&ancel" (Reload). Concrete windows bind their controls to dsBOTable as
// record windows do.
class TfrmSBO : public TfrmMdiChild {
    Q_OBJECT
public:
    explicit TfrmSBO(QWidget* parent = nullptr);
    ~TfrmSBO() override;

    void Connect() override;
    virtual void BindDataSources();
    virtual void RefreshDisplay();
    virtual void UpdateDisplay() {}
    virtual void FieldChanged(const Field& field) { Q_UNUSED(field) }

    bool SaveClick();
    bool CancelClick();
    // A save elsewhere changed the record: read again unless it is edited.
    void ItemsChanged(const QStringList& items, int commit) override;

    TBusinessObject* BusinessObject = nullptr;
    QWidget* FirstControl = nullptr;
    bool Connected = false;

    QWidget* pnlData = nullptr;
    QWidget* pnlCommand = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbClose = nullptr;
    TDataSource* dsBOTable = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void save();
    void focusFirstControl(bool always);
    void release();

    std::function<void(TBusinessObject&)> previousOnRefresh_;
    bool shown_ = false;
};

#pragma once

#include "framework/DataSet.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/MdiChild.h"

#include <functional>

class QHBoxLayout;
class QPushButton;
class TBusinessObject;

// What the record window (TfrmBO) and the single-record window (TfrmSBO)
// share: the data panel over the command row with "&Ok", the cancel button
// and "&Close"; the business object named like the window, acquired when the
// window connects and released when it goes; dsBOTable over its buffer,
// telling FieldChanged of every field written while it holds a record; and
// after every load UpdateDisplay and the focus on the first control.
//
// A concrete window builds its controls into pnlData in its constructor and
// binds them to dsBOTable by field name (Bind* of DataControls.h).
class TfrmRecord : public TfrmMdiChild {
    Q_OBJECT
public:
    ~TfrmRecord() override;

    // Points the data sources at the business object's buffers.
    virtual void BindDataSources();
    // After every load: UpdateDisplay, then the first control gets the
    // focus (when the focus is in this window).
    virtual void RefreshDisplay();
    virtual void UpdateDisplay() {}
    // A field of the buffer was written while it holds a record.
    virtual void FieldChanged(const Field& field) { Q_UNUSED(field) }
    // Ok and Cancel; a failure is shown. They return whether they ran to the
    // end.
    virtual bool SaveClick() = 0;
    virtual bool CancelClick() = 0;

    TBusinessObject* BusinessObject = nullptr;
    QWidget* FirstControl = nullptr; // default: the first control of pnlData
    bool Connected = false;

    QWidget* pnlData = nullptr;
    QWidget* pnlCommand = nullptr;
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbClose = nullptr;
    TDataSource* dsBOTable = nullptr;

protected:
    TfrmRecord(const QString& title, QWidget* parent);
    // Ends the command row (after what the window put into it first, such as
    // record navigators) with "&Ok", the cancel button and "&Close".
    void AddCommandButtons(const QString& cancelCaption);
    QHBoxLayout* CommandRow = nullptr;

    // The business object named like the window (TRepository::NotFound when
    // there is none, or it is not a business object).
    void AcquireBusinessObject();
    // From now on the window shows the object's item and redraws after every
    // load of the business object.
    void FollowBusinessObject();
    // Disconnects: undoes both and releases the business object; dsBOTable
    // lets go of it.
    void ReleaseBusinessObject();
    // With unsaved changes, asks whether to save them before closing.
    // Returns false when the user chose to stay.
    bool ConfirmClose(const std::function<void()>& save, const std::function<void()>& revert);

    void FocusFirstControl(bool always);
    void showEvent(QShowEvent* event) override;

private:
    std::function<void(TBusinessObject&)> previousOnRefresh_;
    bool shown_ = false;
};

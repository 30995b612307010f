#pragma once

#include "framework/windows/RecordWindow.h"

// The window of a record of which the data file holds exactly one (Id 1):
// it acquires the business object named like the window, loads record 1,
// and saves with "&Ok" (Save, then Reload) or drops the changes with
// "C&ancel" (Reload). Concrete windows bind their controls to dsBOTable as
// record windows do.
class TfrmSBO : public TfrmRecord {
    Q_OBJECT
public:
    explicit TfrmSBO(QWidget* parent = nullptr);

    void Connect() override;

    bool SaveClick() override;
    bool CancelClick() override;
    // A save elsewhere changed the record: read again unless it is edited.
    void ItemsChanged(const QStringList& items, int commit) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void save();
};

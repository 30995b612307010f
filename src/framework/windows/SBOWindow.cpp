#include "framework/windows/SBOWindow.h"

#include "core/dmApp.h"
#include "framework/BusinessObject.h"
#include "framework/windows/WindowRoutines.h"

#include <QCloseEvent>
#include <QPushButton>

TfrmSBO::TfrmSBO(QWidget* parent)
    : TfrmRecord(QStringLiteral("Singleton Business Object"), parent) {
    AddCommandButtons(QStringLiteral("C&ancel"));
}

void TfrmSBO::Connect() {
    PlaceAfterInTabOrder(pnlData, pnlCommand);
    try {
        AcquireBusinessObject();
        BusinessObject->Load(1);
        BindDataSources();
        FollowBusinessObject();
        RefreshDisplay();
        bbSave->setEnabled(dmApp->HasRight(objectName(), 3));
        Connected = true;
    } catch (...) {
        ReleaseBusinessObject();
        throw;
    }
}

void TfrmSBO::save() {
    if (!Connected)
        return;
    // IsModified first writes input typed into a control that still has the
    // focus (Alt+O does not move it); an unchanged record is not written.
    if (!BusinessObject->IsModified())
        return;
    BusinessObject->Save(true);
    BusinessObject->Reload();
}

bool TfrmSBO::SaveClick() {
    return Guarded([this] { save(); });
}

void TfrmSBO::ItemsChanged(const QStringList&, int) {
    Guarded([this] {
        if (Connected && !BusinessObject->Table.Editing() && !BusinessObject->HasUnsavedChanges())
            BusinessObject->Reload();
    });
}

bool TfrmSBO::CancelClick() {
    return Guarded([this] {
        if (Connected)
            BusinessObject->Reload();
    });
}

void TfrmSBO::closeEvent(QCloseEvent* event) {
    if (Connected && !ConfirmClose([this] { save(); }, [this] { BusinessObject->Reload(); })) {
        event->ignore();
        return;
    }
    TfrmMdiChild::closeEvent(event);
    event->accept();
}

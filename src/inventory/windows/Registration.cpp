#include "inventory/windows/Registration.h"

#include "framework/windows/WindowRepository.h"
#include "inventory/windows/ItemAcctWindow.h"

void RegisterInventoryWindows(TWindowContext& windows) {
    windows.RecordWindows.Register(QStringLiteral("ItemAcct"), [] { return new TfrmItemAcct; });
    windows.ListWindows.Register(QStringLiteral("ItemAcct"), [] { return new TfrmItemAcctList; });
}

/*
 * Registers TfrmProtect as the single-record window "Protect", with a new window from each factory
 * call.
 */
#include "periodend/windows/Registration.h"

#include "framework/windows/WindowRepository.h"
#include "periodend/windows/ProtectWindow.h"

void RegisterPeriodEndWindows(TWindowContext& windows) {
    windows.SingleRecordWindows.Register(QStringLiteral("Protect"), [] { return new TfrmProtect; });
}

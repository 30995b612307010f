#include "admin/windows/Registration.h"

#include "admin/windows/EmployeeWindow.h"
#include "admin/windows/PaymentMethodWindow.h"
#include "framework/windows/WindowRepository.h"

void RegisterAdminWindows(TWindowContext& windows) {
    windows.RecordWindows.Register(QStringLiteral("Employee"), [] { return new TfrmEmployee; });
    windows.ListWindows.Register(QStringLiteral("Employee"), [] { return new TfrmEmployeeList; });
    windows.RecordWindows.Register(QStringLiteral("PaymentMethod"),
                                   [] { return new TfrmPaymentMethod; });
    windows.ListWindows.Register(QStringLiteral("PaymentMethod"),
                                 [] { return new TfrmPaymentMethodList; });
}

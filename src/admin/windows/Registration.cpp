/*
 * Registers the administration windows with the window repository, each under an item name in one
 * of three registries: record windows, list windows and single-record windows. A registration
 * stores a factory rather than a window, so no window is created until that factory is called.
 */
#include "admin/windows/Registration.h"

#include "admin/windows/CompanyWindow.h"
#include "admin/windows/DocRefWindow.h"
#include "admin/windows/EmployeeWindow.h"
#include "admin/windows/PaymentMethodWindow.h"
#include "admin/windows/PreferenceWindow.h"
#include "admin/windows/UserGroupWindow.h"
#include "admin/windows/UserWindow.h"
#include "framework/windows/WindowRepository.h"

namespace {

// Builds a factory that creates a new T, with no parent, each time it is called.
template <class T> TWindowRepository::Factory make() {
    return [] { return new T; };
}

} // namespace

void RegisterAdminWindows(TWindowContext& windows) {
    windows.RecordWindows.Register(QStringLiteral("Employee"), make<TfrmEmployee>());
    windows.ListWindows.Register(QStringLiteral("Employee"), make<TfrmEmployeeList>());
    windows.RecordWindows.Register(QStringLiteral("PaymentMethod"), make<TfrmPaymentMethod>());
    windows.ListWindows.Register(QStringLiteral("PaymentMethod"), make<TfrmPaymentMethodList>());
    windows.RecordWindows.Register(QStringLiteral("User"), make<TfrmUser>());
    windows.ListWindows.Register(QStringLiteral("User"), make<TfrmUserList>());
    windows.RecordWindows.Register(QStringLiteral("UserGroup"), make<TfrmUserGroup>());
    windows.ListWindows.Register(QStringLiteral("UserGroup"), make<TfrmUserGroupList>());
    windows.SingleRecordWindows.Register(QStringLiteral("Company"), make<TfrmCompany>());
    windows.SingleRecordWindows.Register(QStringLiteral("Preference"), make<TfrmPreference>());
    windows.SingleRecordWindows.Register(QStringLiteral("DocRef"), make<TfrmDocRef>());
}

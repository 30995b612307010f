#pragma once

struct TWindowContext;

// Registers the administration windows by item name: the record and list
// windows of "Employee", "PaymentMethod", "User" and "UserGroup", and the
// single-record windows "Company", "Preference" and "DocRef".
void RegisterAdminWindows(TWindowContext& windows);

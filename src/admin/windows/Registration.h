#pragma once

struct TWindowContext;

// Registers the administration windows by item name: the "Employee" and
// "PaymentMethod" record and list windows.
void RegisterAdminWindows(TWindowContext& windows);

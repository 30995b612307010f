/*
 * Registers a record-window factory and a list-window factory under each of five keys: ItemAcct,
 * InvAdj, Build, SalesPriceGroup and SalesPrice. Each key is entered in both repositories, so one
 * key names a matching pair of windows. Each lambda builds a fresh window with no parent whenever
 * the repository calls it.
 */
#include "inventory/windows/Registration.h"

#include "framework/windows/WindowRepository.h"
#include "inventory/windows/ItemAcctWindow.h"
#include "inventory/windows/StockDocWindows.h"

// Registering a key in RecordWindows without also registering it in ListWindows would leave that
// document with only one of its two windows.
void RegisterInventoryWindows(TWindowContext& windows) {
    windows.RecordWindows.Register(QStringLiteral("ItemAcct"), [] { return new TfrmItemAcct; });
    windows.ListWindows.Register(QStringLiteral("ItemAcct"), [] { return new TfrmItemAcctList; });
    windows.RecordWindows.Register(QStringLiteral("InvAdj"), [] { return new TfrmInvAdj; });
    windows.ListWindows.Register(QStringLiteral("InvAdj"), [] { return new TfrmInvAdjList; });
    windows.RecordWindows.Register(QStringLiteral("Build"), [] { return new TfrmBuild; });
    windows.ListWindows.Register(QStringLiteral("Build"), [] { return new TfrmBuildList; });
    windows.RecordWindows.Register(QStringLiteral("SalesPriceGroup"),
                                   [] { return new TfrmSalesPriceGroup; });
    windows.ListWindows.Register(QStringLiteral("SalesPriceGroup"),
                                 [] { return new TfrmSalesPriceGroupList; });
    windows.RecordWindows.Register(QStringLiteral("SalesPrice"), [] { return new TfrmSalesPrice; });
    windows.ListWindows.Register(QStringLiteral("SalesPrice"),
                                 [] { return new TfrmSalesPriceList; });
}

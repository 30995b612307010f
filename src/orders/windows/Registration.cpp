/*
 * Binds each order item name to a factory for its record window and one for its list window. The
 * names passed to CreateNote and ShowRecordWindow, such as "DeliveryOrder" and "GRN", are resolved
 * here.
 */
#include "orders/windows/Registration.h"

#include "framework/windows/WindowRepository.h"
#include "orders/windows/NoteWindows.h"
#include "orders/windows/OrderWindows.h"

void RegisterOrderWindows(TWindowContext& windows) {
    // Each factory returns a new window with no parent on every call.
    windows.RecordWindows.Register(QStringLiteral("Quote"), [] { return new TfrmQuote; });
    windows.ListWindows.Register(QStringLiteral("Quote"), [] { return new TfrmQuoteList; });
    windows.RecordWindows.Register(QStringLiteral("SalesOrder"), [] { return new TfrmSalesOrder; });
    windows.ListWindows.Register(QStringLiteral("SalesOrder"),
                                 [] { return new TfrmSalesOrderList; });
    // The note windows come from NoteWindows; "DeliveryOrder" is the item that the sales order's
    // CreateNote opens.
    windows.RecordWindows.Register(QStringLiteral("DeliveryOrder"),
                                   [] { return new TfrmDeliveryOrder; });
    windows.ListWindows.Register(QStringLiteral("DeliveryOrder"),
                                 [] { return new TfrmDeliveryOrderList; });
    windows.RecordWindows.Register(QStringLiteral("PurcOrder"), [] { return new TfrmPurcOrder; });
    windows.ListWindows.Register(QStringLiteral("PurcOrder"), [] { return new TfrmPurcOrderList; });
    // "GRN" is the item that the purchase order's CreateNote opens.
    windows.RecordWindows.Register(QStringLiteral("GRN"), [] { return new TfrmGRN; });
    windows.ListWindows.Register(QStringLiteral("GRN"), [] { return new TfrmGRNList; });
}

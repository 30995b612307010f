/*
 * Fills the two window registries with factories keyed by item name. RecordWindows gets the window
 * that edits one record, and ListWindows gets the window that lists those records. Every name
 * registered here, from "Terms" to "CashDisburse", gets one of each. Each factory is a captureless
 * lambda that builds a new window with no parent each time it is called, so no window exists until
 * one is asked for by name. Only the "CashSales" record window depends on anything but the name.
 */
#include "invoicing/windows/Registration.h"

#include "framework/windows/WindowRepository.h"
#include "invoicing/PosDevices.h"
#include "invoicing/windows/CashDocWindow.h"
#include "invoicing/windows/CashTradeWindow.h"
#include "invoicing/windows/MemoWindow.h"
#include "invoicing/windows/PartyAcctWindow.h"
#include "invoicing/windows/PosWindow.h"
#include "invoicing/windows/TermsListWindow.h"
#include "invoicing/windows/TermsWindow.h"
#include "invoicing/windows/TradeInvWindow.h"

// A record window and its list share one key in the two registries. For example, "Terms" gives
// TfrmTerms for a record and TfrmTermsList for the list.
void RegisterInvoicingWindows(TWindowContext& windows) {
    windows.RecordWindows.Register(QStringLiteral("Terms"), [] { return new TfrmTerms; });
    windows.ListWindows.Register(QStringLiteral("Terms"), [] { return new TfrmTermsList; });
    windows.RecordWindows.Register(QStringLiteral("CustAcct"), [] { return new TfrmCustAcct; });
    windows.ListWindows.Register(QStringLiteral("CustAcct"), [] { return new TfrmCustAcctList; });
    windows.RecordWindows.Register(QStringLiteral("VendAcct"), [] { return new TfrmVendAcct; });
    windows.ListWindows.Register(QStringLiteral("VendAcct"), [] { return new TfrmVendAcctList; });
    // Sales and purchase invoices use two different subclasses of TfrmTradeInv, and their lists
    // use two separate list classes.
    windows.RecordWindows.Register(QStringLiteral("SalesInv"), [] { return new TfrmSalesInv; });
    windows.ListWindows.Register(QStringLiteral("SalesInv"), [] { return new TfrmSalesInvList; });
    windows.RecordWindows.Register(QStringLiteral("PurcInv"), [] { return new TfrmPurcInv; });
    windows.ListWindows.Register(QStringLiteral("PurcInv"), [] { return new TfrmPurcInvList; });
    windows.RecordWindows.Register(QStringLiteral("CreditMemo"), [] { return new TfrmCreditMemo; });
    windows.ListWindows.Register(QStringLiteral("CreditMemo"),
                                 [] { return new TfrmCreditMemoList; });
    windows.RecordWindows.Register(QStringLiteral("DebitMemo"), [] { return new TfrmDebitMemo; });
    windows.ListWindows.Register(QStringLiteral("DebitMemo"), [] { return new TfrmDebitMemoList; });
    // A till's workstation sells through the point-of-sale face (read once).
    if (TPosSettings::Read().PointOfSale)
        windows.RecordWindows.Register(QStringLiteral("CashSales"), [] { return new TfrmPOS; });
    else
        windows.RecordWindows.Register(QStringLiteral("CashSales"),
                                       [] { return new TfrmCashSales; });
    // The cash sales list is the same whichever record window the setting chose above.
    windows.ListWindows.Register(QStringLiteral("CashSales"), [] { return new TfrmCashSalesList; });
    windows.RecordWindows.Register(QStringLiteral("CashPurc"), [] { return new TfrmCashPurc; });
    windows.ListWindows.Register(QStringLiteral("CashPurc"), [] { return new TfrmCashPurcList; });
    windows.RecordWindows.Register(QStringLiteral("CashReceipt"),
                                   [] { return new TfrmCashReceipt; });
    windows.ListWindows.Register(QStringLiteral("CashReceipt"),
                                 [] { return new TfrmCashReceiptList; });
    windows.RecordWindows.Register(QStringLiteral("CashDisburse"),
                                   [] { return new TfrmCashDisburse; });
    windows.ListWindows.Register(QStringLiteral("CashDisburse"),
                                 [] { return new TfrmCashDisburseList; });
}

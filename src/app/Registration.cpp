#include "app/Registration.h"

#include "admin/Registration.h"
#include "admin/windows/Registration.h"
#include "framework/Repository.h"
#include "framework/windows/WindowRepository.h"
#include "inventory/Registration.h"
#include "inventory/windows/Registration.h"
#include "inventory/InventoryPrintForms.h"
#include "invoicing/InvoicePrintForms.h"
#include "invoicing/Registration.h"
#include "invoicing/windows/Registration.h"
#include "ledger/LedgerPrintForms.h"
#include "ledger/Registration.h"
#include "ledger/windows/Registration.h"
#include "mail/windows/SendMailDialog.h"
#include "orders/OrderPrintForms.h"
#include "orders/Registration.h"
#include "orders/windows/Registration.h"
#include "periodend/Registration.h"
#include "periodend/windows/Registration.h"
#include "recurring/Registration.h"
#include "recurring/windows/Registration.h"
#include "reports/ReportPrintForms.h"
#include "reports/windows/Registration.h"

void RegisterClasses(TdmContext& context, TWindowContext& windows) {
    // Each subsystem registers its business objects and lists, then its
    // windows, in dependency order. Subsystems without windows yet are not
    // listed; their commands report that they are not implemented.
    RegisterLedger(context);
    RegisterLedgerWindows(windows);
    RegisterReportWindows(windows);
    RegisterPeriodEnd(context);
    RegisterPeriodEndWindows(windows);
    RegisterInventory(context);
    RegisterInventoryWindows(windows);
    RegisterInvoicing(context);
    RegisterInvoicingWindows(windows);
    RegisterOrderFamilies(&context);
    RegisterOrderWindows(windows);
    RegisterRecurring(context);
    RegisterRecurringWindows(windows);
    RegisterAdmin(context);
    RegisterAdminWindows(windows);
    // Each subsystem's print forms, by the item name of what they print.
    RegisterLedgerPrintForms(context);
    RegisterReportPrintForms(context);
    RegisterInvoicingPrintForms(context);
    RegisterInventoryPrintForms(context);
    RegisterOrderPrintForms(context);
    // "Send by E-mail..." on every document window.
    RegisterMailWindows();
}

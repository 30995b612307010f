/*
 * Holds the data that the main window builds its menus and tool bars from: a list of top menus
 * with their tool-bar tab captions, and a list of command rows in menu order. Two helpers fill
 * each TCommandDef, and a final pass in build() sets the fields they take no parameter for. Both
 * tables are function-local statics. They are built on first use, and the references returned stay
 * valid for the program's life, so callers may keep pointers to rows.
 */
#include "app/CommandTable.h"

namespace {

using T = TCommandTarget;
using A = TCommandAvailability;

// Menu captions. A row's Menu must equal one of these exactly, ampersand included, because the
// main window looks menus up by this text.
const QString File = QStringLiteral("&File");
const QString Sales = QStringLiteral("&Sales");
const QString Purchase = QStringLiteral("&Purchase");
const QString Cash = QStringLiteral("&Cash");
const QString Item = QStringLiteral("&Item");
const QString GL = QStringLiteral("&GL");
const QString Report = QStringLiteral("&Report");
const QString Admin = QStringLiteral("&Admin");
const QString Window = QStringLiteral("&Window");
const QString Help = QStringLiteral("&Help");

// A row opening a window or running a procedure, with its tool button.
TCommandDef Cmd(const QString& menu, const QString& caption, const QString& item, int right,
                T target, const QString& targetName, const QString& toolCaption,
                const QString& hint, const QString& icon, bool separatorBefore = false) {
    // Availability keeps its SignedIn default, and Checkable and RightsItem keep theirs. MenuCmd
    // and build() change them afterwards.
    TCommandDef d;
    d.Menu = menu;
    d.Caption = caption;
    d.Item = item;
    d.Right = right;
    d.Target = target;
    d.TargetName = targetName;
    d.ToolCaption = toolCaption;
    d.Hint = hint;
    d.Icon = icon;
    d.SeparatorBefore = separatorBefore;
    return d;
}

// A menu-only row.
TCommandDef MenuCmd(const QString& menu, const QString& caption, const QString& item, int right,
                    T target, const QString& targetName, const QString& icon,
                    bool separatorBefore = false, A availability = A::SignedIn) {
    // A menu-only row is a Cmd row with an empty tool caption and hint. The empty ToolCaption is
    // what keeps it off the tool bars.
    TCommandDef d =
        Cmd(menu, caption, item, right, target, targetName, {}, {}, icon, separatorBefore);
    // Only menu-only rows can choose availability, so every row with a tool button is SignedIn.
    d.Availability = availability;
    return d;
}

// Row order is the order of items in each menu and of buttons on each menu's tool bar. A row with
// SeparatorBefore starts a new group in its menu; for example, New Company opens a group after
// Change Password.
std::vector<TCommandDef> build() {
    // In captions '&' marks the Alt mnemonic and '&&' shows an ampersand, as in Profit && Loss,
    // while hints are plain text with a single '&'. Item also names the action and tool button,
    // and lookups by Item take the first match, so a repeated Item would hide the later row. Only
    // rows in File, Window and Help use Always or DataFileOpen; every other row waits for the
    // signed-in user's rights.
    std::vector<TCommandDef> t = {
        // The program's own commands.
        MenuCmd(File, "&Login", "Login", 0, T::Procedure, "Login", "preferences-system-login",
                false, A::DataFileOpen),
        MenuCmd(File, "Lo&gout", "Logout", 0, T::Procedure, "Logout", "system-log-out"),
        MenuCmd(File, "Change &Password", "ChangePassword", 0, T::Procedure, "ChangePassword",
                "dialog-password"),
        MenuCmd(File, "&New Company", "NewCompany", 0, T::Procedure, "NewCompany", "document-new",
                true, A::Always),
        MenuCmd(File, "&Open Company", "OpenCompany", 0, T::Procedure, "OpenCompany",
                "document-open", false, A::Always),
        MenuCmd(File, "&Backup", "Backup", 0, T::Procedure, "Backup", "document-save-as", true),
        MenuCmd(File, "&Restore", "Restore", 0, T::Procedure, "Restore", "document-import", false,
                A::Always),
        MenuCmd(File, "E&xit", "Exit", 0, T::Procedure, "Exit", "application-exit", true,
                A::Always),

        Cmd(Sales, "&Quotations", "Quote", 1, T::ListWindow, "Quote", "Quotations", "Quotations",
            "document-edit"),
        Cmd(Sales, "&Orders", "SalesOrder", 1, T::ListWindow, "SalesOrder", "Orders",
            "Sales Orders", "view-pim-tasks"),
        Cmd(Sales, "&Delivery Orders", "DeliveryOrder", 1, T::ListWindow, "DeliveryOrder",
            "Delivery Orders", "Delivery Orders", "mail-folder-outbox"),
        Cmd(Sales, "&Invoices", "SalesInv", 1, T::ListWindow, "SalesInv", "Invoices",
            "Sales Invoices", "view-documents-finances"),
        Cmd(Sales, "Credit &Memos", "CreditMemo", 1, T::ListWindow, "CreditMemo", "Credit Memos",
            "Credit Memos", "document-revert"),
        Cmd(Sales, "Cash &Sales", "CashSales", 1, T::ListWindow, "CashSales", "Cash Sales",
            "Cash Sales", "wallet-open"),
        Cmd(Sales, "&Customers", "CustAcct", 1, T::ListWindow, "CustAcct", "Customers", "Customers",
            "x-office-contact"),

        Cmd(Purchase, "&Orders", "PurcOrder", 1, T::ListWindow, "PurcOrder", "Orders",
            "Purchase Orders", "view-calendar-tasks"),
        Cmd(Purchase, "&Goods Received Notes", "GRN", 1, T::ListWindow, "GRN", "GRNs",
            "Good Received Notes", "mail-receive"),
        Cmd(Purchase, "&Invoices", "PurcInv", 1, T::ListWindow, "PurcInv", "Invoices",
            "Purchase Invoices", "view-financial-list"),
        Cmd(Purchase, "Debit &Memos", "DebitMemo", 1, T::ListWindow, "DebitMemo", "Debit Memos",
            "Debit Memos", "edit-undo"),
        Cmd(Purchase, "Cash &Purchases", "CashPurc", 1, T::ListWindow, "CashPurc", "Cash Purchases",
            "Cash Purchases", "wallet-closed"),
        Cmd(Purchase, "&Vendors", "VendAcct", 1, T::ListWindow, "VendAcct", "Vendors", "Vendors",
            "x-office-address-book"),

        Cmd(Cash, "&Receipts", "CashReceipt", 1, T::ListWindow, "CashReceipt", "Receipts",
            "Cash Receipts", "view-income-categories"),
        Cmd(Cash, "&Disbursement", "CashDisburse", 1, T::ListWindow, "CashDisburse",
            "Disbursements", "Cash Disbursements", "view-expenses-categories"),

        Cmd(Item, "&Items", "ItemAcct", 1, T::ListWindow, "ItemAcct", "Items", "Items",
            "package-x-generic"),
        Cmd(Item, "Inventory &Adjustments", "InvAdj", 1, T::ListWindow, "InvAdj", "Inventory Adj.",
            "Inventory Adjustments", "view-barcode"),
        Cmd(Item, "&Build/Unbuild Assembly", "Build", 1, T::ListWindow, "Build", "Build Assembly",
            "Build/Unbuild Assembly", "run-build"),
        Cmd(Item, "&Stock Report", "StockReport", 1, T::OtherWindow, "TfrmStockReport",
            "Stock Report", "Stock Report", "view-statistics"),
        Cmd(Item, "Price &Groups", "SalesPriceGroup", 1, T::ListWindow, "SalesPriceGroup",
            "Price Groups", "Price Groups", "tag", true),
        Cmd(Item, "&Price Tables", "SalesPrice", 1, T::ListWindow, "SalesPrice", "Price Tables",
            "Price Tables", "view-currency-list"),

        Cmd(GL, "General &Journal", "GJ", 1, T::ListWindow, "GJ", "General Journal",
            "General Journal", "view-pim-journal"),
        Cmd(GL, "&General Ledger", "GLAcct", 1, T::ListWindow, "GLAcct", "General Ledger",
            "General Ledger", "view-bank-account"),
        Cmd(GL, "&Reconciliation", "Reconcile", 5, T::OtherWindow, "TfrmReconcile",
            "Reconciliation", "Reconciliation", "view-bank-account-checking", true),
        MenuCmd(GL, "Rec&urring Documents", "RecurringDoc", 1, T::ListWindow, "RecurringDoc",
                "view-calendar-day", true),
        MenuCmd(GL, "Post &Due Documents", "PostRecurring", 5, T::Procedure, "PostRecurring",
                "view-task"),

        Cmd(Report, "&Trial Balance", "TB", 1, T::OtherWindow, "TfrmTB", "Trial Balance",
            "Trial Balance", "office-chart-bar"),
        Cmd(Report, "P&rofit && Loss", "PL", 1, T::OtherWindow, "TfrmPL", "Profit && Loss",
            "Profit & Loss", "office-chart-line"),
        Cmd(Report, "&Balance Sheet", "BS", 1, T::OtherWindow, "TfrmBS", "Balance Sheet",
            "Balance Sheet", "office-chart-pie"),
        Cmd(Report, "Ta&xable Journal", "TaxableJournal", 1, T::OtherWindow, "TfrmTaxableJournal",
            "Taxable Journal", "Taxable Journal", "taxes-finances"),
        Cmd(Report, "Tra&nsactions", "Trans", 1, T::OtherWindow, "TfrmTrans", "Transactions",
            "Transaction Log", "view-financial-transfer"),
        Cmd(Report, "&AR Aging", "ARAge", 1, T::OtherWindow, "TfrmARAge", "AR Aging", "AR Aging",
            "view-calendar-upcoming-days"),
        Cmd(Report, "A&P Aging", "APAge", 1, T::OtherWindow, "TfrmAPAge", "AP Aging", "AP Aging",
            "view-calendar-time-spent"),
        MenuCmd(Report, "&Open Orders", "OpenOrders", 1, T::OtherWindow, "TfrmOpenOrders",
                "view-pim-tasks"),
        Cmd(Report, "Report &Explorer", "ReportExplorer", 5, T::Procedure, "ReportExplorer",
            "Report Explorer", "Report Explorer", "document-preview", true),

        Cmd(Admin, "&Company", "Company", 1, T::SingleRecordWindow, "Company", "Company", "Company",
            "go-home"),
        Cmd(Admin, "&Employees", "Employee", 1, T::ListWindow, "Employee", "Employees", "Employees",
            "user-identity"),
        Cmd(Admin, "&Terms", "Terms", 1, T::ListWindow, "Terms", "Terms Codes", "Terms",
            "view-pim-calendar"),
        Cmd(Admin, "Payment &Methods", "PaymentMethod", 1, T::ListWindow, "PaymentMethod",
            "Payment Methods", "Payment Methods", "view-financial-payment-mode"),
        Cmd(Admin, "&Users", "User", 1, T::ListWindow, "User", "Users", "Users", "user-properties"),
        Cmd(Admin, "User &Groups", "UserGroup", 1, T::ListWindow, "UserGroup", "User Groups",
            "User Groups", "system-users"),
        MenuCmd(Admin, "P&references", "Preference", 1, T::SingleRecordWindow, "Preference",
                "preferences-system", true),
        MenuCmd(Admin, "&Document References", "DocRef", 1, T::SingleRecordWindow, "DocRef",
                "format-list-ordered"),
        MenuCmd(Admin, "Data &Protection", "Protect", 1, T::SingleRecordWindow, "Protect",
                "emblem-locked"),
        MenuCmd(Admin, "&Freeze Data", "Freeze", 5, T::Procedure, "Freeze", "view-calendar-month"),
        MenuCmd(Admin, "&Year End Closing", "Closing", 5, T::Procedure, "Closing",
                "view-calendar-journal", true),
        MenuCmd(Admin, "C&ondense Data", "Condense", 5, T::Procedure, "Condense", "view-list-text"),
        MenuCmd(Admin, "Purge Transaction &History", "PurgeTransHist", 5, T::Procedure,
                "PurgeTransHist", "user-trash"),

        MenuCmd(Window, "Tool Bar", "ToolBar", 0, T::Procedure, "ToolBar", {}, false, A::Always),
        MenuCmd(Window, "Close &All", "CloseAll", 0, T::Procedure, "CloseAll", "window-close",
                false, A::Always),

        MenuCmd(Help, "&About", "About", 0, T::Procedure, "About", "help-about", false, A::Always),
    };
    // A second pass over the built rows sets the few fields that only one or two rows differ in.
    for (TCommandDef& d : t) {
        // Only the Tool Bar row is checkable. The main window starts it checked, and its procedure
        // shows or hides the tool panel from that state.
        d.Checkable = d.Item == QLatin1String("ToolBar");
        // The stock report shows items: the right to view them opens it.
        if (d.Item == QLatin1String("StockReport"))
            d.RightsItem = QStringLiteral("ItemAcct");
        // The open orders open on the sales side: the right to view sales
        // orders opens them.
        if (d.Item == QLatin1String("OpenOrders"))
            d.RightsItem = QStringLiteral("SalesOrder");
    }
    return t;
}

} // namespace

// Order here is the order of the menu bar and of the tool-bar tabs. Tab captions are also the keys
// of the tool bars, so a row with a ToolCaption must sit under a menu with a non-empty TabCaption.
// File, Window and Help have none, and every row in them is menu-only.
const std::vector<TMenuDef>& MenuTable() {
    static const std::vector<TMenuDef> menus = {
        {File, {}},
        {Sales, QStringLiteral("Sales")},
        {Purchase, QStringLiteral("Purchase")},
        {Cash, QStringLiteral("Cash")},
        {Item, QStringLiteral("Item")},
        {GL, QStringLiteral("GL")},
        {Report, QStringLiteral("Reports")},
        {Admin, QStringLiteral("Administration")},
        {Window, {}},
        {Help, {}},
    };
    return menus;
}

const std::vector<TCommandDef>& CommandTable() {
    // Built once on the first call, with the thread-safe initialisation of local statics. The rows
    // never move afterwards, which the main window relies on because it keeps pointers and
    // references to them.
    static const std::vector<TCommandDef> table = build();
    return table;
}

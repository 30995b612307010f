/*
 * Fills the other-windows registry with one factory per report window, keyed by window name. Four
 * of the entries come from a table that gives the print journal window its account kind and
 * caption.
 */
#include "reports/windows/Registration.h"

#include "framework/windows/WindowRepository.h"
#include "reports/windows/AccountJournalWindow.h"
#include "reports/windows/AgingWindow.h"
#include "reports/windows/OpenOrdersWindow.h"
#include "reports/windows/PrintJournalWindow.h"
#include "reports/windows/StatementWindow.h"
#include "reports/windows/StockReportWindow.h"
#include "reports/windows/TaxableJournalWindow.h"

void RegisterReportWindows(TWindowContext& windows) {
    auto& other = windows.OtherWindows;
    other.Register(QStringLiteral("TfrmTB"), [] { return new TfrmTB; });
    other.Register(QStringLiteral("TfrmPL"), [] { return new TfrmPL; });
    other.Register(QStringLiteral("TfrmBS"), [] { return new TfrmBS; });
    other.Register(QStringLiteral("TfrmTaxableJournal"), [] { return new TfrmTaxableJournal; });
    other.Register(QStringLiteral("TfrmStockReport"), [] { return new TfrmStockReport; });
    other.Register(QStringLiteral("TfrmARAge"), [] { return new TfrmARAge; });
    other.Register(QStringLiteral("TfrmAPAge"), [] { return new TfrmAPAge; });
    other.Register(QStringLiteral("TfrmOpenOrders"), [] { return new TfrmOpenOrders; });
    other.Register(TAccountJournalViewer::WindowName, [] { return new TfrmAccountJournal; });
    // Each row holds the registered name, the account kind passed to TfrmPrintJournal, and the
    // window caption. The kinds run 0 to 3 in table order.
    const struct {
        const char* name;
        int accountKind;
        const char* caption;
    } journals[] = {
        {"TfrmPrintGLJournal", 0, "Print General Ledger Account Journal"},
        {"TfrmPrintCustJournal", 1, "Print Customer Account Journal"},
        {"TfrmPrintVendJournal", 2, "Print Vendor Account Journal"},
        {"TfrmPrintItemJournal", 3, "Print Item Account Journal"},
    };
    for (const auto& j : journals)
        other.Register(QString::fromLatin1(j.name), [j] {
            return new TfrmPrintJournal(j.accountKind, QString::fromLatin1(j.caption));
        });
}

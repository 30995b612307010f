#include "reports/windows/Registration.h"

#include "framework/windows/WindowRepository.h"
#include "reports/windows/StatementWindow.h"
#include "reports/windows/StockReportWindow.h"
#include "reports/windows/TaxableJournalWindow.h"

void RegisterReportWindows(TWindowContext& windows) {
    windows.OtherWindows.Register(QStringLiteral("TfrmTB"), [] { return new TfrmTB; });
    windows.OtherWindows.Register(QStringLiteral("TfrmPL"), [] { return new TfrmPL; });
    windows.OtherWindows.Register(QStringLiteral("TfrmBS"), [] { return new TfrmBS; });
    windows.OtherWindows.Register(QStringLiteral("TfrmTaxableJournal"),
                                  [] { return new TfrmTaxableJournal; });
    windows.OtherWindows.Register(QStringLiteral("TfrmStockReport"),
                                  [] { return new TfrmStockReport; });
}

#include "invoicing/windows/Registration.h"

#include "framework/windows/WindowRepository.h"
#include "invoicing/windows/TermsListWindow.h"
#include "invoicing/windows/TermsWindow.h"

void RegisterInvoicingWindows(TWindowContext& windows) {
    windows.RecordWindows.Register(QStringLiteral("Terms"), [] { return new TfrmTerms; });
    windows.ListWindows.Register(QStringLiteral("Terms"), [] { return new TfrmTermsList; });
}

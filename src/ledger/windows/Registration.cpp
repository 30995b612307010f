/*
 * Registers the ledger's windows as factory lambdas that build a fresh window on each call: record
 * and list windows under the item names "GLAcct" and "GJ", and the transaction log and the
 * reconciliation among the other windows under their class names.
 */
#include "ledger/windows/Registration.h"

#include "framework/windows/WindowRepository.h"
#include "ledger/windows/GJWindow.h"
#include "ledger/windows/GLAcctListWindow.h"
#include "ledger/windows/GLAcctWindow.h"
#include "ledger/windows/ReconcileWindow.h"
#include "ledger/windows/TransWindow.h"

void RegisterLedgerWindows(TWindowContext& windows) {
    windows.RecordWindows.Register(QStringLiteral("GLAcct"), [] { return new TfrmGLAcct; });
    windows.ListWindows.Register(QStringLiteral("GLAcct"), [] { return new TfrmGLAcctList; });
    windows.RecordWindows.Register(QStringLiteral("GJ"), [] { return new TfrmGJ; });
    windows.ListWindows.Register(QStringLiteral("GJ"), [] { return new TfrmGJList; });
    windows.OtherWindows.Register(QStringLiteral("TfrmTrans"), [] { return new TfrmTrans; });
    windows.OtherWindows.Register(QStringLiteral("TfrmReconcile"),
                                  [] { return new TfrmReconcile; });
}

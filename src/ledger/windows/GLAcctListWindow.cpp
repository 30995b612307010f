#include "ledger/windows/GLAcctListWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "framework/windows/WindowRepository.h"
#include "framework/windows/WindowRoutines.h"
#include "ledger/GLAcctBOL.h"
#include "ledger/windows/AccountTreeGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>

TfrmGLAcctList::TfrmGLAcctList(QWidget* parent) : TfrmBOL(parent) {
    setWindowTitle(QStringLiteral("General Ledger"));
    ShowsItems << QStringLiteral("Trans"); // postings change the balances

    // The chart's own model: bold groups and the level of every row.
    TDataSetModel* plain = GridModel;
    GridModel = new TAccountTreeModel(dsBOLQuery, this);
    Grid->SetDataModel(GridModel);
    delete plain;
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 320),
                TGridColumn(QStringLiteral("Balance"), QStringLiteral("Balance"), 140)});
    Grid->setItemDelegateForColumn(
        0, new TLevelIndentDelegate(30, TLevelIndentDelegate::Edge::Left, Grid));
    Grid->setItemDelegateForColumn(
        1, new TLevelIndentDelegate(30, TLevelIndentDelegate::Edge::Right, Grid));

    AddJournalCommands(bbPrintJournal, miAccountJournal, [this] { PrintJournalClick(); },
                       [this] { AccountJournalClick(); });
}

void TfrmGLAcctList::PrintJournalClick() {
    Guarded([this] {
        const QString name = QStringLiteral("TfrmPrintGLJournal");
        if (!dmWindows->OtherWindows.IsRegistered(name)) {
            userPrompt().inform(Msg::NotImplemented);
            return;
        }
        dmWindows->OtherWindows.Acquire(name)->ShowChild();
    });
}

void TfrmGLAcctList::AccountJournalClick() {
    Guarded([this] {
        auto* list = dynamic_cast<TbolGLAcct*>(List);
        if (!Connected || !list || list->Query.IsEmpty())
            return;
        if (list->CurrentIsGroup())
            throw Exception(QStringLiteral("No details for account group!"));
        // The account journal window comes with the account journals.
        userPrompt().inform(Msg::NotImplemented);
    });
}

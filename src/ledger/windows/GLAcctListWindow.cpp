/*
 * Sets up the general-ledger list as an indented chart. The default grid model is replaced by the
 * account-tree model, and the name and balance columns get indent delegates that read its
 * LevelRole. Journal print commands are added as menu items, and a button runs the print action.
 */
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
    // The new model is installed on the grid before the old one is deleted, so the grid never
    // holds a deleted model.
    GridModel = new TAccountTreeModel(dsBOLQuery, this);
    Grid->SetDataModel(GridModel);
    delete plain;
    SetColumns({TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 320),
                TGridColumn(QStringLiteral("Balance"), QStringLiteral("Balance"), 140)});
    // Columns 0 and 1 are Name and Balance, in the order given to SetColumns; names indent from
    // the left and balances from the right, 30 pixels per level.
    Grid->setItemDelegateForColumn(
        0, new TLevelIndentDelegate(30, TLevelIndentDelegate::Edge::Left, Grid));
    Grid->setItemDelegateForColumn(
        1, new TLevelIndentDelegate(30, TLevelIndentDelegate::Edge::Right, Grid));

    const TJournalCommands journal =
        AddJournalCommands(0, QStringLiteral("TfrmPrintGLJournal"),
                           QStringLiteral("&Print Journal"), QStringLiteral("&Account Journal"));
    miPrintJournal = journal.PrintJournal;
    miAccountJournal = journal.AccountJournal;
    // The button runs the same action as the Print Journal menu item.
    bbPrintJournal = AddCommandButton(miPrintJournal, QStringLiteral("bbPrintJournal"));
}

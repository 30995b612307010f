#pragma once

#include "framework/windows/BOLWindow.h"
#include "framework/windows/MdiChild.h"

#include <memory>

class QAction;
class QCheckBox;
class QPushButton;
class QToolButton;
class TDataSetModel;
class TDataSource;
class TDBGrid;
class TDBNavigator;
class TDateRangeControls;
class TPrintCommands;
class TdmAccountJournal;

// The journal of one account (a general-ledger account, a customer, a vendor
// or an item) between two dates: "Previous Balance", the movements with the
// running balance, "Change". One such window: showing another account's
// journal brings it forward and reloads it. The dates take effect on
// "&Refresh". A bank line's "Clr" mark is written to the ledger as it is
// ticked. "&Source Document" (pop-up or double click) shows the document of
// a line.
class TfrmAccountJournal : public TfrmMdiChild, public TAccountJournalViewer {
    Q_OBJECT
public:
    explicit TfrmAccountJournal(QWidget* parent = nullptr);
    ~TfrmAccountJournal() override;

    QSize sizeHint() const override { return {900, 560}; }

    // Refuses what has no journal ("No details for account group!", "No
    // details for non inventory item!") before anything is shown; else shows
    // the journal with the dates the window has, captioned with the account
    // kind's name and the account's.
    void ShowAccountJournal(int accountKind, int accountId) override;

    void RefreshClick();
    void SourceDocumentClick();
    // Debit and Credit in two columns, or the Amount in one.
    void ShowInCreditAndDebit(bool on);

    TdmAccountJournal* Data() const { return dm_.get(); }
    // "General Ledger", "Customer", "Vendor", "Item".
    static QString AccountKindName(int accountKind);

    TDateRangeControls* Dates = nullptr;
    TDBGrid* grdLine = nullptr;
    TDataSetModel* grdLineModel = nullptr;
    QAction* miSourceDocument = nullptr;
    TDBNavigator* navLine = nullptr;
    QCheckBox* cbInCreditAndDebit = nullptr;
    QToolButton* tbOthers = nullptr;
    QPushButton* bbPrint = nullptr;
    QPushButton* bbRefresh = nullptr;
    QPushButton* bbClose = nullptr;
    TDataSource* dsLine = nullptr;

private:
    void showColumns();
    std::unique_ptr<TdmAccountJournal> dm_;
    TPrintCommands* print_ = nullptr;
    bool loaded_ = false;
};

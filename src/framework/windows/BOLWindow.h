#pragma once

#include "framework/windows/DBGrid.h"
#include "framework/windows/DBNavigator.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/MdiChild.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TBusinessObjectList;
class TbolWithFilter;

// The window that shows one account's journal (registered among the other
// windows as "TfrmAccountJournal"). ShowAccountJournal refuses what has no
// journal (a group of the chart, an item that is not stocked) before it
// shows anything.
class TAccountJournalViewer {
public:
    static inline const QString WindowName = QStringLiteral("TfrmAccountJournal");
    virtual ~TAccountJournalViewer() = default;
    virtual void ShowAccountJournal(int accountKind, int accountId) = 0;
};

// The list window: a grid over the list named like the window (its item
// name), acquired when the repository connects it and released when it is
// destroyed. "&New" and "&Edit" open the record window of the same name;
// everything else goes through the list's protocol.
//
// A concrete window sets its caption and grid columns in its constructor:
//   SetColumns({TGridColumn("Name", "Name", 200),
//               TGridColumn("Description", "Description", 329).setFirstLineOnly()});
class TfrmBOL : public TfrmMdiChild {
    Q_OBJECT
public:
    explicit TfrmBOL(QWidget* parent = nullptr);
    ~TfrmBOL() override;

    void Connect() override;
    // Points the grid at the list's query and fills "Search By:".
    virtual void BindDataSources();

    void SetColumns(const QList<TGridColumn>& columns);

    // The buttons' actions; a failure is shown.
    void NewClick();
    void EditClick();
    void DeleteClick();
    void RefreshClick();
    // Positions the list on the first row whose search field matches the
    // text (strings: case-insensitive prefix; integers: equal); text that is
    // no number for an integer field does nothing.
    void Search(const QString& text);
    // Opens (or brings forward) the record window of the same name.
    TfrmMdiChild* ShowRecordWindow();
    // A save elsewhere changed what the list shows: its rows are read again.
    void ItemsChanged(const QStringList& items, int commit) override;

    TBusinessObjectList* List = nullptr;
    bool Connected = false;

    QWidget* pnlFilter = nullptr;
    QLineEdit* edSearch = nullptr;
    QComboBox* cbSearchBy = nullptr;
    TDBGrid* Grid = nullptr;
    TDataSetModel* GridModel = nullptr;
    QWidget* pnlCommand = nullptr;
    QPushButton* bbNew = nullptr;
    QPushButton* bbEdit = nullptr;
    QPushButton* bbDelete = nullptr;
    QPushButton* bbRefresh = nullptr;
    QPushButton* bbClose = nullptr;
    TDBNavigator* navBol = nullptr;
    TDataSource* dsBOLQuery = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // The journal commands of an account list (account kind 0 general
    // ledger, 1 customer, 2 vendor, 3 item): an "&Account Journal" pop-up on
    // the grid that shows the current row's journal in the account journal
    // window, and an action that opens the kind's print-journal window
    // (`printWindow` of the other windows). Nothing happens on an empty list.
    struct TJournalCommands {
        QAction* PrintJournal = nullptr;
        QAction* AccountJournal = nullptr;
    };
    TJournalCommands AddJournalCommands(int accountKind, const QString& printWindow,
                                        const QString& printCaption,
                                        const QString& accountCaption);
    // A command button before "&New" that triggers the action.
    QPushButton* AddCommandButton(QAction* action, const QString& objectName);
    // The layout of pnlFilter, for windows that add to it.
    class QHBoxLayout* filterLayout_ = nullptr;

private:
    void release();
    bool shown_ = false;
};

// A list window whose list has a filter: the "Filter:" box shows the filter's
// name and its button opens the Filter dialog; shown only when the list's
// query type has filter fields.
class TfrmWithFilterBOL : public TfrmBOL {
    Q_OBJECT
public:
    explicit TfrmWithFilterBOL(QWidget* parent = nullptr);

    void Connect() override;
    // Opens the Filter dialog; on OK the list is filtered again.
    void FilterClick();

    TbolWithFilter* FilterList() const;

    QLabel* lbFilter = nullptr;
    QLineEdit* edFilter = nullptr;
    QToolButton* btFilter = nullptr;
};

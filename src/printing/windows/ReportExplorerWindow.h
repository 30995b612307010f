#pragma once

#include "printing/UserReport.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The main window's "Report &Explorer": the right check ("Run right
// required!", shown), then the explorer, modally.
void ShowReportExplorer(QWidget* parent);

// The report explorer: the folders of users' own reports on the left, the
// reports of the chosen folder on the right; folders and reports are made,
// renamed and deleted here, a report's search is edited, and a report runs
// to a grid, the preview, the printer or a CSV file after asking for the
// values of its conditions.
class TfrmReportExplorer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReportExplorer(QWidget* parent = nullptr);

    QTreeWidget* tvFolders;
    QTableWidget* grdItems;
    QPushButton *btnNewFolder, *btnNewReport, *btnEdit, *btnDesign, *btnRename, *btnDelete;
    QPushButton *btnRun, *btnPreview, *btnPrint, *btnExport, *btnClose;

    // Where Export CSV writes; empty: cancelled. A file dialog by default.
    std::function<QString()> ChooseCsvFile;

    int CurrentFolder() const; // 0: the top level
    int CurrentItem() const;   // 0: none
    void SelectFolder(int id);
    void SelectItem(int id);

    void NewFolderClick();
    void NewReportClick();
    void EditClick();
    // The template designer over the report's layout (its listing when it has
    // none), after the designer right and the values its preview runs with.
    void DesignClick();
    void RenameClick();
    void DeleteClick();
    void RunClick();
    void PreviewClick();
    void PrintClick();
    void ExportClick();

private:
    void loadFolders();
    void loadItems();
    // The current report with the values the user gives its conditions;
    // false when cancelled.
    bool prepare(TUserReport& report, TSearchResult& result);
    // Asks for the values of the report's conditions, starting from the
    // stored ones; false when cancelled.
    bool askValues(TUserReport& report);
    TUserReport currentReport() const;

    TUserSearchRunner runner_;
};

// The search of a report: the table and the tables joined to it, the fields
// shown, the conditions with their stored values, and the order.
class TdlgSearchEditor : public QDialog {
    Q_OBJECT
public:
    TdlgSearchEditor(const TUserSearchRunner& runner, const TUserSearch& search,
                     QWidget* parent = nullptr);

    TUserSearch Search() const;

    QComboBox* cbTable;
    QTableWidget* grdJoins;
    QListWidget* lwFields;
    QTableWidget* grdConditions;
    QComboBox* cbOrderBy;
    QPushButton *btnAddJoin, *btnRemoveJoin, *btnAddCondition, *btnRemoveCondition;

    void AddJoin(const TSearchJoin& join = {});
    void AddCondition(const TSearchCondition& condition = {});
    void accept() override;

private:
    // Fills the combos that depend on the tables chosen, keeping choices.
    void refresh();
    void setConditionChoices(int row);
    QStringList fieldsOf(const QStringList& tables, const char* use) const;

    const TUserSearchRunner& runner_;
    bool refreshing_ = false;
};

// The values of a report's conditions, asked for each time it runs; dates
// may be typed as dates or macros (TODAY, BMONTH, EYEAR ...).
class TdlgSearchValues : public QDialog {
    Q_OBJECT
public:
    TdlgSearchValues(const TDataDictionary& dictionary, const QVector<TSearchCondition>& conditions,
                     QWidget* parent = nullptr);
    QVector<TSearchCondition> Conditions() const;

    QTableWidget* grdValues;

private:
    QVector<TSearchCondition> conditions_;
};

#pragma once

#include "framework/windows/DBNavigator.h"
#include "framework/windows/DataSetModel.h"
#include "framework/windows/RecordWindow.h"

#include <QStringList>
#include <QVariantList>

#include <functional>

class QBoxLayout;
class QMenu;
class TDBGrid;
class TBusinessObjectList;

// The record window: the editing form of the current record of a list. It
// acquires the business object and the list named like the window (its
// item name) when the repository connects it, edits the business object
// through controls bound to dsBOTable, and drives everything through the
// list's protocol ("&Ok" = SaveAndLocate, "Ca&ncel" = RevertCurrent, the
// record navigator = NewCurrent / DeleteWithConfirm / RefreshCurrent). It
// releases both when it is destroyed.
//
// A concrete window builds its controls into pnlData in its constructor and
// binds them to dsBOTable by field name (Bind* of DataControls.h); it may
// override UpdateDisplay (controls that are not data-aware) and FieldChanged.
class TfrmBO : public TfrmRecord {
    Q_OBJECT
public:
    explicit TfrmBO(QWidget* parent = nullptr);
    ~TfrmBO() override;

    void Connect() override;
    // Points the data sources at the business object's table and the list's
    // query; concrete windows with line grids point their own sources too.
    void BindDataSources() override;
    // After every load, clear and insert: the status text goes, the buttons
    // follow the rights on the record, then as every record window.
    void RefreshDisplay() override;
    // First step of every save of the business object while this window is
    // connected: a window copies what it keeps outside the buffer (marks,
    // lists, password fields) into it here.
    virtual void BeforeSave() {}
    // Loads the record whose fields have the values, clearing the list's
    // filter if that hides it. Returns whether it was found.
    virtual bool Find(const QStringList& fields, const QVariantList& values,
                      LocateOptions options = {});

    bool SaveClick() override;
    bool CancelClick() override;
    // Starts a new record (the insert button, and "&New" of the list window).
    virtual void InsertClick();
    // How the status bar names the record after its save: its reference
    // ("GJ-00012"), else its name, else the window's caption.
    virtual QString RecordText();
    // A save elsewhere changed what the window shows: the list is read again
    // and the record too, unless it is being edited.
    void ItemsChanged(const QStringList& items, int commit) override;

    // Makes a grid over a line buffer of the business object a line grid
    // (TDBGrid::SetLineCommands): its keys and the navigator's insert and
    // delete buttons add and delete lines through AddLine and DeleteLine.
    void SetUpLineGrid(TDBGrid* grid, TDBNavigator* navigator, TDataSource* lines);
    // The lines of a document added to a layout of pnlData: "Lines:" with
    // an add / delete navigator, then an editable line grid over the model
    // (its source: `lines`) with the columns, typed into with any key; the
    // grid takes the free height. Delegates are the caller's. The source is
    // pointed at the business object's tblLine when the window connects.
    struct TLineGrid {
        TDBNavigator* Navigator;
        TDBGrid* Grid;
    };
    TLineGrid AddLineGrid(QBoxLayout* layout, TDataSource* lines, TDataSetModel* model,
                          const QList<TGridColumn>& columns);
    // The same over another line buffer and under another caption:
    // lineSet 2 is a two-line-set document's tblLine2.
    TLineGrid AddLineGrid(QBoxLayout* layout, TDataSource* lines, TDataSetModel* model,
                          const QList<TGridColumn>& columns, const QString& caption,
                          int lineSet);
    // Lets pnlData take the height the window otherwise leaves empty below
    // it (windows with a grid that grows).
    void GrowDataPanel();
    // Adds a line at the end, starting a new record when there is none, when
    // the document allows it; otherwise the status bar says why. Returns
    // whether a line was added.
    virtual bool AddLine(TDataSource* lines);
    virtual void DeleteLine(TDataSource* lines);
    // Why no line can be added now; empty when one can. The base asks for
    // the right to change the record and for a complete line before it.
    virtual QString WhyNoNewLine(TDataSource* lines);
    // The user may save the record as it stands (add right for a new one,
    // update right otherwise).
    bool CanSave() const;
    // Before a command on the stored record (print, void): what the line
    // grids' editors hold is written, a modified record is saved through
    // the list (save, read the list again, find it); "Record not found!"
    // when there is none.
    void SaveForCommand();

    TBusinessObjectList* List = nullptr;
    // A document window's "O&thers ..." menu: when the window connects, the
    // commands other subsystems registered for its item are added to it
    // (DocumentCommands).
    QMenu* OthersMenu = nullptr;
    TDBNavigator* navBol = nullptr; // first, prior, next, last over the list
    TDBNavigator* navBo = nullptr;  // insert, delete, refresh
    TDataSource* dsBOLQuery = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Shown again (another user may have signed in meanwhile): the commands
    // follow the rights as they are now.
    void showEvent(QShowEvent* event) override;

    // Enables the buttons by the user's rights on the record as it stands.
    virtual void UpdateCommands();

private:
    void navBoBeforeAction(TDBNavigator::Button button);
    void release();

    std::function<void(TBusinessObject&)> previousOnBeforeSave_;
    bool othersAdded_ = false;
    QList<TDBNavigator*> lineNavigators_;
    QList<std::pair<TDataSource*, int>> lineSources_; // with their line set (1 or 2)
    QList<TDBGrid*> lineGrids_;
};

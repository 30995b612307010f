#pragma once

#include "framework/DataSet.h"
#include "framework/windows/DBNavigator.h"
#include "framework/windows/DataSetModel.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/MdiChild.h"

#include <QStringList>
#include <QVariantList>

#include <functional>

class QBoxLayout;
class QPushButton;
class TBusinessObject;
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
class TfrmBO : public TfrmMdiChild {
    Q_OBJECT
public:
    explicit TfrmBO(QWidget* parent = nullptr);
    ~TfrmBO() override;

    void Connect() override;
    // Points the data sources at the business object's table and the list's
    // query; concrete windows with line grids point their own sources too.
    virtual void BindDataSources();
    // After every load, clear and insert: UpdateDisplay, then the first
    // control gets the focus (when the focus is in this window).
    virtual void RefreshDisplay();
    virtual void UpdateDisplay() {}
    // A field of the buffer was written while it holds a record.
    virtual void FieldChanged(const Field& field) { Q_UNUSED(field) }
    // First step of every save of the business object while this window is
    // connected: a window copies what it keeps outside the buffer (marks,
    // lists, password fields) into it here.
    virtual void BeforeSave() {}
    // Loads the record whose fields have the values, clearing the list's
    // filter if that hides it. Returns whether it was found.
    virtual bool Find(const QStringList& fields, const QVariantList& values,
                      LocateOptions options = {});

    // The buttons' actions; a failure is shown. They return whether they
    // ran to the end.
    bool SaveClick();
    bool CancelClick();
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

    TBusinessObject* BusinessObject = nullptr;
    TBusinessObjectList* List = nullptr;
    QWidget* FirstControl = nullptr; // default: the first control of pnlData
    bool Connected = false;

    QWidget* pnlData = nullptr;
    QWidget* pnlCommand = nullptr;
    TDBNavigator* navBol = nullptr; // first, prior, next, last over the list
    TDBNavigator* navBo = nullptr;  // insert, delete, refresh
    QPushButton* bbSave = nullptr;
    QPushButton* bbCancel = nullptr;
    QPushButton* bbClose = nullptr;
    TDataSource* dsBOTable = nullptr;
    TDataSource* dsBOLQuery = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Enables the buttons by the user's rights on the record as it stands.
    void UpdateCommands();

private:
    void navBoBeforeAction(TDBNavigator::Button button);
    void focusFirstControl(bool always);
    void release();

    std::function<void(TBusinessObject&)> previousOnRefresh_;
    std::function<void(TBusinessObject&)> previousOnBeforeSave_;
    bool shown_ = false;
    QList<TDBNavigator*> lineNavigators_;
    QList<TDataSource*> lineSources_; // bound to tblLine
};

/*
 * Builds the record window's command row, connects it to a business object and the list of the
 * same name, and drives saving, reverting, inserting, deleting and refreshing through that list.
 * Connect acquires the business object and the list, binds the data sources and wraps the object's
 * OnBeforeSave hook. release undoes these steps and runs both from the destructor and from a
 * failed Connect. Line grids made by AddLineGrid in a concrete constructor are remembered in
 * lineSources_, lineGrids_ and lineNavigators_. BindDataSources points them at the line buffers,
 * UpdateCommands enables them, and AddLine and DeleteLine edit them. The Connected flag gates
 * every command, so nothing touches List before Connect has finished.
 */
#include "framework/windows/BOWindow.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/BusinessObject.h"
#include "framework/BusinessObjectList.h"
#include "framework/CompositeBusinessObject.h"
#include "framework/Repository.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DocumentCommands.h"
#include "framework/windows/WindowRoutines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// navBol walks the list's query through dsBOLQuery, while navBo sits on the record's table;
// navBoBeforeAction turns navBo's buttons into calls on the list.
TfrmBO::TfrmBO(QWidget* parent) : TfrmRecord(QStringLiteral("Business Object"), parent) {
    dsBOLQuery = new TDataSource(this);
    navBol = new TDBNavigator(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast},
        pnlCommand);
    navBol->setObjectName(QStringLiteral("navBol"));
    navBol->SetDataSource(dsBOLQuery);
    navBo = new TDBNavigator(
        {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbRefresh}, pnlCommand);
    navBo->setObjectName(QStringLiteral("navBo"));
    navBo->SetDataSource(dsBOTable);
    navBo->BeforeAction = [this](TDBNavigator::Button b) { navBoBeforeAction(b); };
    CommandRow->addWidget(navBol);
    CommandRow->addSpacing(8);
    CommandRow->addWidget(navBo);
    AddCommandButtons(QStringLiteral("Ca&ncel"));

    // Ctrl+N: a new record, as the insert button (when the user may add).
    auto* newRecord = new QShortcut(QKeySequence::New, this);
    newRecord->setContext(Qt::WidgetWithChildrenShortcut);
    connect(newRecord, &QShortcut::activated, this, [this] {
        // Checking that the button is enabled makes Ctrl+N obey the same add right that
        // UpdateCommands gives navBo.
        if (QToolButton* insert = navBo->ButtonOf(TDBNavigator::nbInsert);
            insert && insert->isEnabled())
            navBo->Click(TDBNavigator::nbInsert);
    });
}

TfrmBO::~TfrmBO() {
    release();
}

// Each step checks what it finds, because a failed Connect can stop anywhere between acquiring and
// binding.
void TfrmBO::release() {
    Connected = false;
    // Controls and grids let go of the buffers before the buffers go.
    for (const auto& [lines, set] : lineSources_)
        lines->SetDataSet(nullptr);
    dsBOLQuery->SetDataSet(nullptr);
    // This puts back the hook that Connect chained, so the business object stops calling into this
    // window.
    if (BusinessObject)
        BusinessObject->OnBeforeSave = previousOnBeforeSave_;
    previousOnBeforeSave_ = nullptr;
    // A failing list release is only logged, so the business object is still released and the
    // destructor does not throw.
    try {
        if (List)
            dmContext->BusinessObjectLists.Release(List);
    } catch (const std::exception& e) {
        qWarning("%s", qPrintable(ExceptionMessage(e)));
    }
    List = nullptr;
    ReleaseBusinessObject();
}

void TfrmBO::Connect() {
    PlaceAfterInTabOrder(pnlData, pnlCommand);
    const QString name = objectName();
    try {
        AcquireBusinessObject();
        TdmRepositable* list = dmContext->BusinessObjectLists.Acquire(name);
        // An entry of another type is given back before throwing, so the repository does not keep
        // a count for this window.
        List = dynamic_cast<TBusinessObjectList*>(list);
        if (!List) {
            dmContext->BusinessObjectLists.Release(list);
            throw Exception(TRepository::NotFound(name));
        }
        BindDataSources();
        FollowBusinessObject();
        // The earlier handler runs first and BeforeSave second, so a window that connects over
        // another window's hook keeps it working.
        previousOnBeforeSave_ = BusinessObject->OnBeforeSave;
        BusinessObject->OnBeforeSave = [this](TBusinessObject& bo) {
            if (previousOnBeforeSave_)
                previousOnBeforeSave_(bo);
            BeforeSave();
        };
        RefreshDisplay();
        // The flag stops a second Connect of the same window from adding the registered commands
        // to OthersMenu again.
        if (!othersAdded_) {
            DocumentCommands::AddTo(OthersMenu, *this);
            othersAdded_ = true;
        }
        Connected = true;
    } catch (...) {
        release();
        throw;
    }
}

void TfrmBO::BindDataSources() {
    TfrmRecord::BindDataSources();
    dsBOLQuery->SetDataSet(&List->Query);
    auto* composite = dynamic_cast<TCompositeBusinessObject*>(BusinessObject);
    auto* composite2 = dynamic_cast<TComposite2BusinessObject*>(BusinessObject);
    // Set 2 binds only to a two-line-set object's tblLine2, and set 1 only to a composite's
    // tblLine; a source whose buffer the object lacks stays unbound.
    for (const auto& [lines, set] : lineSources_)
        if (set == 2 && composite2)
            lines->SetDataSet(&composite2->tblLine2);
        else if (set == 1 && composite)
            lines->SetDataSet(&composite->tblLine);
}

void TfrmBO::RefreshDisplay() {
    SetStatusText({}); // the news of the record before is old
    UpdateCommands();
    TfrmRecord::RefreshDisplay();
}

void TfrmBO::showEvent(QShowEvent* event) {
    TfrmRecord::showEvent(event);
    UpdateCommands();
}

bool TfrmBO::CanSave() const {
    if (!BusinessObject || !dmApp)
        return false;
    const QString& item = BusinessObject->ItemName();
    const DataSet& t = BusinessObject->Table;
    // A record being inserted, or no record at all, needs right 2; an existing record needs right
    // 3.
    if (t.State() == DataSetState::Insert || t.IsEmpty())
        return dmApp->HasRight(item, 2);
    return dmApp->HasRight(item, 3);
}

void TfrmBO::UpdateCommands() {
    if (!BusinessObject || !dmApp)
        return;
    const QString& item = BusinessObject->ItemName();
    // The first argument for navBo is right 2, the same right that CanSave asks for a new record.
    navBo->SetAllowed(dmApp->HasRight(item, 2), dmApp->HasRight(item, 4));
    const bool canSave = CanSave();
    bbSave->setEnabled(canSave);
    // Line navigators may add and delete only when the record itself may be saved.
    for (TDBNavigator* n : std::as_const(lineNavigators_))
        n->SetAllowed(canSave, canSave);
}

TfrmBO::TLineGrid TfrmBO::AddLineGrid(QBoxLayout* layout, TDataSource* lines, TDataSetModel* model,
                                      const QList<TGridColumn>& columns) {
    return AddLineGrid(layout, lines, model, columns, QStringLiteral("&Lines:"), 1);
}

TfrmBO::TLineGrid TfrmBO::AddLineGrid(QBoxLayout* layout, TDataSource* lines, TDataSetModel* model,
                                      const QList<TGridColumn>& columns, const QString& caption,
                                      int lineSet) {
    // With lineSet 1 the names are "navLine" and "grdLine"; with lineSet 2 they are "navLine2" and
    // "grdLine2".
    const QString suffix = lineSet == 1 ? QString() : QString::number(lineSet);
    auto* navigator = new TDBNavigator({TDBNavigator::nbInsert, TDBNavigator::nbDelete}, pnlData);
    navigator->setObjectName(QStringLiteral("navLine") + suffix);
    navigator->SetDataSource(lines);
    auto* tools = new QHBoxLayout;
    // Alt+L takes the focus from the header into the lines.
    auto* label = new QLabel(caption, pnlData);
    tools->addWidget(label);
    tools->addWidget(navigator);
    tools->addStretch(1);
    layout->addLayout(tools);

    auto* grid = new TDBGrid(pnlData);
    grid->setObjectName(QStringLiteral("grdLine") + suffix);
    model->SetEditable(true);
    model->SetColumns(columns);
    grid->SetDataModel(model);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    label->setBuddy(grid);
    SetUpLineGrid(grid, navigator, lines);
    layout->addWidget(grid, 1);
    // F12 takes it from the lines to the fields below them.
    auto* below = new QShortcut(QKeySequence(Qt::Key_F12), grid);
    below->setContext(Qt::WidgetWithChildrenShortcut);
    connect(below, &QShortcut::activated, this, [grid] {
        grid->CommitEditor();
        FocusFirstAfter(grid);
    });
    // The pair is kept so BindDataSources can point the source at its buffer, and release can
    // detach it.
    lineSources_ << std::pair{lines, lineSet};
    lineGrids_ << grid;
    return {navigator, grid};
}

void TfrmBO::GrowDataPanel() {
    auto* box = qobject_cast<QBoxLayout*>(layout());
    if (!box)
        return;
    // Only the first spacer in the window's box layout is removed; a layout that is not a box
    // leaves the window unchanged.
    for (int i = 0; i < box->count(); ++i)
        if (QSpacerItem* spacer = box->itemAt(i)->spacerItem()) {
            box->removeItem(spacer);
            delete spacer;
            break;
        }
    box->setStretchFactor(pnlData, 1);
}

void TfrmBO::SetUpLineGrid(TDBGrid* grid, TDBNavigator* navigator, TDataSource* lines) {
    grid->SetLineCommands([this, lines] { return AddLine(lines); },
                          [this, lines] { DeleteLine(lines); });
    if (!navigator)
        return;
    navigator->SetLook(TDBNavigator::nbInsert, QStringLiteral("Add Line"),
                       QStringLiteral("Add a line at the end (Insert)"));
    navigator->SetLook(TDBNavigator::nbDelete, QStringLiteral("Delete Line"),
                       QStringLiteral("Delete the current line (Ctrl+Delete)"));
    navigator->BeforeAction = [this, grid, lines](TDBNavigator::Button b) {
        if (b == TDBNavigator::nbInsert) {
            // The focus is set first because goToCell opens the new line's first cell for editing
            // only while the grid has focus.
            grid->setFocus(Qt::OtherFocusReason);
            grid->CommitEditor();
            grid->AppendLine();
        } else if (b == TDBNavigator::nbDelete) {
            grid->CommitEditor();
            DeleteLine(lines);
        }
    };
    lineNavigators_ << navigator;
    // Called here so a navigator added after connecting follows the current rights at once.
    UpdateCommands();
}

QString TfrmBO::WhyNoNewLine(TDataSource* lines) {
    if (!Connected || !lines || !lines->Active())
        return QStringLiteral("No record to add a line to.");
    if (!CanSave())
        return QStringLiteral("You have no right to change this record.");
    DataSet* ds = lines->GetDataSet();
    // The line being typed must be complete before the next one.
    const int number = ds->State() == DataSetState::Insert ? ds->RecordCount() + 1 : ds->RecNo();
    try {
        if (ds->Editing()) {
            // UpdateRecord moves the editor values into the buffer, so an untouched insert counts
            // as empty; CheckBrowseMode then leaves edit mode, and any refusal becomes the "not
            // complete" message.
            ds->UpdateRecord();
            if (ds->State() == DataSetState::Insert && !ds->Modified())
                return QStringLiteral("Line %1 is still empty.").arg(number);
            ds->CheckBrowseMode();
        } else if (const auto status = ds->FindField(QStringLiteral("UpdateStatus"));
                   status && !ds->IsEmpty() && status->asInteger() == TLineSet::New) {
            // A new line may have been stored while its totals were worked
            // out: the document's line checks run on it once more.
            ds->Edit();
            ds->Post();
        }
    } catch (const std::exception& e) {
        return QStringLiteral("Line %1 is not complete: %2").arg(number).arg(ExceptionMessage(e));
    }
    return {};
}

bool TfrmBO::AddLine(TDataSource* lines) {
    bool added = false;
    Guarded([&] {
        const QString why = WhyNoNewLine(lines);
        SetStatusText(why);
        if (!why.isEmpty())
            return;
        DataSet& t = BusinessObject->Table;
        // Adding a line to an empty window starts a new record first, so the line has a document
        // to belong to.
        if (t.IsEmpty() && t.State() != DataSetState::Insert)
            List->NewCurrent();
        BusinessObject->EnsureEditing();
        lines->GetDataSet()->Append();
        added = true;
    });
    return added;
}

void TfrmBO::SaveForCommand() {
    if (!Connected || !BusinessObject)
        throw ERecordNotFound();
    // Editors are committed first, so a value still being typed counts toward IsModified.
    for (TDBGrid* grid : std::as_const(lineGrids_))
        grid->CommitEditor();
    if (BusinessObject->IsModified())
        List->SaveAndLocate();
    if (BusinessObject->IsEmpty())
        throw ERecordNotFound();
}

void TfrmBO::DeleteLine(TDataSource* lines) {
    Guarded([&] {
        if (!Connected || !lines || !lines->Active() || !CanSave())
            return;
        DataSet* ds = lines->GetDataSet();
        auto* composite = dynamic_cast<TCompositeBusinessObject*>(BusinessObject);
        // A line set known to the composite deletes the line its own way; any other buffer uses a
        // plain Delete.
        TLineSet* set = composite ? composite->LineSetOf(ds) : nullptr;
        if (ds->IsEmpty())
            return;
        BusinessObject->EnsureEditing();
        if (set)
            set->DeleteCurrent();
        else
            ds->Delete();
        SetStatusText({});
    });
}

bool TfrmBO::Find(const QStringList& fields, const QVariantList& values, LocateOptions options) {
    if (!Connected)
        return false;
    if (List->LocateAndLoad(fields, values, options))
        return true;
    // The filter is cleared only after a first miss, so a record the filter shows is found without
    // reading the list again.
    List->ResetFilter();
    return List->LocateAndLoad(fields, values, options);
}

bool TfrmBO::SaveClick() {
    return Guarded([this] {
        if (!Connected)
            return;
        // This is read before the save clears it, so "saved" appears only when something was
        // written.
        const bool modified = List->IsModified();
        List->SaveAndLocate();
        if (modified)
            SetStatusText(RecordText() + QStringLiteral(" saved"));
    });
}

QString TfrmBO::RecordText() {
    DataSet& t = BusinessObject->Table;
    // The reference field is tried first, then "Name"; a blank value falls through, and the window
    // title comes last.
    for (const QString& name : {BusinessObject->RefFieldName(), QStringLiteral("Name")})
        if (const auto f = t.FindField(name); f && !f->asString().trimmed().isEmpty())
            return f->asString().trimmed();
    return windowTitle();
}

void TfrmBO::InsertClick() {
    if (Connected)
        List->NewCurrent();
}

void TfrmBO::ItemsChanged(const QStringList&, int commit) {
    Guarded([&] {
        if (Connected)
            List->RefreshAfterCommit(commit);
    });
}

bool TfrmBO::CancelClick() {
    return Guarded([this] {
        if (Connected)
            List->RevertCurrent();
    });
}

void TfrmBO::navBoBeforeAction(TDBNavigator::Button button) {
    if (!Connected)
        return;
    switch (button) {
    case TDBNavigator::nbInsert:
        InsertClick();
        break;
    case TDBNavigator::nbDelete: {
        const auto loadedId = [this] {
            DataSet& t = BusinessObject->Table;
            // For an empty table or an insert there is no id, so no "deleted" message follows.
            return t.IsEmpty() || t.State() == DataSetState::Insert
                       ? QVariant()
                       : t.FieldByName(QStringLiteral("Id")).value();
        };
        const QVariant id = loadedId();
        const QString text = RecordText();
        List->DeleteWithConfirm();
        // An id that is unchanged after DeleteWithConfirm means the confirmation was declined or
        // nothing was deleted.
        if (!id.isNull() && loadedId() != id)
            SetStatusText(text + QStringLiteral(" deleted"));
        break;
    }
    case TDBNavigator::nbRefresh: {
        // hadRow is read before the refresh, which may empty the query.
        const bool hadRow = !List->Query.IsEmpty();
        // False also after Cancel on the save question: the changes stay.
        if (!List->RefreshCurrent() && hadRow && !List->IsModified())
            throw ERecordNotFound();
        break;
    }
    default:
        break;
    }
}

void TfrmBO::closeEvent(QCloseEvent* event) {
    if (Connected) {
        // This is read before ConfirmClose, whose save or revert callback changes it.
        const bool modified = BusinessObject->HasUnsavedChanges();
        if (!ConfirmClose([this] { List->SaveAndLocate(); }, [this] { List->RevertCurrent(); })) {
            event->ignore();
            return;
        }
        // An unchanged record is reverted on close. A record that is already gone is ignored, and
        // any other error is shown while the window still closes.
        if (!modified) {
            try {
                List->RevertCurrent();
            } catch (const ERecordNotFound&) {
            } catch (const std::exception& e) {
                ShowException(e);
            }
        }
    }
    TfrmMdiChild::closeEvent(event);
    event->accept();
}

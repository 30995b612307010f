/*
 * Implements the window for the single record with Id 1, with the record window's layout,
 * business-object hook and focus steps in its own class. Connect acquires the business object
 * named like the window, loads record 1, binds the data source, follows the item's commits and
 * reloads, and only then marks the window Connected. Any failure on the way releases everything
 * and rethrows, so the repository that called Connect can discard the window. Ok saves and
 * reloads, Cancel and commits made elsewhere reload, and closing asks about unsaved changes first.
 */
#include "framework/windows/SBOWindow.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/BusinessObject.h"
#include "framework/Repository.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmSBO::TfrmSBO(QWidget* parent) : TfrmMdiChild(parent) {
    setWindowTitle(QStringLiteral("Singleton Business Object"));
    dsBOTable = new TDataSource(this);

    auto* layout = new QVBoxLayout(this);
    pnlData = new QWidget(this);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    layout->addWidget(pnlData);
    layout->addStretch(1);

    pnlCommand = new QWidget(this);
    pnlCommand->setObjectName(QStringLiteral("pnlCommand"));
    auto* command = new QHBoxLayout(pnlCommand);
    command->setContentsMargins(0, 6, 0, 0);
    // The cancel button is always "C&ancel" here; Enter moves between fields and Ctrl+Enter
    // presses Ok.
    const TRecordButtons buttons = AddRecordButtons(command, pnlCommand, QStringLiteral("C&ancel"));
    bbSave = buttons.Save;
    bbCancel = buttons.Cancel;
    bbClose = buttons.Close;
    DefaultButton = bbSave;
    EnterMovesFocus = true;
    layout->addWidget(pnlCommand);

    connect(bbSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(bbCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(bbClose, &QPushButton::clicked, this, [this] { CloseChild(); });

    dsBOTable->OnDataChange = [this](const Field* field) {
        if (!field || !Connected)
            return;
        const DataSet& t = BusinessObject->Table;
        if (!t.IsEmpty() || t.State() == DataSetState::Insert)
            FieldChanged(*field);
    };
}

TfrmSBO::~TfrmSBO() {
    release();
}

// This is also the cleanup after a failed Connect, so each step checks BusinessObject instead of
// assuming the connect got that far.
void TfrmSBO::release() {
    Connected = false;
    dsBOTable->SetDataSet(nullptr);
    if (BusinessObject)
        BusinessObject->OnRefresh = previousOnRefresh_;
    previousOnRefresh_ = nullptr;
    try {
        if (BusinessObject)
            dmContext->BusinessObjects.Release(BusinessObject);
    } catch (const std::exception& e) {
        qWarning("%s", qPrintable(ExceptionMessage(e)));
    }
    BusinessObject = nullptr;
}

void TfrmSBO::Connect() {
    // The command buttons were built in the constructor, before a concrete window adds its data
    // controls, so they are moved behind the data panel in the tab order.
    PlaceAfterInTabOrder(pnlData, pnlCommand);
    const QString name = objectName();
    try {
        TdmRepositable* bo = dmContext->BusinessObjects.Acquire(name);
        BusinessObject = dynamic_cast<TBusinessObject*>(bo);
        if (!BusinessObject) {
            dmContext->BusinessObjects.Release(bo);
            throw Exception(TRepository::NotFound(name));
        }
        BusinessObject->Load(1);
        BindDataSources();
        if (!ShowsItems.contains(name))
            ShowsItems << name;
        // OnRefresh is hooked only after the load, so RefreshDisplay is called once by hand below
        // for the record just read.
        previousOnRefresh_ = BusinessObject->OnRefresh;
        BusinessObject->OnRefresh = [this](TBusinessObject& bo) {
            if (previousOnRefresh_)
                previousOnRefresh_(bo);
            RefreshDisplay();
        };
        RefreshDisplay();
        // Ok follows the user's right on this item as dmApp reports it; the window still opens
        // without that right, but Ok stays disabled.
        bbSave->setEnabled(dmApp->HasRight(name, 3));
        // Connected is set last, so the field writes made by the load and the first refresh never
        // reach FieldChanged.
        Connected = true;
    } catch (...) {
        release();
        throw;
    }
}

void TfrmSBO::BindDataSources() {
    dsBOTable->SetDataSet(&BusinessObject->Table);
}

void TfrmSBO::RefreshDisplay() {
    UpdateDisplay();
    focusFirstControl(false);
}

void TfrmSBO::focusFirstControl(bool always) {
    if (TFieldLink::InputStarting())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (!always && !(focus && isAncestorOf(focus)))
        return;
    QWidget* first = FirstControl && FirstControl->isVisibleTo(this) && FirstControl->isEnabled()
                         ? FirstControl
                         : FirstFocusableChild(pnlData);
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

void TfrmSBO::showEvent(QShowEvent* event) {
    TfrmMdiChild::showEvent(event);
    if (!shown_) {
        shown_ = true;
        focusFirstControl(true);
    }
}

void TfrmSBO::save() {
    if (!Connected)
        return;
    // IsModified first writes input typed into a control that still has the
    // focus (Alt+O does not move it); an unchanged record is not written.
    if (!BusinessObject->IsModified())
        return;
    BusinessObject->Save(true);
    // Reading again after the save makes the buffer show the stored record, and through OnRefresh
    // the window redraws.
    BusinessObject->Reload();
}

bool TfrmSBO::SaveClick() {
    return Guarded([this] { save(); });
}

// A commit made elsewhere is read in only when the buffer is neither being edited nor holding
// unsaved changes, so the user's input is not overwritten; a failure is shown instead of leaving
// the notification.
void TfrmSBO::ItemsChanged(const QStringList&, int) {
    Guarded([this] {
        if (Connected && !BusinessObject->Table.Editing() && !BusinessObject->HasUnsavedChanges())
            BusinessObject->Reload();
    });
}

// Cancel drops the changes by reading record 1 again; it returns false when that reload fails.
bool TfrmSBO::CancelClick() {
    return Guarded([this] {
        if (Connected)
            BusinessObject->Reload();
    });
}

// The window stays open when the user answers Cancel or when the chosen save or revert fails. A
// window that is not connected closes without asking.
void TfrmSBO::closeEvent(QCloseEvent* event) {
    if (Connected) {
        // Input the record refuses (a line missing its account) still asks.
        const bool modified = BusinessObject->HasUnsavedChanges();
        if (modified &&
            !AskToSaveBeforeClose(
                windowTitle(), [this] { save(); }, [this] { BusinessObject->Reload(); })) {
            event->ignore();
            return;
        }
    }
    TfrmMdiChild::closeEvent(event);
    event->accept();
}


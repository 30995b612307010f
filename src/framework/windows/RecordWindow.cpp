/*
 * Builds the frame that record windows share: a data panel above a command row, a data source over
 * the business object's buffer, and the steps that acquire, follow and release the business object
 * named like the window. A concrete window calls AcquireBusinessObject, BindDataSources and
 * FollowBusinessObject while it connects. ReleaseBusinessObject undoes them and also runs from the
 * destructor. Connected gates the data-change callback, so field writes reach FieldChanged only
 * between a finished connect and the release. After each load the chained OnRefresh hook calls
 * RefreshDisplay, which redraws the window and refocuses it only when the focus is already inside
 * it.
 */
#include "framework/windows/RecordWindow.h"

#include "core/Exceptions.h"
#include "framework/BusinessObject.h"
#include "framework/Repository.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRecord::TfrmRecord(const QString& title, QWidget* parent) : TfrmMdiChild(parent) {
    setWindowTitle(title);
    dsBOTable = new TDataSource(this);

    auto* layout = new QVBoxLayout(this);
    pnlData = new QWidget(this);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    layout->addWidget(pnlData);
    // The stretch sits between the data panel and the command row, so spare height goes between
    // them and the buttons stay at the bottom.
    layout->addStretch(1);

    pnlCommand = new QWidget(this);
    pnlCommand->setObjectName(QStringLiteral("pnlCommand"));
    CommandRow = new QHBoxLayout(pnlCommand);
    CommandRow->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(pnlCommand);

    // A null field is ignored, and so is every write before Connected is set or after the release.
    // FieldChanged is called only while the buffer holds a record or one is being inserted, so
    // writes to an empty buffer never reach the window.
    dsBOTable->OnDataChange = [this](const Field* field) {
        if (!field || !Connected)
            return;
        const DataSet& t = BusinessObject->Table;
        if (!t.IsEmpty() || t.State() == DataSetState::Insert)
            FieldChanged(*field);
    };
}

void TfrmRecord::AddCommandButtons(const QString& cancelCaption) {
    const TRecordButtons buttons = AddRecordButtons(CommandRow, pnlCommand, cancelCaption);
    bbSave = buttons.Save;
    bbCancel = buttons.Cancel;
    bbClose = buttons.Close;
    // Enter moves on to the next field in this window, while Ctrl+Enter presses Ok as the default
    // button.
    DefaultButton = bbSave;
    EnterMovesFocus = true;
    connect(bbSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(bbCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(bbClose, &QPushButton::clicked, this, [this] { CloseChild(); });
}

TfrmRecord::~TfrmRecord() {
    // The OnRefresh hook is handed back and the business object released even when the window is
    // destroyed without disconnecting first.
    ReleaseBusinessObject();
}

void TfrmRecord::AcquireBusinessObject() {
    const QString name = objectName();
    // Acquire can return any repositable. One that is not a business object is released again at
    // once so it is not left held, and then the lookup fails as not found.
    TdmRepositable* bo = dmContext->BusinessObjects.Acquire(name);
    BusinessObject = dynamic_cast<TBusinessObject*>(bo);
    if (!BusinessObject) {
        dmContext->BusinessObjects.Release(bo);
        throw Exception(TRepository::NotFound(name));
    }
}

void TfrmRecord::FollowBusinessObject() {
    if (!ShowsItems.contains(objectName()))
        ShowsItems << objectName();
    // The previous OnRefresh is kept and called first, so another listener on the same business
    // object still runs; ReleaseBusinessObject puts it back.
    previousOnRefresh_ = BusinessObject->OnRefresh;
    BusinessObject->OnRefresh = [this](TBusinessObject& bo) {
        if (previousOnRefresh_)
            previousOnRefresh_(bo);
        RefreshDisplay();
    };
}

void TfrmRecord::ReleaseBusinessObject() {
    // Connected is cleared and the data source detached before anything else, so no data change
    // made during the release reaches FieldChanged.
    Connected = false;
    dsBOTable->SetDataSet(nullptr);
    if (BusinessObject)
        BusinessObject->OnRefresh = previousOnRefresh_;
    previousOnRefresh_ = nullptr;
    // Release can throw, and this runs from the destructor, so a failure is only logged and the
    // pointer is still cleared.
    try {
        if (BusinessObject)
            dmContext->BusinessObjects.Release(BusinessObject);
    } catch (const std::exception& e) {
        qWarning("%s", qPrintable(ExceptionMessage(e)));
    }
    BusinessObject = nullptr;
}

bool TfrmRecord::ConfirmClose(const std::function<void()>& save,
                              const std::function<void()>& revert) {
    // Input the record refuses (a line missing its account) still asks.
    return !BusinessObject->HasUnsavedChanges() ||
           AskToSaveBeforeClose(windowTitle(), save, revert);
}

void TfrmRecord::BindDataSources() {
    dsBOTable->SetDataSet(&BusinessObject->Table);
}

void TfrmRecord::RefreshDisplay() {
    UpdateDisplay();
    FocusFirstControl(false);
}

void TfrmRecord::FocusFirstControl(bool always) {
    if (TFieldLink::InputStarting())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (!always && !(focus && isAncestorOf(focus)))
        return; // never take the focus from another window
    // FirstControl is used only when it is visible within this window and enabled; otherwise the
    // first tab-focusable control of pnlData is used, and nothing gets the focus when there is
    // none.
    QWidget* first = FirstControl && FirstControl->isVisibleTo(this) && FirstControl->isEnabled()
                         ? FirstControl
                         : FirstFocusableChild(pnlData);
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

void TfrmRecord::showEvent(QShowEvent* event) {
    TfrmMdiChild::showEvent(event);
    // Only the first show takes the focus unconditionally; later show events leave the focus where
    // it is.
    if (!shown_) {
        shown_ = true;
        FocusFirstControl(true);
    }
}

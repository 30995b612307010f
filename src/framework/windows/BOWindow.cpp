#include "framework/windows/BOWindow.h"

#include "core/Exceptions.h"
#include "framework/BusinessObject.h"
#include "framework/BusinessObjectList.h"
#include "framework/Repository.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TfrmBO::TfrmBO(QWidget* parent) : TfrmMdiChild(parent) {
    setWindowTitle(QStringLiteral("Business Object"));
    dsBOTable = new TDataSource(this);
    dsBOLQuery = new TDataSource(this);

    auto* layout = new QVBoxLayout(this);
    pnlData = new QWidget(this);
    pnlData->setObjectName(QStringLiteral("pnlData"));
    layout->addWidget(pnlData);
    layout->addStretch(1);

    pnlCommand = new QWidget(this);
    pnlCommand->setObjectName(QStringLiteral("pnlCommand"));
    auto* command = new QHBoxLayout(pnlCommand);
    command->setContentsMargins(0, 6, 0, 0);
    navBol = new TDBNavigator(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast},
        pnlCommand);
    navBol->setObjectName(QStringLiteral("navBol"));
    navBol->SetDataSource(dsBOLQuery);
    navBo = new TDBNavigator(
        {TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbRefresh}, pnlCommand);
    navBo->setObjectName(QStringLiteral("navBo"));
    navBo->BeforeAction = [this](TDBNavigator::Button b) { navBoBeforeAction(b); };
    command->addWidget(navBol);
    command->addSpacing(8);
    command->addWidget(navBo);
    const TRecordButtons buttons = AddRecordButtons(command, pnlCommand, QStringLiteral("Ca&ncel"));
    bbSave = buttons.Save;
    bbCancel = buttons.Cancel;
    bbClose = buttons.Close;
    DefaultButton = bbSave;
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

TfrmBO::~TfrmBO() {
    release();
}

void TfrmBO::release() {
    Connected = false;
    // Controls and grids let go of the buffers before the buffers go.
    dsBOTable->SetDataSet(nullptr);
    dsBOLQuery->SetDataSet(nullptr);
    if (BusinessObject) {
        BusinessObject->OnRefresh = previousOnRefresh_;
        BusinessObject->OnBeforeSave = previousOnBeforeSave_;
    }
    previousOnRefresh_ = nullptr;
    previousOnBeforeSave_ = nullptr;
    try {
        if (List)
            dmContext->BusinessObjectLists.Release(List);
        if (BusinessObject)
            dmContext->BusinessObjects.Release(BusinessObject);
    } catch (const std::exception& e) {
        qWarning("%s", qPrintable(ExceptionMessage(e)));
    }
    List = nullptr;
    BusinessObject = nullptr;
}

void TfrmBO::Connect() {
    PlaceAfterInTabOrder(pnlData, pnlCommand);
    const QString name = objectName();
    try {
        TdmRepositable* bo = dmContext->BusinessObjects.Acquire(name);
        BusinessObject = dynamic_cast<TBusinessObject*>(bo);
        if (!BusinessObject) {
            dmContext->BusinessObjects.Release(bo);
            throw Exception(TRepository::NotFound(name));
        }
        TdmRepositable* list = dmContext->BusinessObjectLists.Acquire(name);
        List = dynamic_cast<TBusinessObjectList*>(list);
        if (!List) {
            dmContext->BusinessObjectLists.Release(list);
            throw Exception(TRepository::NotFound(name));
        }
        BindDataSources();
        previousOnRefresh_ = BusinessObject->OnRefresh;
        BusinessObject->OnRefresh = [this](TBusinessObject& bo) {
            if (previousOnRefresh_)
                previousOnRefresh_(bo);
            RefreshDisplay();
        };
        previousOnBeforeSave_ = BusinessObject->OnBeforeSave;
        BusinessObject->OnBeforeSave = [this](TBusinessObject& bo) {
            if (previousOnBeforeSave_)
                previousOnBeforeSave_(bo);
            BeforeSave();
        };
        RefreshDisplay();
        Connected = true;
    } catch (...) {
        release();
        throw;
    }
}

void TfrmBO::BindDataSources() {
    dsBOTable->SetDataSet(&BusinessObject->Table);
    dsBOLQuery->SetDataSet(&List->Query);
}

void TfrmBO::RefreshDisplay() {
    UpdateDisplay();
    focusFirstControl(false);
}

void TfrmBO::focusFirstControl(bool always) {
    if (TFieldLink::InputStarting())
        return;
    QWidget* focus = QApplication::focusWidget();
    if (!always && !(focus && isAncestorOf(focus)))
        return; // never take the focus from another window
    QWidget* first = FirstControl && FirstControl->isVisibleTo(this) && FirstControl->isEnabled()
                         ? FirstControl
                         : FirstFocusableChild(pnlData);
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

void TfrmBO::showEvent(QShowEvent* event) {
    TfrmMdiChild::showEvent(event);
    if (!shown_) {
        shown_ = true;
        focusFirstControl(true);
    }
}

bool TfrmBO::Find(const QStringList& fields, const QVariantList& values, LocateOptions options) {
    if (!Connected)
        return false;
    if (List->LocateAndLoad(fields, values, options))
        return true;
    List->ResetFilter();
    return List->LocateAndLoad(fields, values, options);
}

bool TfrmBO::SaveClick() {
    return Guarded([this] {
        if (Connected)
            List->SaveAndLocate();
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
        List->NewCurrent();
        break;
    case TDBNavigator::nbDelete:
        List->DeleteWithConfirm();
        break;
    case TDBNavigator::nbRefresh: {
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
        bool modified = false;
        if (!Guarded([&] { modified = BusinessObject->IsModified(); })) {
            event->ignore();
            return;
        }
        if (modified) {
            if (!AskToSaveBeforeClose(
                    windowTitle(), [this] { List->SaveAndLocate(); },
                    [this] { List->RevertCurrent(); })) {
                event->ignore();
                return;
            }
        } else {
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


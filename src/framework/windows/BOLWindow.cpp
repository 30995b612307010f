/*
 * Shows a business object list in an MDI child window, with a search bar above a grid and a
 * navigator and command buttons below. Connect acquires the list named by the window's objectName
 * from dmContext->BusinessObjectLists, points the grid's data source at its Query, fills Search By
 * and enables New and Delete by the user's rights; release undoes this and runs both from the
 * destructor and when Connect fails. Button and grid handlers run inside Guarded, and record
 * windows are acquired from dmWindows under the same name. TfrmWithFilterBOL adds a Filter field
 * and button, shown only when the list is a TbolWithFilter whose WhereDef has rows.
 */
#include "framework/windows/BOLWindow.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "framework/BusinessObjectList.h"
#include "framework/Repository.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/FilterDialog.h"
#include "framework/windows/WindowRepository.h"
#include "framework/windows/WindowRoutines.h"

#include <QComboBox>
#include <QDialog>
#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// ---- TfrmBOL ----

TfrmBOL::TfrmBOL(QWidget* parent) : TfrmMdiChild(parent) {
    setWindowTitle(QStringLiteral("List"));
    // The data source has no dataset until BindDataSources points it at List->Query; release
    // detaches it again.
    dsBOLQuery = new TDataSource(this);
    auto* layout = new QVBoxLayout(this);

    pnlFilter = new QWidget(this);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    filterLayout_ = new QHBoxLayout(pnlFilter);
    filterLayout_->setContentsMargins(0, 0, 0, 0);
    auto* lbSearch = new QLabel(QStringLiteral("&Search:"), pnlFilter);
    edSearch = new QLineEdit(pnlFilter);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setClearButtonEnabled(true);
    lbSearch->setBuddy(edSearch);
    auto* lbSearchBy = new QLabel(QStringLiteral("Search &By:"), pnlFilter);
    cbSearchBy = new QComboBox(pnlFilter);
    cbSearchBy->setObjectName(QStringLiteral("cbSearchBy"));
    cbSearchBy->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lbSearchBy->setBuddy(cbSearchBy);
    filterLayout_->addWidget(lbSearch);
    filterLayout_->addWidget(edSearch, 1);
    filterLayout_->addSpacing(12);
    filterLayout_->addWidget(lbSearchBy);
    filterLayout_->addWidget(cbSearchBy);
    filterLayout_->addStretch(1);
    layout->addWidget(pnlFilter);

    Grid = new TDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The grid model and the navigator both read through dsBOLQuery, so they follow the same
    // current record.
    GridModel = new TDataSetModel(dsBOLQuery, this);
    Grid->SetDataModel(GridModel);
    layout->addWidget(Grid, 1);

    pnlCommand = new QWidget(this);
    pnlCommand->setObjectName(QStringLiteral("pnlCommand"));
    auto* command = new QHBoxLayout(pnlCommand);
    command->setContentsMargins(0, 0, 0, 0);
    navBol = new TDBNavigator(
        {TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast},
        pnlCommand);
    navBol->setObjectName(QStringLiteral("navBol"));
    navBol->SetDataSource(dsBOLQuery);
    bbNew = new QPushButton(QStringLiteral("&New"), pnlCommand);
    bbNew->setObjectName(QStringLiteral("bbNew"));
    bbEdit = new QPushButton(QStringLiteral("&Edit"), pnlCommand);
    // Edit is the default action, as is activating a grid record, which also runs EditClick.
    DefaultButton = bbEdit;
    bbEdit->setObjectName(QStringLiteral("bbEdit"));
    bbEdit->setDefault(true);
    bbDelete = new QPushButton(QStringLiteral("&Delete"), pnlCommand);
    bbDelete->setObjectName(QStringLiteral("bbDelete"));
    bbRefresh = new QPushButton(QStringLiteral("&Refresh"), pnlCommand);
    bbRefresh->setObjectName(QStringLiteral("bbRefresh"));
    bbClose = new QPushButton(QStringLiteral("&Close"), pnlCommand);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    command->addWidget(navBol);
    command->addStretch(1);
    for (QPushButton* b : {bbNew, bbEdit, bbDelete, bbRefresh, bbClose})
        command->addWidget(b);
    layout->addWidget(pnlCommand);

    // textEdited fires only for the user's typing, not for setText, so filling the box in code
    // starts no search.
    connect(edSearch, &QLineEdit::textEdited, this, &TfrmBOL::Search);
    connect(Grid, &TDBGrid::RecordActivated, this, &TfrmBOL::EditClick);
    connect(bbNew, &QPushButton::clicked, this, &TfrmBOL::NewClick);
    connect(bbEdit, &QPushButton::clicked, this, &TfrmBOL::EditClick);
    connect(bbDelete, &QPushButton::clicked, this, &TfrmBOL::DeleteClick);
    connect(bbRefresh, &QPushButton::clicked, this, &TfrmBOL::RefreshClick);
    connect(bbClose, &QPushButton::clicked, this, [this] { CloseChild(); });
    resize(640, 400);
}

TfrmBOL::~TfrmBOL() {
    release();
}

void TfrmBOL::release() {
    // Cleared first, so slots such as Search, DeleteClick and ItemsChanged ignore the window while
    // it is being torn down.
    Connected = false;
    // Detached before the list is released, because the query belongs to List.
    dsBOLQuery->SetDataSet(nullptr);
    // A failed release is only logged: this runs in the destructor and inside Connect's catch,
    // where a new exception would end the program or hide the original one.
    try {
        if (List)
            dmContext->BusinessObjectLists.Release(List);
    } catch (const std::exception& e) {
        qWarning("%s", qPrintable(ExceptionMessage(e)));
    }
    // Nulled so a later call, e.g. the destructor after a failed Connect, releases nothing twice.
    List = nullptr;
}

void TfrmBOL::SetColumns(const QList<TGridColumn>& columns) {
    GridModel->SetColumns(columns);
    Grid->ApplyColumnWidths();
}

void TfrmBOL::Connect() {
    const QString name = objectName();
    try {
        // The window's objectName is the repository key; the same name selects the record window
        // and the rights.
        TdmRepositable* list = dmContext->BusinessObjectLists.Acquire(name);
        List = dynamic_cast<TBusinessObjectList*>(list);
        // An entry that is not a TBusinessObjectList is handed back before throwing, so it is not
        // left acquired.
        if (!List) {
            dmContext->BusinessObjectLists.Release(list);
            throw Exception(TRepository::NotFound(name));
        }
        BindDataSources();
        if (!ShowsItems.contains(name))
            ShowsItems << name;
        // What the user has no right to do is not offered.
        bbNew->setEnabled(dmApp->HasRight(name, 2));
        bbDelete->setEnabled(dmApp->HasRight(name, 4));
        // Set last, only after every step above has succeeded.
        Connected = true;
    } catch (...) {
        // Any failure undoes the partial binding, then the same exception goes on to the caller.
        release();
        throw;
    }
}

void TfrmBOL::BindDataSources() {
    dsBOLQuery->SetDataSet(&List->Query);
    Grid->ApplyColumnWidths();
    // Search by the text and integer columns; one-character flags are left out.
    cbSearchBy->clear();
    // Each item shows the column header and carries the field name. E.g. a String of size 40 and
    // an Integer column are offered; a String of size 1, a date or a float column is not.
    for (int i = 0; i < GridModel->columnCount(); ++i) {
        const auto field = GridModel->ColumnField(i);
        if (!field || field->def().kind != FieldKind::Data)
            continue;
        const FieldType type = field->def().type;
        const bool text = type == FieldType::String && field->def().size != 1;
        const bool integer = type == FieldType::SmallInt || type == FieldType::Integer;
        if (text || integer)
            cbSearchBy->addItem(
                GridModel->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(),
                field->name());
    }
    // The first column is preselected so typing searches at once; with no items the index stays -1
    // and Search returns.
    if (cbSearchBy->count() > 0)
        cbSearchBy->setCurrentIndex(0);
}

// Jumps to the first matching record as the user types. Text columns match a case-insensitive
// prefix ("smi" finds "Smith"); integer columns need a whole number, so " 42 " finds 42 while "4a"
// does nothing.
void TfrmBOL::Search(const QString& text) {
    if (!Connected || text.isEmpty() || cbSearchBy->currentIndex() < 0)
        return;
    const QString fieldName = cbSearchBy->currentData().toString();
    const auto field = List->Query.FindField(fieldName);
    // The chosen field may be absent from the current query.
    if (!field)
        return;
    QVariant key;
    LocateOptions options;
    if (field->def().type == FieldType::String) {
        key = text;
        options.caseInsensitive = true;
        options.partialKey = true;
    } else {
        bool ok = false;
        const int number = text.trimmed().toInt(&ok);
        if (!ok)
            return;
        key = number;
    }
    try {
        List->QueryBeforeScroll(); // leaving a modified record asks first
        // Errors are shown here because this slot runs from typing, with no caller to catch them.
        List->Locate({fieldName}, {key}, options);
    } catch (const std::exception& e) {
        ShowException(e);
    }
}

TfrmMdiChild* TfrmBOL::ShowRecordWindow() {
    // A row chosen a moment ago is loaded now rather than after the pause.
    if (List && List->Timer.isActive())
        List->TimerTimer();
    // The record window is acquired under the list's name and shown.
    TfrmMdiChild* window = dmWindows->RecordWindows.Acquire(objectName());
    window->ShowChild();
    return window;
}

// The list of names is not used here; the commit value goes to RefreshAfterCommit only while
// connected.
void TfrmBOL::ItemsChanged(const QStringList&, int commit) {
    Guarded([&] {
        if (Connected)
            List->RefreshAfterCommit(commit);
    });
}

void TfrmBOL::NewClick() {
    Guarded([this] {
        // The record window is opened first; a TfrmBO starts the insert itself, any other window
        // leaves it to the list's NewCurrent.
        TfrmMdiChild* window = ShowRecordWindow();
        if (auto* record = dynamic_cast<TfrmBO*>(window))
            record->InsertClick();
        else
            List->NewCurrent();
    });
}

void TfrmBOL::EditClick() {
    Guarded([this] { ShowRecordWindow(); });
}

void TfrmBOL::DeleteClick() {
    Guarded([this] {
        if (Connected)
            List->DeleteWithConfirm();
    });
}

void TfrmBOL::RefreshClick() {
    Guarded([this] {
        if (Connected)
            List->RefreshCurrent();
    });
}

void TfrmBOL::showEvent(QShowEvent* event) {
    TfrmMdiChild::showEvent(event);
    // Focus goes to the grid only on the first show; later shows keep the user's focus.
    if (!shown_) {
        shown_ = true;
        Grid->setFocus(Qt::OtherFocusReason);
    }
}


// ---- TfrmWithFilterBOL ----

TfrmWithFilterBOL::TfrmWithFilterBOL(QWidget* parent) : TfrmBOL(parent) {
    // The filter controls follow Search By in the same bar and stay hidden until Connect finds a
    // filter.
    lbFilter = new QLabel(QStringLiteral("Fi&lter:"), pnlFilter);
    edFilter = new QLineEdit(pnlFilter);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    // Read-only: it only shows the filter name, which changes through the button.
    edFilter->setReadOnly(true);
    btFilter = new QToolButton(pnlFilter);
    btFilter->setObjectName(QStringLiteral("btFilter"));
    btFilter->setText(QStringLiteral("..."));
    btFilter->setToolTip(QStringLiteral("Filter"));
    btFilter->setFocusPolicy(Qt::StrongFocus);
    // The button is the label's buddy because the edit cannot be changed, so the shortcut focuses
    // the button.
    lbFilter->setBuddy(btFilter);
    filterLayout_->addWidget(lbFilter);
    filterLayout_->addWidget(edFilter);
    filterLayout_->addWidget(btFilter);
    QWidget::setTabOrder(cbSearchBy, edFilter);
    QWidget::setTabOrder(edFilter, btFilter);
    for (QWidget* w : {static_cast<QWidget*>(lbFilter), static_cast<QWidget*>(edFilter),
                       static_cast<QWidget*>(btFilter)})
        w->setVisible(false);
    connect(btFilter, &QToolButton::clicked, this, &TfrmWithFilterBOL::FilterClick);
}

TbolWithFilter* TfrmWithFilterBOL::FilterList() const {
    // Null when not connected or when the list is not a TbolWithFilter.
    return dynamic_cast<TbolWithFilter*>(List);
}

void TfrmWithFilterBOL::Connect() {
    TfrmBOL::Connect();
    TbolWithFilter* list = FilterList();
    // A WhereDef with zero rows has nothing to filter by, so the controls stay hidden.
    const bool hasFilter = list && list->WhereDef && list->WhereDef->RowCount() > 0;
    lbFilter->setVisible(hasFilter);
    edFilter->setVisible(hasFilter);
    btFilter->setVisible(hasFilter);
    if (hasFilter)
        edFilter->setText(list->WhereDef->FilterName());
}

void TfrmWithFilterBOL::FilterClick() {
    TbolWithFilter* list = FilterList();
    if (!Connected || !list || !list->WhereDef)
        return;
    Guarded([&] {
        TdlgFilter dialog(*list->WhereDef, this);
        // Only an accepted dialog updates the shown name, marks the filter as changed and
        // refreshes the list.
        if (dialog.exec() != QDialog::Accepted)
            return;
        edFilter->setText(list->WhereDef->FilterName());
        list->FilterChanged = true;
        list->RefreshCurrent();
    });
}

// Creates two actions: PrintJournal for the caller to place, and AccountJournal added to the
// grid's right-click menu. Each throws NotImplemented when its window is not registered.
TfrmBOL::TJournalCommands TfrmBOL::AddJournalCommands(int accountKind,
                                                      const QString& printWindow,
                                                      const QString& printCaption,
                                                      const QString& accountCaption) {
    TJournalCommands c;
    c.PrintJournal = new QAction(printCaption, this);
    c.PrintJournal->setObjectName(QStringLiteral("miPrintJournal"));
    // printWindow is captured by value since the action outlives this call.
    connect(c.PrintJournal, &QAction::triggered, this, [printWindow] {
        Guarded([&] {
            if (!dmWindows->OtherWindows.IsRegistered(printWindow))
                throw Exception(Msg::NotImplemented);
            dmWindows->OtherWindows.Acquire(printWindow)->ShowChild();
        });
    });

    c.AccountJournal = new QAction(accountCaption, this);
    c.AccountJournal->setObjectName(QStringLiteral("miAccountJournal"));
    Grid->addAction(c.AccountJournal);
    // The grid's own actions become its context menu.
    Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(c.AccountJournal, &QAction::triggered, this, [this, accountKind] {
        Guarded([&] {
            // With no current record there is no Id to show, so nothing happens.
            if (!Connected || !List || List->Query.IsEmpty())
                return;
            // The current row's Id and the accountKind given here select the journal to show.
            const int id = List->Query.FieldByName(QStringLiteral("Id")).asInteger();
            const QString name = TAccountJournalViewer::WindowName;
            if (!dmWindows->OtherWindows.IsRegistered(name))
                throw Exception(Msg::NotImplemented);
            // The cast rejects a window registered under this name that is not an account journal
            // viewer.
            auto* viewer =
                dynamic_cast<TAccountJournalViewer*>(dmWindows->OtherWindows.Acquire(name));
            if (!viewer)
                throw Exception(Msg::NotImplemented);
            viewer->ShowAccountJournal(accountKind, id);
        });
    });
    return c;
}

QPushButton* TfrmBOL::AddCommandButton(QAction* action, const QString& objectName) {
    // The caption is copied once, so a later change of the action's text does not reach the
    // button.
    auto* button = new QPushButton(action->text(), pnlCommand);
    button->setObjectName(objectName);
    if (auto* command = qobject_cast<QHBoxLayout*>(pnlCommand->layout()))
        command->insertWidget(command->indexOf(bbNew), button);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

/*
 * Builds the transaction log window: a filter panel (date preset, from and to dates, current-only
 * switch), two grids in a vertical splitter over the transactions and the selected transaction's
 * lines, and a print and close panel. The constructor only builds widgets. The data module comes
 * into being in Connect, so until then every handler checks dm_ and does nothing. The date edits
 * and the preset combo take their values back from the module through showDates, under signal
 * blockers, so a change made in code never re-enters the handlers.
 */
#include "ledger/windows/TransWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/WindowRepository.h"
#include "framework/windows/WindowRoutines.h"
#include "ledger/dmTrans.h"
#include "printing/ReportKinds.h"
#include "printing/windows/PrintCommands.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

// The grids read through dsTrans and dsTransLine, which stay unbound until Connect hands them the
// module's queries.
TfrmTrans::TfrmTrans(QWidget* parent) : TfrmMdiChild(parent) {
    setWindowTitle(QStringLiteral("Transactions"));
    dsTrans = new TDataSource(this);
    dsTransLine = new TDataSource(this);
    auto* layout = new QVBoxLayout(this);

    auto* pnlFilter = new QWidget(this);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    auto* filter = new QHBoxLayout(pnlFilter);
    filter->setContentsMargins(0, 0, 0, 0);
    auto* lbDates = new QLabel(QStringLiteral("D&ates:"), pnlFilter);
    cbDates = new QComboBox(pnlFilter);
    cbDates->setObjectName(QStringLiteral("cbDates"));
    cbDates->addItems(TdmTrans::PresetNames());
    lbDates->setBuddy(cbDates);
    auto* lbFrom = new QLabel(QStringLiteral("Fro&m:"), pnlFilter);
    deFrom = new TDateEdit(pnlFilter);
    deFrom->setObjectName(QStringLiteral("deFrom"));
    lbFrom->setBuddy(deFrom);
    auto* lbTo = new QLabel(QStringLiteral("T&o:"), pnlFilter);
    deTo = new TDateEdit(pnlFilter);
    deTo->setObjectName(QStringLiteral("deTo"));
    lbTo->setBuddy(deTo);
    auto* lbShowCurrentOnly = new QLabel(QStringLiteral("Show C&urrent Only:"), pnlFilter);
    cbShowCurrentOnly = new QCheckBox(pnlFilter);
    cbShowCurrentOnly->setObjectName(QStringLiteral("cbShowCurrentOnly"));
    // This is only the state before Connect, which sets the box from the module without firing
    // toggled.
    cbShowCurrentOnly->setChecked(true);
    lbShowCurrentOnly->setBuddy(cbShowCurrentOnly);
    bbRefresh = new QPushButton(QStringLiteral("&Refresh"), pnlFilter);
    bbRefresh->setObjectName(QStringLiteral("bbRefresh"));
    for (QWidget* w : {static_cast<QWidget*>(lbDates), static_cast<QWidget*>(cbDates)})
        filter->addWidget(w);
    filter->addSpacing(12);
    for (QWidget* w : {static_cast<QWidget*>(lbFrom), static_cast<QWidget*>(deFrom),
                       static_cast<QWidget*>(lbTo), static_cast<QWidget*>(deTo)})
        filter->addWidget(w);
    filter->addSpacing(12);
    filter->addWidget(lbShowCurrentOnly);
    filter->addWidget(cbShowCurrentOnly);
    filter->addStretch(1);
    filter->addWidget(bbRefresh);
    layout->addWidget(pnlFilter);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    grdTrans = new TDBGrid(splitter);
    grdTrans->setObjectName(QStringLiteral("grdTrans"));
    // The model reads rows through the data source, so the field names in the column list must
    // match the query's fields. The number is the column width.
    grdTransModel = new TDataSetModel(dsTrans, this);
    grdTransModel->SetColumns(
        {TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
         TGridColumn(QStringLiteral("Id"), QStringLiteral("Id"), 60),
         TGridColumn(QStringLiteral("Version"), QStringLiteral("Ver"), 40),
         TGridColumn(QStringLiteral("Status"), QStringLiteral("Status"), 70),
         TGridColumn(QStringLiteral("LastModified"), QStringLiteral("Last Modified"), 130),
         TGridColumn(QStringLiteral("SrcType"), QStringLiteral("Src Type"), 130),
         TGridColumn(QStringLiteral("SourceRef"), QStringLiteral("Src Ref"), 90),
         TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 200),
         TGridColumn(QStringLiteral("UserId"), QStringLiteral("User Id"), 80)});
    grdTrans->SetDataModel(grdTransModel);
    miSourceDocument = new QAction(QStringLiteral("Source Document"), this);
    miSourceDocument->setObjectName(QStringLiteral("miSourceDocument"));
    grdTrans->addAction(miSourceDocument);
    // With ActionsContextMenu the grid's pop-up menu is made of its actions, here just "Source
    // Document".
    grdTrans->setContextMenuPolicy(Qt::ActionsContextMenu);

    grdTransLine = new TDBGrid(splitter);
    grdTransLine->setObjectName(QStringLiteral("grdTransLine"));
    grdTransLineModel = new TDataSetModel(dsTransLine, this);
    grdTransLineModel->SetColumns(
        {TGridColumn(QStringLiteral("Account"), QStringLiteral("Account"), 180),
         TGridColumn(QStringLiteral("SubAccount"), QStringLiteral("Sub Account"), 150),
         TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 200),
         TGridColumn(QStringLiteral("Debit"), QStringLiteral("Debit"), 100),
         TGridColumn(QStringLiteral("Credit"), QStringLiteral("Credit"), 100),
         TGridColumn(QStringLiteral("Remark"), QStringLiteral("Remark"), 150)});
    grdTransLine->SetDataModel(grdTransLineModel);
    // Extra height is split 3 to 2 between the transaction grid and the line grid.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    auto* pnlCommand = new QWidget(this);
    pnlCommand->setObjectName(QStringLiteral("pnlCommand"));
    auto* command = new QHBoxLayout(pnlCommand);
    command->setContentsMargins(0, 0, 0, 0);
    bbPrint = new QPushButton(QStringLiteral("&Print"), pnlCommand);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    // The lambda reads dm_ when it is called, not when it is built, so it yields the module made
    // by Connect, or null before it.
    print_ = new TPrintCommands(this, QStringLiteral("Trans"), ReportKind::TransactionLog,
                                [this] { return std::any(dm_.get()); });
    tbOthers = print_->MakeOthersButton(pnlCommand);
    bbClose = new QPushButton(QStringLiteral("&Close"), pnlCommand);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    command->addWidget(bbPrint);
    command->addWidget(tbOthers);
    command->addStretch(1);
    command->addWidget(bbClose);
    layout->addWidget(pnlCommand);

    connect(cbDates, &QComboBox::activated, this, &TfrmTrans::presetChosen);
    // After the module takes the date, showDates writes back what the module holds, so the combo
    // shows the module's preset after a manual date edit.
    connect(deFrom, &QDateEdit::dateChanged, this, [this] {
        if (dm_)
            dm_->SetFromDate(deFrom->date());
        showDates();
    });
    connect(deTo, &QDateEdit::dateChanged, this, [this] {
        if (dm_)
            dm_->SetToDate(deTo->date());
        showDates();
    });
    connect(cbShowCurrentOnly, &QCheckBox::toggled, this, [this](bool on) {
        Guarded([&] {
            if (dm_)
                dm_->SetShowCurrentOnly(on);
        });
    });
    connect(bbRefresh, &QPushButton::clicked, this, &TfrmTrans::RefreshClick);
    connect(miSourceDocument, &QAction::triggered, this, &TfrmTrans::SourceDocumentClick);
    connect(grdTrans, &TDBGrid::RecordActivated, this, &TfrmTrans::SourceDocumentClick);
    connect(bbPrint, &QPushButton::clicked, this, &TfrmTrans::PrintClick);
    connect(bbClose, &QPushButton::clicked, this, [this] { CloseChild(); });
    // ShowsItems lists "Trans" among the items this window shows.
    ShowsItems << QStringLiteral("Trans");
}

// dm_ is destroyed after this body, but the data sources are child objects and are deleted later
// by the base class. Unbinding them here keeps them from holding pointers to queries that are
// already gone.
TfrmTrans::~TfrmTrans() {
    // The grids let go of the buffers before the buffers go.
    dsTrans->SetDataSet(nullptr);
    dsTransLine->SetDataSet(nullptr);
}

void TfrmTrans::Connect() {
    // The module is opened before it is stored. If Open throws, the local unique_ptr frees it and
    // dm_ stays null, so the handlers keep doing nothing.
    auto dm = std::make_unique<TdmTrans>();
    dm->Open();
    dm_ = std::move(dm);
    dsTrans->SetDataSet(&dm_->qryTrans);
    dsTransLine->SetDataSet(&dm_->qryTransLine);
    showDates();
    // The blocker lasts to the end of the function. It keeps toggled from sending
    // SetShowCurrentOnly back into the module that supplied the value.
    const QSignalBlocker block(cbShowCurrentOnly);
    cbShowCurrentOnly->setChecked(dm_->ShowCurrentOnly());
}

void TfrmTrans::showDates() {
    if (!dm_)
        return;
    // Without the blockers, setDate would fire the dateChanged handlers. Setting From first would
    // then push a From and old To pair into the module and recurse through showDates.
    const QSignalBlocker blockFrom(deFrom);
    const QSignalBlocker blockTo(deTo);
    deFrom->setDate(dm_->FromDate());
    deTo->setDate(dm_->ToDate());
    // The preset's enum value is used as the combo index, so the order of PresetNames must match
    // TDatePreset. setCurrentIndex does not emit activated, so the combo needs no blocker.
    cbDates->setCurrentIndex(int(dm_->Preset()));
}

void TfrmTrans::presetChosen(int index) {
    if (!dm_)
        return;
    // The index is cast straight to the enum, which relies on the same matching order.
    dm_->SetPreset(TdmTrans::TDatePreset(index));
    showDates();
}

void TfrmTrans::RefreshClick() {
    Guarded([this] {
        if (dm_)
            dm_->Refresh();
    });
}

// The items and the commit are ignored: any change reruns the query for the current dates.
void TfrmTrans::ItemsChanged(const QStringList&, int) {
    RefreshClick();
}

void TfrmTrans::SourceDocumentClick() {
    Guarded([this] {
        if (!dm_)
            return;
        const auto source = dm_->SourceDocument();
        // An empty result, a version with no source document, does nothing. Otherwise the document
        // is opened by item name and Id, with SourceNotFound passed along.
        if (source)
            ShowSourceDocument(source->ItemName, source->Id, TdmTrans::SourceNotFound);
    });
}

void TfrmTrans::PrintClick() {
    print_->Print();
}

void TfrmTrans::PrintPreviewClick() {
    print_->Preview();
}

void TfrmTrans::SelectReportFormClick() {
    print_->SelectReportForm();
}

// Escape closes the window like "&Close"; every other key goes to the base class.
void TfrmTrans::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        CloseChild();
        event->accept();
        return;
    }
    TfrmMdiChild::keyPressEvent(event);
}

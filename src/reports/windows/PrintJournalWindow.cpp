/*
 * Holds two pieces. The first is a dialog asking for a date range and an account journal template.
 * The second is a window listing the accounts of one kind from TdmPrintJournal, with a tick
 * column. Connect loads the accounts and attaches their table to the data source that the grid
 * model reads; search, filter and select-all act on the data module. Print shows the dialog, then
 * PrintJournals opens each selected account's journal in one shared TdmAccountJournal. Each
 * journal is printed through a report object acquired once from the context and kept for later
 * runs.
 */
#include "reports/windows/PrintJournalWindow.h"

#include "core/Exceptions.h"
#include "framework/Repository.h"
#include "framework/WhereDef.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataSetModel.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/FilterDialog.h"
#include "framework/windows/WindowRoutines.h"
#include "ledger/dmTrans.h"
#include "printing/PrintForm.h"
#include "printing/ReportKinds.h"
#include "printing/ReportStore.h"
#include "reports/dmAccountJournal.h"
#include "reports/dmPrintJournal.h"
#include "reports/windows/DateRangeControls.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TdlgPrintAccountJournal::TdlgPrintAccountJournal(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Print Account Journal"));
    auto* layout = new QVBoxLayout(this);
    auto* dates = new QHBoxLayout;
    // Month-To-Date is the initial preset. The range controls add their labelled widgets into the
    // dates row.
    Dates = new TDateRangeControls(this, dates, int(TdmTrans::TDatePreset::MonthToDate));
    layout->addLayout(dates);

    auto* report = new QHBoxLayout;
    cbReport = new QComboBox(this);
    cbReport->setObjectName(QStringLiteral("cbReport"));
    cbReport->addItems(ReportStore::TemplateNames(ReportKind::AccountJournal));
    // Only the default-name lookup is guarded, so an exception from TemplateNames above leaves the
    // constructor. When findText gives -1, the default is not in the list and the first template
    // stays current.
    try {
        const int at = cbReport->findText(ReportStore::DefaultName(ReportKind::AccountJournal));
        if (at >= 0)
            cbReport->setCurrentIndex(at);
    } catch (const Exception&) {
        // No default template for the kind: the first one is offered.
    }
    auto* label = new QLabel(QStringLiteral("&Report"), this);
    label->setBuddy(cbReport);
    report->addWidget(label);
    report->addWidget(cbReport, 1);
    layout->addLayout(report);

    auto* buttons = new QDialogButtonBox(this);
    bbOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbCancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    // Accept and reject only close the dialog. PrintClick reads Dates and cbReport after exec
    // returns, while the dialog still lives as its local.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TfrmPrintJournal::TfrmPrintJournal(int accountKind, const QString& caption, QWidget* parent)
    : TfrmMdiChild(parent), dm_(std::make_unique<TdmPrintJournal>(accountKind)) {
    setWindowTitle(caption);
    dsAccount = new TDataSource(this);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    auto* search = new QLabel(QStringLiteral("Search:"), this);
    search->setBuddy(edSearch);
    top->addWidget(search);
    top->addWidget(edSearch, 1);
    lbFilter = new QLabel(QStringLiteral("Filter:"), this);
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    edFilter->setReadOnly(true);
    btFilter = new QToolButton(this);
    btFilter->setObjectName(QStringLiteral("btFilter"));
    btFilter->setText(QStringLiteral("..."));
    lbFilter->setBuddy(btFilter);
    top->addWidget(lbFilter);
    top->addWidget(edFilter, 1);
    top->addWidget(btFilter);
    // A data module without a filter hides the whole filter group. FilterClick also returns at
    // once in that case.
    const bool filtered = dm_->Filter() != nullptr;
    lbFilter->setVisible(filtered);
    edFilter->setVisible(filtered);
    btFilter->setVisible(filtered);
    layout->addLayout(top);

    grdAccount = new TDBGrid(this);
    grdAccount->setObjectName(QStringLiteral("grdAccount"));
    grdAccountModel = new TDataSetModel(dsAccount, this);
    grdAccountModel->SetEditable(true); // the Selected mark only
    grdAccountModel->SetColumns(
        {TGridColumn(QStringLiteral("Name"), QStringLiteral("Name"), 250),
         TGridColumn(QStringLiteral("Balance"), QStringLiteral("Balance"), 110),
         TGridColumn(QStringLiteral("Selected"), QStringLiteral("Selected"), 60).setCheckBox()});
    grdAccount->SetDataModel(grdAccountModel);
    // Column 2 is Selected in the SetColumns order above, so reordering those columns means
    // changing this index.
    grdAccount->setItemDelegateForColumn(2, new TCheckBoxDelegate(grdAccount));
    grdAccount->SetStretchColumn(0);
    layout->addWidget(grdAccount, 1);

    auto* command = new QHBoxLayout;
    bbSelectAll = new QPushButton(QStringLiteral("&Select All"), this);
    bbSelectAll->setObjectName(QStringLiteral("bbSelectAll"));
    bbUnselectAll = new QPushButton(QStringLiteral("&Unselect All"), this);
    bbUnselectAll->setObjectName(QStringLiteral("bbUnselectAll"));
    bbPrint = new QPushButton(QStringLiteral("&Print"), this);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    bbClose = new QPushButton(QStringLiteral("C&lose"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    command->addWidget(bbSelectAll);
    command->addWidget(bbUnselectAll);
    command->addStretch(1);
    command->addWidget(bbPrint);
    command->addWidget(bbClose);
    layout->addLayout(command);

    // Each change of the text runs a search through Guarded, so a failing search shows its message
    // and typing goes on.
    connect(edSearch, &QLineEdit::textChanged, this,
            [this](const QString& text) { Guarded([&] { dm_->Search(text); }); });
    connect(btFilter, &QToolButton::clicked, this, &TfrmPrintJournal::FilterClick);
    connect(bbSelectAll, &QPushButton::clicked, this,
            [this] { Guarded([this] { dm_->SelectAll(true); }); });
    connect(bbUnselectAll, &QPushButton::clicked, this,
            [this] { Guarded([this] { dm_->SelectAll(false); }); });
    connect(bbPrint, &QPushButton::clicked, this, &TfrmPrintJournal::PrintClick);
    connect(bbClose, &QPushButton::clicked, this, [this] { CloseChild(); });
}

TfrmPrintJournal::~TfrmPrintJournal() {
    dsAccount->SetDataSet(nullptr); // the grid lets go before the buffer goes
}

void TfrmPrintJournal::Connect() {
    // Not guarded: an exception from LoadAccounts leaves the data source unattached and reaches
    // Connect's caller.
    dm_->LoadAccounts();
    dsAccount->SetDataSet(&dm_->Table);
    if (dm_->Filter())
        edFilter->setText(dm_->Filter()->FilterName());
}

void TfrmPrintJournal::FilterClick() {
    if (!dm_->Filter())
        return;
    Guarded([this] {
        TdlgFilter dialog(*dm_->Filter(), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        edFilter->setText(dm_->Filter()->FilterName());
        // Reached only after the dialog is accepted. A cancelled dialog leaves both the filter
        // name and the list unchanged.
        dm_->LoadAccounts();
    });
}

void TfrmPrintJournal::PrintClick() {
    Guarded([this] {
        TdlgPrintAccountJournal dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Checked after the dialog has closed. An exception here is handled by Guarded and nothing
        // prints.
        TDateEdit::CheckTypedDates(&dialog);
        PrintJournals(dialog.Dates->From(), dialog.Dates->To(), dialog.cbReport->currentText());
    });
}

void TfrmPrintJournal::PrintJournals(QDate from, QDate to, const QString& templateName) {
    // With no ticked account nothing is printed, and no journal or report object is created.
    const QVector<int> ids = dm_->SelectedIds();
    if (ids.isEmpty())
        return;
    // Both objects are created on the first print that has accounts and are kept afterwards, so
    // the report stays bound to the same journal source on later runs.
    if (!journal_)
        journal_ = std::make_unique<TdmAccountJournal>();
    if (!report_) {
        const QString name = QStringLiteral("AccountJournal");
        // The assignment sits inside the condition, so report_ takes the acquired object. A
        // missing context or a null result throws NotFound and leaves report_ null, so the next
        // print tries again.
        if (!dmContext || !(report_ = dmContext->Reports.AcquireAs<TrptDM>(name)))
            throw Exception(TRepository::NotFound(name));
        report_->SetSource(journal_.get());
    }
    // Set on every run because each dialog may pick a different template.
    report_->SetTemplateName(templateName);
    bool first = true;
    // Every id reopens the same journal object for that account and range before its Print. Only
    // the first account shows the print dialog: three ticked accounts give one dialog and three
    // prints.
    for (const int id : ids) {
        journal_->OpenJournal(dm_->AccountKind(), id, from, to);
        report_->SetShowPrintDialog(first);
        report_->Print();
        first = false;
    }
}

/*
 * Builds the account journal window around a TdmAccountJournal: date range controls, a grid bound
 * through dsLine to tblLine, a navigator, and print, refresh and close buttons. ShowAccountJournal
 * checks the account, opens the journal for the window's dates and binds the grid. RefreshClick
 * reopens the journal for the same account with the current dates. loaded_ marks that a journal
 * was opened; the print check, the refresh, the source-document command and the column visibility
 * all depend on it. showColumns shows or hides Remark, Clr, Qty and Qty Bal as the data module
 * reports, then reapplies the debit/credit choice.
 */
#include "reports/windows/AccountJournalWindow.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "framework/DocumentFamily.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DBNavigator.h"
#include "framework/windows/DataSetModel.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/WindowRoutines.h"
#include "ledger/dmTrans.h"
#include "printing/ReportKinds.h"
#include "printing/windows/PrintCommands.h"
#include "reports/dmAccountJournal.h"
#include "reports/windows/DateRangeControls.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kSourceNotFound = QStringLiteral("Source document not found!");

// These indexes follow the order of the SetColumns list below; the two must change together.
enum Column {
    colDate,
    colSource,
    colRef,
    colDescription,
    colRemark,
    colAmount,
    colDebit,
    colCredit,
    colBalance,
    colQty,
    colQtyBal,
    colCleared
};

} // namespace

TfrmAccountJournal::TfrmAccountJournal(QWidget* parent)
    : TfrmMdiChild(parent), dm_(std::make_unique<TdmAccountJournal>()) {
    setWindowTitle(QStringLiteral("Account Journal"));
    dsLine = new TDataSource(this);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    Dates = new TDateRangeControls(this, top, int(TdmTrans::TDatePreset::Today));
    top->addStretch(1);
    layout->addLayout(top);

    grdLine = new TDBGrid(this);
    grdLine->setObjectName(QStringLiteral("grdLine"));
    grdLineModel = new TDataSetModel(dsLine, this);
    grdLineModel->SetEditable(true); // only the "Clr" mark can be changed
    grdLineModel->SetColumns(
        {TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 85),
         TGridColumn(QStringLiteral("SourceKindName"), QStringLiteral("Src"), 40),
         TGridColumn(QStringLiteral("SourceRef"), QStringLiteral("Ref"), 90),
         TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 240),
         TGridColumn(QStringLiteral("Remark"), QStringLiteral("Remark"), 140),
         TGridColumn(QStringLiteral("Amount"), QStringLiteral("Amount"), 100),
         TGridColumn(QStringLiteral("Debit"), QStringLiteral("Debit"), 100),
         TGridColumn(QStringLiteral("Credit"), QStringLiteral("Credit"), 100),
         TGridColumn(QStringLiteral("Balance"), QStringLiteral("Balance"), 110),
         TGridColumn(QStringLiteral("Qty"), QStringLiteral("Qty"), 70),
         TGridColumn(QStringLiteral("QtyBal"), QStringLiteral("Qty Bal"), 70),
         TGridColumn(QStringLiteral("Cleared"), QStringLiteral("Clr"), 40).setCheckBox()});
    grdLine->SetDataModel(grdLineModel);
    auto* cleared = new TCheckBoxDelegate(grdLine);
    // The Previous Balance and Change rows sum the lines: no Clr mark.
    cleared->SetRowHasBox([this](int row) {
        DataSet& lines = dm_->tblLine;
        const int sourceId = lines.FieldIndex(QStringLiteral("SourceId"));
        return row >= 0 && row < lines.RecordCount() && !lines.ValueAt(row + 1, sourceId).isNull();
    });
    grdLine->setItemDelegateForColumn(colCleared, cleared);
    grdLine->SetStretchColumn(colDescription);
    miSourceDocument = new QAction(QStringLiteral("&Source Document"), this);
    miSourceDocument->setObjectName(QStringLiteral("miSourceDocument"));
    grdLine->addAction(miSourceDocument);
    grdLine->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(grdLine, 1);

    auto* bottom = new QHBoxLayout;
    navLine = new TDBNavigator({TDBNavigator::nbFirst, TDBNavigator::nbPrior,
                                TDBNavigator::nbNext, TDBNavigator::nbLast},
                               this);
    navLine->setObjectName(QStringLiteral("navLine"));
    navLine->SetDataSource(dsLine);
    cbInCreditAndDebit = new QCheckBox(QStringLiteral("In &Credit and Debit"), this);
    cbInCreditAndDebit->setObjectName(QStringLiteral("cbInCreditAndDebit"));
    // The print commands receive the data module wrapped in std::any. They refuse with "Data not
    // available!" until a journal has been loaded.
    print_ = new TPrintCommands(
        this, QStringLiteral("AccountJournal"), ReportKind::AccountJournal,
        [this] { return std::any(dm_.get()); },
        [this] {
            if (!loaded_)
                throw Exception(QStringLiteral("Data not available!"));
        });
    tbOthers = print_->MakeOthersButton(this);
    bbPrint = new QPushButton(QStringLiteral("&Print"), this);
    bbPrint->setObjectName(QStringLiteral("bbPrint"));
    bbRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    bbRefresh->setObjectName(QStringLiteral("bbRefresh"));
    bbClose = new QPushButton(QStringLiteral("C&lose"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bottom->addWidget(navLine);
    bottom->addWidget(cbInCreditAndDebit);
    bottom->addStretch(1);
    bottom->addWidget(tbOthers);
    bottom->addWidget(bbPrint);
    bottom->addWidget(bbRefresh);
    bottom->addWidget(bbClose);
    layout->addLayout(bottom);
    DefaultButton = bbRefresh;

    connect(bbRefresh, &QPushButton::clicked, this, &TfrmAccountJournal::RefreshClick);
    connect(bbPrint, &QPushButton::clicked, print_, &TPrintCommands::Print);
    connect(cbInCreditAndDebit, &QCheckBox::toggled, this,
            &TfrmAccountJournal::ShowInCreditAndDebit);
    connect(miSourceDocument, &QAction::triggered, this, &TfrmAccountJournal::SourceDocumentClick);
    // Activating a record does the same as the pop-up command.
    connect(grdLine, &TDBGrid::RecordActivated, this, &TfrmAccountJournal::SourceDocumentClick);
    connect(bbClose, &QPushButton::clicked, this, [this] { CloseChild(); });
    // Runs before any load: with loaded_ false, Remark, Clr, Qty and Qty Bal start hidden, and the
    // amount columns follow the unchecked box.
    showColumns();
}

TfrmAccountJournal::~TfrmAccountJournal() {
    dsLine->SetDataSet(nullptr); // the grid lets go before the buffer goes
}

QString TfrmAccountJournal::AccountKindName(int accountKind) {
    // Kinds outside 0 to 3 give an empty name, which leaves the caption as " - " followed by the
    // account name.
    switch (accountKind) {
    case 0:
        return QStringLiteral("General Ledger");
    case 1:
        return QStringLiteral("Customer");
    case 2:
        return QStringLiteral("Vendor");
    case 3:
        return QStringLiteral("Item");
    default:
        return {};
    }
}

void TfrmAccountJournal::ShowAccountJournal(int accountKind, int accountId) {
    try {
        // CheckAccount throws for an account without a journal; nothing below runs then, so any
        // journal already bound stays as it was.
        dm_->CheckAccount(accountKind, accountId);
    } catch (...) {
        if (!isVisible())
            CloseChild(); // acquired for this account only: it goes again
        throw;
    }
    dm_->OpenJournal(accountKind, accountId, Dates->From(), Dates->To());
    dsLine->SetDataSet(&dm_->tblLine);
    loaded_ = true;
    setWindowTitle(AccountKindName(accountKind) + QStringLiteral(" - ") + dm_->AccountName());
    showColumns();
    ShowChild();
}

void TfrmAccountJournal::RefreshClick() {
    Guarded([this] {
        // Refresh does nothing until an account has been shown.
        if (!loaded_)
            return;
        // Typed dates are checked before the journal is reopened, so a bad date fails without
        // touching the data.
        TDateEdit::CheckTypedDates(this);
        // The kind and Id come from the data module, so Refresh keeps the account already shown
        // and only the dates change.
        dm_->OpenJournal(dm_->AccountKind(), dm_->AccountId(), Dates->From(), Dates->To());
        showColumns();
    });
}

void TfrmAccountJournal::showColumns() {
    const bool remark = loaded_ && dm_->ShowsRemark();
    const bool qty = loaded_ && dm_->ShowsQty();
    grdLine->setColumnHidden(colRemark, !remark);
    // The Clr column is shown only together with Remark.
    grdLine->setColumnHidden(colCleared, !remark);
    grdLine->setColumnHidden(colQty, !qty);
    grdLine->setColumnHidden(colQtyBal, !qty);
    // Reapplies the checkbox so Amount, Debit and Credit stay consistent after every reload.
    ShowInCreditAndDebit(cbInCreditAndDebit->isChecked());
}

void TfrmAccountJournal::ShowInCreditAndDebit(bool on) {
    // On: Debit and Credit are shown and Amount is hidden. Off: the reverse.
    grdLine->setColumnHidden(colAmount, on);
    grdLine->setColumnHidden(colDebit, !on);
    grdLine->setColumnHidden(colCredit, !on);
}

void TfrmAccountJournal::SourceDocumentClick() {
    Guarded([this] {
        DataSet& lines = dm_->tblLine;
        if (!loaded_ || lines.IsEmpty())
            return;
        // A line with a negative Id has no document, so it throws before the source kind is looked
        // up.
        if (lines.FieldByName(QStringLiteral("Id")).asInteger() < 0)
            throw Exception(kSourceNotFound);
        const QString item = SourceKind::BusinessObjectName(
            lines.FieldByName(QStringLiteral("SourceKind")).asInteger());
        if (item.isEmpty())
            throw Exception(kSourceNotFound);
        ShowSourceDocument(item, lines.FieldByName(QStringLiteral("SourceId")).asInteger(),
                           kSourceNotFound);
    });
}

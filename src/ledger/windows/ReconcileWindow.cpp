#include "ledger/windows/ReconcileWindow.h"

#include "core/Exceptions.h"
#include "core/SourceKinds.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/WindowRoutines.h"
#include "ledger/LedgerKinds.h"
#include "ledger/dmReconcile.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSourceNotFound = QStringLiteral("Source document not found!");

QLineEdit* amountEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(140);
    return edit;
}
} // namespace

TfrmReconcile::TfrmReconcile(QWidget* parent) : TfrmMdiChild(parent) {
    setWindowTitle(QStringLiteral("Reconciliation"));
    dsTable = new TDataSource(this);
    dsLine = new TDataSource(this);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    cbBankAcctId = new TLookupComboBox(this);
    cbBankAcctId->setObjectName(QStringLiteral("cbBankAcctId"));
    cbBankAcctId->SetAllowEmpty(true);
    cbBankAcctId->SetRowsFunction(
        SqlLookup(QStringLiteral("select Id, Name, IsGroup, Kind from GLAcct order by Name")));
    cbBankAcctId->SetDropDownFilter([](const TLookupRow& row) {
        return row.Data.value(u"Kind").toInt() == GLKind::Bank &&
               row.Data.value(u"IsGroup").toString() != QLatin1String("T");
    });
    BindLookupComboBox(cbBankAcctId, dsTable, QStringLiteral("BankAcctId"));
    edOpeningBal = amountEdit(this, "edOpeningBal");
    BindEdit(edOpeningBal, dsTable, QStringLiteral("OpeningBal"));
    edEndingBal = amountEdit(this, "edEndingBal");
    BindEdit(edEndingBal, dsTable, QStringLiteral("EndingBal"));
    const auto add = [&](int row, int column, const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        top->addWidget(label, row, column);
        top->addWidget(control, row, column + 1);
    };
    add(0, 0, QStringLiteral("&Bank Name:"), cbBankAcctId);
    add(1, 0, QStringLiteral("Opening Balance:"), edOpeningBal);
    add(1, 2, QStringLiteral("&Ending Balance:"), edEndingBal);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);

    auto* linesLabel = new QLabel(QStringLiteral("&Lines (Space ticks or unticks one):"), this);
    layout->addWidget(linesLabel);
    grdLine = new TDBGrid(this);
    grdLine->setObjectName(QStringLiteral("grdLine"));
    grdLineModel = new TDataSetModel(dsLine, this);
    grdLineModel->SetEditable(true);
    grdLineModel->SetColumns({TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
                              TGridColumn(QStringLiteral("Remark"), QStringLiteral("Remark"), 260),
                              TGridColumn(QStringLiteral("Debit"), QStringLiteral("Receipt"), 100),
                              TGridColumn(QStringLiteral("Credit"), QStringLiteral("Payment"), 100),
                              TGridColumn(QStringLiteral("Cleared"), QStringLiteral("Clr"), 40)
                                  .setCheckBox()});
    grdLine->SetDataModel(grdLineModel);
    grdLine->setItemDelegateForColumn(4, new TCheckBoxDelegate(grdLine));
    grdLine->SetStretchColumn(1);
    grdLine->installEventFilter(this);
    linesLabel->setBuddy(grdLine);
    layout->addWidget(grdLine, 1);
    auto* popup = new QMenu(grdLine);
    miSourceDocument = popup->addAction(QStringLiteral("Source Document"), this,
                                        &TfrmReconcile::SourceDocumentClick);
    grdLine->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdLine, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) { popup->popup(grdLine->viewport()->mapToGlobal(at)); });

    auto* bottom = new QHBoxLayout;
    edAmountCleared = amountEdit(this, "edAmountCleared");
    BindEdit(edAmountCleared, dsTable, QStringLiteral("AmountCleared"));
    edDifference = amountEdit(this, "edDifference");
    BindEdit(edDifference, dsTable, QStringLiteral("Difference"));
    bbSelectAll = new QPushButton(QStringLiteral("&Select All"), this);
    bbUnselectAll = new QPushButton(QStringLiteral("&Unselect All"), this);
    bottom->addWidget(new QLabel(QStringLiteral("Amount Cleared:"), this));
    bottom->addWidget(edAmountCleared);
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(QStringLiteral("Difference"), this));
    bottom->addWidget(edDifference);
    bottom->addStretch(1);
    bottom->addWidget(bbSelectAll);
    bottom->addWidget(bbUnselectAll);
    layout->addLayout(bottom);

    auto* command = new QHBoxLayout;
    bbRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    bbOk = new QPushButton(QStringLiteral("&OK"), this);
    bbCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
    command->addWidget(bbRefresh);
    command->addStretch(1);
    command->addWidget(bbOk);
    command->addWidget(bbCancel);
    layout->addLayout(command);
    for (QPushButton* b : {bbSelectAll, bbUnselectAll, bbRefresh, bbOk, bbCancel})
        b->setAutoDefault(false);

    connect(bbSelectAll, &QPushButton::clicked, this,
            [this] { Guarded([this] { if (dm_) dm_->SetAllCleared(true); }); });
    connect(bbUnselectAll, &QPushButton::clicked, this,
            [this] { Guarded([this] { if (dm_) dm_->SetAllCleared(false); }); });
    connect(bbRefresh, &QPushButton::clicked, this, &TfrmReconcile::RefreshClick);
    connect(bbOk, &QPushButton::clicked, this, &TfrmReconcile::OkClick);
    connect(bbCancel, &QPushButton::clicked, this, [this] { CloseChild(); });
}

TfrmReconcile::~TfrmReconcile() {
    dsTable->SetDataSet(nullptr);
    dsLine->SetDataSet(nullptr);
}

void TfrmReconcile::Connect() {
    dm_ = std::make_unique<TdmReconcile>();
    dsTable->SetDataSet(&dm_->Table);
    dsLine->SetDataSet(&dm_->tblLine);
}

void TfrmReconcile::OkClick() {
    if (!dm_)
        return;
    grdLine->CommitEditor();
    if (Guarded([this] { dm_->ApplyReconcile(); }))
        CloseChild();
}

void TfrmReconcile::RefreshClick() {
    Guarded([this] {
        if (dm_)
            dm_->LoadReconcile();
    });
}

void TfrmReconcile::ToggleCurrent() {
    Guarded([this] {
        DataSet& lines = dm_->tblLine;
        if (lines.IsEmpty())
            return;
        const bool on = lines.FieldByName(QStringLiteral("Cleared")).asString() == u"T";
        lines.Edit();
        lines.FieldByName(QStringLiteral("Cleared")).setValue(on ? QStringLiteral("F")
                                                                 : QStringLiteral("T"));
        lines.Post();
    });
}

void TfrmReconcile::SourceDocumentClick() {
    Guarded([this] {
        if (!dm_ || dm_->tblLine.IsEmpty())
            return;
        DataSet& line = dm_->tblLine;
        const int id = line.FieldByName(QStringLiteral("SourceId")).asInteger();
        if (line.FieldByName(QStringLiteral("SourceId")).isNull() || id < 0)
            throw Exception(kSourceNotFound);
        ShowSourceDocument(
            SourceKind::BusinessObjectName(line.FieldByName(QStringLiteral("SourceKind")).asInteger()),
            id, kSourceNotFound);
    });
}

bool TfrmReconcile::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdLine && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && dm_) {
        ToggleCurrent();
        return true;
    }
    return TfrmMdiChild::eventFilter(watched, event);
}

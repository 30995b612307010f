/*
 * Shows a party's open invoices and memos from the two tables of a TboPartyOpenDocs the dialog
 * owns, in two editable grids. Insert and Ctrl+Delete go through the business object, which is put
 * into editing first. Before Ok, Cancel or closing, the grids commit any open cell editor so typed
 * text reaches the data. Ok saves and reloads, and Cancel reloads, dropping edits. Closing with
 * unsaved changes asks whether to save, discard or stay.
 */
#include "invoicing/windows/OpenDocsDialog.h"

#include "framework/windows/DBGrid.h"
#include "framework/windows/DataSetModel.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/WindowRoutines.h"
#include "invoicing/OpenDocsBO.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdlgPartyOpenDocs::TdlgPartyOpenDocs(std::unique_ptr<TboPartyOpenDocs> documents, int partyId,
                                     QWidget* parent)
    : QDialog(parent), documents_(std::move(documents)), partyId_(partyId) {
    setWindowTitle(documents_->Caption());
    resize(820, 480);
    invoices_ = new TDataSource(this);
    memos_ = new TDataSource(this);
    auto* layout = new QVBoxLayout(this);
    // The side is read from its party field. "VendAcctId" makes the memo grid's label "&Debit
    // Memos:", and any other field makes it "C&redit Memos:".
    const bool vendor = documents_->Side().partyField == QLatin1String("VendAcctId");

    auto* invoicesLabel = new QLabel(QStringLiteral("&Invoices:"), this);
    grdInvoices = makeGrid(invoices_, grdInvoicesModel, true);
    grdInvoices->setObjectName(QStringLiteral("grdInvoices"));
    invoicesLabel->setBuddy(grdInvoices);
    layout->addWidget(invoicesLabel);
    // The stretch factors 3 and 2 give the invoice grid three fifths of the spare height.
    layout->addWidget(grdInvoices, 3);
    auto* memosLabel = new QLabel(
        vendor ? QStringLiteral("&Debit Memos:") : QStringLiteral("C&redit Memos:"), this);
    grdMemos = makeGrid(memos_, grdMemosModel, false);
    grdMemos->setObjectName(QStringLiteral("grdMemos"));
    memosLabel->setBuddy(grdMemos);
    layout->addWidget(memosLabel);
    layout->addWidget(grdMemos, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Insert adds a document, Ctrl+Delete deletes one."),
                                  this));
    buttons->addStretch(1);
    bbOk = new QPushButton(QStringLiteral("&Ok"), this);
    bbCancel = new QPushButton(QStringLiteral("C&ancel"), this);
    // Neither button becomes a default button, so Enter typed in a grid cell presses neither.
    for (QPushButton* b : {bbOk, bbCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(bbOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(bbCancel, &QPushButton::clicked, this, [this] { CancelClick(); });

    documents_->Load(partyId_);
    invoices_->SetDataSet(&documents_->tblLine);
    memos_->SetDataSet(&documents_->tblLine2);
    grdInvoices->setFocus();
}

// documents_ is destroyed before the base class deletes the child sources, so the sources are
// unbound here while the tables still exist.
TdlgPartyOpenDocs::~TdlgPartyOpenDocs() {
    invoices_->SetDataSet(nullptr);
    memos_->SetDataSet(nullptr);
}

TDBGrid* TdlgPartyOpenDocs::makeGrid(TDataSource* source, TDataSetModel*& model, bool invoices) {
    auto* grid = new TDBGrid(this);
    model = new TDataSetModel(source, grid);
    model->SetEditable(true);
    // Widths are counted in characters plus one pixel each. At an average width of 7, Ref gets 14
    // * 8 = 112 pixels.
    const int ch = fontMetrics().averageCharWidth() + 1;
    QList<TGridColumn> columns{TGridColumn(QStringLiteral("Ref"), {}, 14 * ch),
                               TGridColumn(QStringLiteral("Date_"), {}, 12 * ch)};
    if (invoices)
        columns << TGridColumn(QStringLiteral("DueDate"), {}, 12 * ch)
                << TGridColumn(QStringLiteral("DiscountDate"), {}, 12 * ch)
                << TGridColumn(QStringLiteral("DiscountPerc"), {}, 8 * ch);
    // Closed must stay last because the check box delegate is set on columns.size() - 1: index 7
    // for invoices (8 columns) and 4 for memos.
    columns << TGridColumn(QStringLiteral("Total"), {}, 12 * ch)
            << TGridColumn(invoices ? QStringLiteral("AmountPaid") : QStringLiteral("AmountApplied"),
                           {}, 12 * ch)
                   .setTabStop(false)
            << TGridColumn(QStringLiteral("Discount"), {}, 10 * ch).setTabStop(false)
            << TGridColumn(QStringLiteral("IsClosed"), QStringLiteral("Closed"), 6 * ch)
                   .setCheckBox()
                   .setTabStop(false);
    model->SetColumns(columns);
    grid->SetDataModel(model);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->setItemDelegateForColumn(columns.size() - 1, new TCheckBoxDelegate(grid));
    // Each handler acts on the table of its own grid's source. The delete handler does nothing on
    // a missing or empty table. LineSetOf gives the line set behind that table.
    grid->SetLineCommands(
        [this, source] {
            return Guarded([&] {
                documents_->EnsureEditing();
                source->GetDataSet()->Append();
            });
        },
        [this, source] {
            Guarded([&] {
                DataSet* lines = source->GetDataSet();
                if (!lines || lines->IsEmpty())
                    return;
                documents_->EnsureEditing();
                documents_->LineSetOf(lines)->DeleteCurrent();
            });
        });
    return grid;
}

void TdlgPartyOpenDocs::commitEditors() {
    grdInvoices->CommitEditor();
    grdMemos->CommitEditor();
}

void TdlgPartyOpenDocs::reload() {
    documents_->Load(partyId_);
}

// This returns Guarded's result and leaves the dialog open. The reload shows the documents as
// saved.
bool TdlgPartyOpenDocs::OkClick() {
    commitEditors();
    return Guarded([this] {
        documents_->Save(true);
        reload();
    });
}

void TdlgPartyOpenDocs::CancelClick() {
    commitEditors();
    Guarded([this] { reload(); });
}

// Discarding means reloading. When AskToSaveBeforeClose returns false, the dialog stays open.
void TdlgPartyOpenDocs::done(int result) {
    commitEditors();
    if (documents_->HasUnsavedChanges() &&
        !AskToSaveBeforeClose(windowTitle(), [this] { documents_->Save(true); },
                              [this] { reload(); }))
        return;
    QDialog::done(result);
}

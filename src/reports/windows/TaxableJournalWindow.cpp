/*
 * Lists the taxable journal for one tax item. It has a filter panel (date range, sales or
 * purchase, tax item), a data-bound grid fed from the module's qryTaxable through dsTaxable, two
 * total labels, and a command row whose printing goes through TPrintCommands. dm_ exists only once
 * Connect has passed the right check and filled the tax list; until then Refresh, Source Document
 * and CSV export return at once. Refresh loads the rows and totals. Source Document, from the
 * context menu or by activating a row, opens the document behind the current row.
 */
#include "reports/windows/TaxableJournalWindow.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/DBGrid.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/DataSource.h"
#include "framework/windows/WindowRepository.h"
#include "framework/windows/WindowRoutines.h"
#include "printing/ReportKinds.h"
#include "printing/windows/PrintCommands.h"
#include "reports/dmTaxableJournal.h"
#include "reports/windows/ReportGrid.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmTaxableJournal::TfrmTaxableJournal(QWidget* parent) : TfrmMdiChild(parent) {
    setWindowTitle(QStringLiteral("Taxable Journal"));
    // Made first because the grid's model binds to it. It has no data set until Connect.
    dsTaxable = new TDataSource(this);
    auto* layout = new QVBoxLayout(this);

    auto* pnlFilter = new QWidget(this);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    auto* filter = new QHBoxLayout(pnlFilter);
    filter->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString& label, QWidget* control) {
        auto* l = new QLabel(label, pnlFilter);
        l->setBuddy(control);
        filter->addWidget(l);
        filter->addWidget(control);
    };
    deFrom = new TDateEdit(pnlFilter);
    deFrom->setObjectName(QStringLiteral("deFrom"));
    deTo = new TDateEdit(pnlFilter);
    deTo->setObjectName(QStringLiteral("deTo"));
    cbType = new QComboBox(pnlFilter);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->addItems({QStringLiteral("Sales"), QStringLiteral("Purchase")});
    cbTax = new QComboBox(pnlFilter);
    cbTax->setObjectName(QStringLiteral("cbTax"));
    cbTax->setMinimumContentsLength(16);
    bbRefresh = new QPushButton(QStringLiteral("&Refresh"), pnlFilter);
    bbRefresh->setObjectName(QStringLiteral("bbRefresh"));
    add(QStringLiteral("Fro&m:"), deFrom);
    add(QStringLiteral("T&o:"), deTo);
    add(QStringLiteral("T&ype:"), cbType);
    add(QStringLiteral("Ta&x:"), cbTax);
    filter->addStretch(1);
    filter->addWidget(bbRefresh);
    layout->addWidget(pnlFilter);

    grdTaxable = new TDBGrid(this);
    grdTaxable->setObjectName(QStringLiteral("grdTaxable"));
    grdTaxableModel = new TDataSetModel(dsTaxable, this);
    // Each column gives a field name of the data set, its heading and its starting width in
    // pixels.
    grdTaxableModel->SetColumns(
        {TGridColumn(QStringLiteral("Date_"), QStringLiteral("Date"), 90),
         TGridColumn(QStringLiteral("SourceKindName"), QStringLiteral("Src"), 40),
         TGridColumn(QStringLiteral("SourceRef"), QStringLiteral("Src Ref"), 100),
         TGridColumn(QStringLiteral("Description"), QStringLiteral("Description"), 260),
         TGridColumn(QStringLiteral("Taxable"), QStringLiteral("Taxable"), 110),
         TGridColumn(QStringLiteral("Tax"), QStringLiteral("Tax"), 100)});
    grdTaxable->SetDataModel(grdTaxableModel);
    miSourceDocument = new QAction(QStringLiteral("&Source Document"), this);
    miSourceDocument->setObjectName(QStringLiteral("miSourceDocument"));
    grdTaxable->addAction(miSourceDocument);
    // The grid's context menu lists its actions, here only Source Document.
    grdTaxable->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(grdTaxable, 1);

    auto* pnlTotal = new QWidget(this);
    pnlTotal->setObjectName(QStringLiteral("pnlTotal"));
    auto* total = new QHBoxLayout(pnlTotal);
    total->setContentsMargins(0, 0, 0, 0);
    lbTaxableTotal = new QLabel(pnlTotal);
    lbTaxableTotal->setObjectName(QStringLiteral("lbTaxableTotal"));
    lbTaxTotal = new QLabel(pnlTotal);
    lbTaxTotal->setObjectName(QStringLiteral("lbTaxTotal"));
    total->addStretch(1);
    total->addWidget(new QLabel(QStringLiteral("Taxable Total:"), pnlTotal));
    total->addWidget(lbTaxableTotal);
    total->addSpacing(16);
    total->addWidget(new QLabel(QStringLiteral("Tax Total:"), pnlTotal));
    total->addWidget(lbTaxTotal);
    layout->addWidget(pnlTotal);

    auto* pnlCommand = new QWidget(this);
    pnlCommand->setObjectName(QStringLiteral("pnlCommand"));
    TCommandRow command(pnlCommand);
    command.Layout()->setContentsMargins(0, 0, 0, 0);
    pnlCommand->setLayout(command.Layout());
    // Nothing prints before the journal is listed.
    print_ = new TPrintCommands(
        this, QStringLiteral("TaxableJournal"), ReportKind::TaxableJournal,
        [this] { return std::any(dm_.get()); },
        [this] {
            // Throws the module's DataNotAvailable message while the module reports nothing
            // loaded.
            if (!dm_->IsLoaded())
                throw Exception(TdmTaxableJournal::DataNotAvailable);
        });
    bbPrint = command.Add(QStringLiteral("&Print"), QStringLiteral("bbPrint"),
                          [this] { print_->Print(); });
    // The print commands build their own extra button, which sits between Print and Export CSV.
    tbOthers = print_->MakeOthersButton(pnlCommand);
    command.Add(tbOthers);
    bbExportCsv = command.Add(QStringLiteral("Export CSV"), QStringLiteral("bbExportCsv"),
                              [this] { ExportCsvClick(); });
    bbClose = command.AddClose(QStringLiteral("Close"), [this] { CloseChild(); });
    layout->addWidget(pnlCommand);

    // Leaving From or To with To before From moves To up to From.
    connect(deFrom, &TDateEdit::editingFinished, this, [this] {
        if (deTo->date() < deFrom->date())
            deTo->setDate(deFrom->date());
    });
    connect(deTo, &TDateEdit::editingFinished, this, [this] {
        if (deTo->date() < deFrom->date())
            deTo->setDate(deFrom->date());
    });
    connect(bbRefresh, &QPushButton::clicked, this, &TfrmTaxableJournal::RefreshClick);
    connect(miSourceDocument, &QAction::triggered, this, &TfrmTaxableJournal::SourceDocumentClick);
    // Both the context action and activating a row open the source document.
    connect(grdTaxable, &TDBGrid::RecordActivated, this, &TfrmTaxableJournal::SourceDocumentClick);
}

TfrmTaxableJournal::~TfrmTaxableJournal() {
    dsTaxable->SetDataSet(nullptr); // the grid lets go before the buffer goes
}

// The module is built and checked in a local first. If CheckRight or TaxItems throws, dm_ stays
// null and the other handlers return early.
void TfrmTaxableJournal::Connect() {
    auto dm = std::make_unique<TdmTaxableJournal>();
    dm->CheckRight();
    cbTax->clear();
    // Each tax item's Id is kept as the entry's data, which RefreshClick reads back with
    // currentData().
    for (const auto& item : dm->TaxItems())
        cbTax->addItem(item.Name, item.Id);
    dm_ = std::move(dm);
    dsTaxable->SetDataSet(&dm_->qryTaxable);
    // Both dates start at today, so the first listing covers the current day.
    deFrom->setDate(QDate::currentDate());
    deTo->setDate(QDate::currentDate());
    // The journal lists as it opens: an empty window would read as "no tax".
    // Without a tax item there is nothing to list until one is made.
    if (cbTax->count() > 0)
        RefreshClick();
}

void TfrmTaxableJournal::RefreshClick() {
    Guarded([this] {
        if (!dm_)
            return;
        TDateEdit::CheckTypedDates(this);
        // A blank tax name or no selection is refused with TaxNotDefined before anything loads.
        if (cbTax->currentText().trimmed().isEmpty() || cbTax->currentIndex() < 0)
            throw Exception(TdmTaxableJournal::TaxNotDefined);
        // Type index 0 ("Sales") sends "S"; the other entry ("Purchase") sends "P".
        dm_->LoadTaxable(cbType->currentIndex() == 0 ? QStringLiteral("S") : QStringLiteral("P"),
                         cbTax->currentData().toInt(), deFrom->date(), deTo->date());
        // The totals are read as Money from the TaxableTotal and TaxTotal fields of the module's
        // Table after the load, then formatted with FormatAmount.
        lbTaxableTotal->setText(FormatAmount(
            dm_->Table.FieldByName(QStringLiteral("TaxableTotal")).value().value<Money>()));
        lbTaxTotal->setText(FormatAmount(
            dm_->Table.FieldByName(QStringLiteral("TaxTotal")).value().value<Money>()));
    });
}

void TfrmTaxableJournal::SourceDocumentClick() {
    Guarded([this] {
        if (!dm_)
            return;
        // An empty result does nothing. Otherwise ShowSourceDocument opens the document by item
        // name and id, with SourceNotFound as its message.
        const auto source = dm_->SourceDocument();
        if (source)
            ShowSourceDocument(source->ItemName, source->Id, TdmTaxableJournal::SourceNotFound);
    });
}

void TfrmTaxableJournal::ExportCsvClick() {
    Guarded([this] {
        if (!dm_)
            return;
        const TReportData table = dm_->ToReportData(); // "Data not available!" before Refresh
        // Writes only if the user picks a name; a cancel returns false, which is ignored here.
        SaveCsvAs(this, QStringLiteral("Taxable Journal.csv"), ReportDataToCsv(table));
    });
}

/*
 * Lists the report templates of one kind in a two-column grid (name, and a tick on the kind's
 * default) and keeps the print form's template in step with the selected row. RefreshList rebuilds
 * the grid from ReportStore and selects the print form's current template; while it fills,
 * filling_ stops rowChanged from writing a half-built selection back to the form. Each button
 * handler runs its work inside Guarded, and most then re-read the list in a second Guarded call,
 * so the grid is rebuilt even when the action itself throws. New, Edit and Delete call
 * ReportStore::CheckDesignRight before doing anything; Preview, Print and Set As Default do not.
 */
#include "printing/windows/SelectReportFormDialog.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "framework/windows/WindowRoutines.h"
#include "printing/PrintForm.h"
#include "printing/ReportStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmSelectReportForm::TfrmSelectReportForm(int kind, TrptDM* report, QWidget* parent)
    : QDialog(parent), kind_(kind), report_(report) {
    setWindowTitle(QStringLiteral("Select Report Form"));
    grdTemplates = new QTableWidget(0, 2, this);
    grdTemplates->setObjectName(QStringLiteral("grdTemplates"));
    grdTemplates->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Default")});
    grdTemplates->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdTemplates->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grdTemplates->verticalHeader()->hide();
    grdTemplates->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTemplates->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    bbNew = button(QStringLiteral("&New"), "bbNew");
    bbEdit = button(QStringLiteral("&Edit"), "bbEdit");
    bbDelete = button(QStringLiteral("&Delete"), "bbDelete");
    bbPreview = button(QStringLiteral("Pre&view"), "bbPreview");
    bbPrint = button(QStringLiteral("&Print"), "bbPrint");
    bbSetAsDefault = button(QStringLiteral("&Set As Default"), "bbSetAsDefault");
    bbClose = button(QStringLiteral("Close"), "bbClose");
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {bbNew, bbEdit, bbDelete, bbPreview, bbPrint, bbSetAsDefault})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(bbClose);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grdTemplates, 1);
    layout->addLayout(buttons);
    resize(520, 320);

    connect(bbNew, &QPushButton::clicked, this, &TfrmSelectReportForm::NewClick);
    connect(bbEdit, &QPushButton::clicked, this, &TfrmSelectReportForm::EditClick);
    // Double-clicking a row does the same as the Edit button; the cell's row and column are not
    // passed on, and EditClick reads the current row itself.
    connect(grdTemplates, &QTableWidget::cellDoubleClicked, this, &TfrmSelectReportForm::EditClick);
    connect(bbDelete, &QPushButton::clicked, this, &TfrmSelectReportForm::DeleteClick);
    connect(bbPreview, &QPushButton::clicked, this, &TfrmSelectReportForm::PreviewClick);
    connect(bbPrint, &QPushButton::clicked, this, &TfrmSelectReportForm::PrintClick);
    connect(bbSetAsDefault, &QPushButton::clicked, this, &TfrmSelectReportForm::SetAsDefaultClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(grdTemplates, &QTableWidget::itemSelectionChanged, this,
            &TfrmSelectReportForm::rowChanged);
    // The first fill reads the store, so it runs inside Guarded like every other store access in
    // this dialog.
    Guarded([this] { RefreshList(); });
}

void TfrmSelectReportForm::RefreshList() {
    QString defaultName;
    // A kind with no default yet throws ERecordNotFound; it is caught here so the list still
    // fills, only without a default ticked.
    try {
        defaultName = ReportStore::DefaultName(kind_);
    } catch (const ERecordNotFound&) {
    }
    const QStringList names = ReportStore::TemplateNames(kind_);
    // selectRow below emits itemSelectionChanged; with filling_ set, rowChanged returns at once,
    // and it is called a single time at the end instead.
    filling_ = true;
    grdTemplates->setRowCount(int(names.size()));
    // Row 0 is chosen unless a row matches the print form's template: with names {"A", "B"} and
    // the form on "B", current ends as 1. An empty list gives -1 and no row is selected.
    int current = names.isEmpty() ? -1 : 0;
    for (int r = 0; r < names.size(); ++r) {
        grdTemplates->setItem(r, 0, new QTableWidgetItem(names[r]));
        auto* tick =
            new QTableWidgetItem(names[r] == defaultName ? QStringLiteral("\u2714") : QString());
        tick->setTextAlignment(Qt::AlignCenter);
        grdTemplates->setItem(r, 1, tick);
        if (names[r] == report_->GetTemplateName())
            current = r;
    }
    if (current >= 0)
        grdTemplates->selectRow(current);
    filling_ = false;
    // If the form's template is not in the list (for instance just deleted), row 0 is selected,
    // and this call makes it the form's template.
    rowChanged();
}

QString TfrmSelectReportForm::CurrentName() const {
    const int row = grdTemplates->currentRow();
    // With no current row, or a row without a name item, the result is empty, which rowChanged and
    // DeleteClick treat as nothing chosen.
    return row >= 0 && grdTemplates->item(row, 0) ? grdTemplates->item(row, 0)->text() : QString();
}

void TfrmSelectReportForm::rowChanged() {
    if (filling_)
        return;
    const QString name = CurrentName();
    // SetTemplateName is called only when the name differs, so landing on the form's own template
    // does nothing.
    if (!name.isEmpty() && name != report_->GetTemplateName())
        Guarded([&] { report_->SetTemplateName(name); });
}

void TfrmSelectReportForm::NewClick() {
    Guarded([this] {
        ReportStore::CheckDesignRight();
        report_->SetShowPrintDialog(true);
        report_->SetShowCancelDialog(true);
        // The template in use is remembered so that a failed or abandoned design can put the form
        // back on it.
        const QString current = report_->GetTemplateName();
        report_->NewTemplate();
        try {
            report_->Design();
        } catch (...) {
            restore(current);
            throw;
        }
        // Closed without saving: the form goes back to the template it had.
        if (report_->GetTemplateName().isEmpty())
            restore(current);
    });
    // A separate Guarded call, so the list is re-read even when the design above threw.
    Guarded([this] { RefreshList(); });
}

void TfrmSelectReportForm::EditClick() {
    Guarded([this] {
        ReportStore::CheckDesignRight();
        report_->SetShowPrintDialog(true);
        report_->SetShowCancelDialog(true);
        report_->SetTemplateName(CurrentName());
        report_->Design();
    });
    Guarded([this] { RefreshList(); });
}

void TfrmSelectReportForm::DeleteClick() {
    Guarded([this] {
        ReportStore::CheckDesignRight();
        const QString name = CurrentName();
        if (name.isEmpty())
            return;
        // Answering Cancel leaves the store and the form untouched.
        if (userPrompt().ask(QStringLiteral("Delete record?"), UserPrompt::OkCancel) !=
            UserPrompt::Ok)
            return;
        ReportStore::DeleteTemplate(kind_, name);
        // When the deleted template was the form's own, the form moves to a new template rather
        // than keeping a name the store no longer holds.
        if (report_->GetTemplateName() == name)
            report_->NewTemplate();
        report_->RefreshTemplates();
    });
    Guarded([this] { RefreshList(); });
}

void TfrmSelectReportForm::restore(const QString& name) {
    // An empty name means the form had no template before, so nothing is set and the form keeps
    // what it has now.
    if (!name.isEmpty())
        report_->SetTemplateName(name);
}

void TfrmSelectReportForm::PreviewClick() {
    Guarded([this] {
        report_->SetShowPrintDialog(true);
        report_->SetShowCancelDialog(true);
        report_->SetTemplateName(CurrentName());
        report_->Preview();
    });
}

void TfrmSelectReportForm::PrintClick() {
    Guarded([this] {
        report_->SetShowPrintDialog(true);
        report_->SetShowCancelDialog(true);
        report_->SetTemplateName(CurrentName());
        report_->Print();
    });
}

void TfrmSelectReportForm::SetAsDefaultClick() {
    Guarded([this] {
        // An empty grid has no name to make the default, so the store is not called.
        if (grdTemplates->rowCount() > 0)
            ReportStore::SetDefault(kind_, CurrentName());
    });
    Guarded([this] { RefreshList(); });
}

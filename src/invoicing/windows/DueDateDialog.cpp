#include "invoicing/windows/DueDateDialog.h"

#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdlgDueDate::TdlgDueDate(DataSet& document, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Due Date"));
    source_ = new TDataSource(this);
    source_->SetDataSet(&document);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    deDueDate = new TDateEdit(this);
    deDueDate->setObjectName(QStringLiteral("deDueDate"));
    form->addRow(QStringLiteral("&Due Date:"), deDueDate);
    layout->addLayout(form);
    link_ = BindDateEdit(deDueDate, source_, QStringLiteral("DueDate"));

    auto* buttons = new QHBoxLayout;
    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbClose->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(bbClose);
    layout->addLayout(buttons);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
}

TdlgDueDate::~TdlgDueDate() {
    source_->SetDataSet(nullptr);
}

void TdlgDueDate::Execute(DataSet& document, QWidget* parent) {
    TdlgDueDate dialog(document, parent);
    dialog.exec();
}

void TdlgDueDate::done(int result) {
    // A date the document refuses keeps the dialog open.
    if (!Guarded([this] { link_->Commit(); }))
        return;
    QDialog::done(result);
}

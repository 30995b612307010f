/*
 * Builds the statement period dialog and the customer list's statement commands. Each command runs
 * its work inside Guarded and first shows the one shared dialog through AskPeriod, stopping when
 * it is closed. TdmCustStmt then builds a customer's statement for the chosen type and dates, and
 * a TrptCustStmt form, cached per type, previews, prints or offers the template choice over it.
 * Commands for one customer read the list's current row. The All commands read every row by
 * position, so the list's cursor stays put. The dialog and forms are made on first use, so
 * report() must come after AskPeriod.
 */
#include "invoicing/windows/CustStmtCommands.h"

#include "framework/BusinessObjectList.h"
#include "framework/windows/BOLWindow.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "mail/Mailings.h"
#include "mail/windows/SendMailDialog.h"
#include "printing/windows/SelectReportFormDialog.h"
#include "reports/ReportPrintForms.h"
#include "reports/dmCustStmt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TdlgStmtOfAcctDate::TdlgStmtOfAcctDate(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Statement of Account"));
    auto* layout = new QVBoxLayout(this);
    auto* dates = new QFormLayout;
    const QDate today = QDate::currentDate();
    deFrom = new TDateEdit(this);
    deFrom->setObjectName(QStringLiteral("deFrom"));
    // The period starts on the first of the current month: opened on day 17 of a month, it covers
    // days 1 to 17.
    deFrom->setDate(QDate(today.year(), today.month(), 1));
    deTo = new TDateEdit(this);
    deTo->setObjectName(QStringLiteral("deTo"));
    deTo->setDate(today);
    dates->addRow(QStringLiteral("Date &From:"), deFrom);
    dates->addRow(QStringLiteral("&To:"), deTo);
    layout->addLayout(dates);

    auto* type = new QGroupBox(QStringLiteral("Statement Type"), this);
    auto* types = new QVBoxLayout(type);
    rbBalanceForward = new QRadioButton(QStringLiteral("&Balance Forward"), type);
    rbBalanceForward->setObjectName(QStringLiteral("rbBalanceForward"));
    // Balance Forward is preselected, so Kind() gives BalanceForward until Open Item is chosen.
    rbBalanceForward->setChecked(true);
    rbOpenItem = new QRadioButton(QStringLiteral("&Open Item"), type);
    rbOpenItem->setObjectName(QStringLiteral("rbOpenItem"));
    types->addWidget(rbBalanceForward);
    types->addWidget(rbOpenItem);
    layout->addWidget(type);

    auto* buttons = new QDialogButtonBox(this);
    bbOk = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbClose = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Wide enough for its title in the frame.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);
}

int TdlgStmtOfAcctDate::Kind() const {
    // The result indexes reports_, which has one slot for each of the two types.
    return rbOpenItem->isChecked() ? TdmCustStmt::OpenItem : TdmCustStmt::BalanceForward;
}

// The list is the QObject parent, so these commands are destroyed with the list; the statement
// builder dm_ is owned here and shared by every command.
TCustStmtCommands::TCustStmtCommands(TfrmBOL* list)
    : QObject(list), list_(list), dm_(std::make_unique<TdmCustStmt>()) {}

TCustStmtCommands::~TCustStmtCommands() = default;

QMenu* TCustStmtCommands::MakeMenu(QWidget* parent) {
    auto* menu = new QMenu(QStringLiteral("Print Customer &Statement"), parent);
    menu->setObjectName(QStringLiteral("miPrintStatement"));
    menu->addAction(QStringLiteral("Pre&view"), this, &TCustStmtCommands::Preview);
    menu->addAction(QStringLiteral("&Print"), this, &TCustStmtCommands::Print);
    // Print All and its >0 entry differ only in the flag the lambda passes to PrintAll; the two
    // Send All entries work the same way.
    menu->addAction(QStringLiteral("Print &All"), this, [this] { PrintAll(false); });
    menu->addAction(QStringLiteral("Print All (>&0)"), this, [this] { PrintAll(true); });
    menu->addAction(QStringLiteral("&Select Report Form"), this,
                    &TCustStmtCommands::SelectReportForm);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Send by &E-mail..."), this, &TCustStmtCommands::SendByMail);
    menu->addAction(QStringLiteral("Send All &by E-mail..."), this,
                    [this] { SendAllByMail(false); });
    menu->addAction(QStringLiteral("Send All (>0) by E-&mail..."), this,
                    [this] { SendAllByMail(true); });
    return menu;
}

TdlgStmtOfAcctDate* TCustStmtCommands::Dialog() {
    // Made once, parented to the list and kept, so the dates and type entered stay for the next
    // command.
    if (!dialog_)
        dialog_ = new TdlgStmtOfAcctDate(list_);
    return dialog_;
}

bool TCustStmtCommands::AskPeriod() {
    if (Dialog()->exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, on the dialog that Dialog() just created or reused.
    TDateEdit::CheckTypedDates(dialog_);
    return true;
}

TrptCustStmt& TCustStmtCommands::report() {
    // Reads dialog_, so callers run AskPeriod first.
    const int kind = dialog_->Kind();
    auto& form = reports_[kind];
    // Each type's form is made on first use and bound to dm_ once; later calls reuse the same
    // form.
    if (!form) {
        form = std::make_unique<TrptCustStmt>(kind == TdmCustStmt::OpenItem ? 21 : 16);
        form->SetSource(dm_.get());
    }
    return *form;
}

bool TCustStmtCommands::buildCurrent() {
    // No connection, no list object or an empty query leaves nothing to build, and the caller
    // stops.
    if (!list_->Connected || !list_->List || list_->List->Query.IsEmpty())
        return false;
    const int id = list_->List->Query.FieldByName(QStringLiteral("Id")).asInteger();
    // BuildStatement takes the end date before the start date.
    dm_->BuildStatement(id, dialog_->Kind(), dialog_->deTo->date(), dialog_->deFrom->date());
    return true;
}

void TCustStmtCommands::Preview() {
    Guarded([this] {
        if (!AskPeriod() || !buildCurrent())
            return;
        TrptCustStmt& form = report();
        // Preview and Print both switch the form to its default template and show the print
        // dialog.
        form.UseDefaultTemplate();
        form.SetShowPrintDialog(true);
        form.Preview();
    });
}

void TCustStmtCommands::Print() {
    Guarded([this] {
        if (!AskPeriod() || !buildCurrent())
            return;
        TrptCustStmt& form = report();
        form.UseDefaultTemplate();
        form.SetShowPrintDialog(true);
        form.Print();
    });
}

// Rows are read by position from 1 to RecordCount, so the query's current row is not moved; an
// unconnected list gives an empty vector.
QVector<int> TCustStmtCommands::listedCustomers() const {
    QVector<int> ids;
    if (!list_->Connected || !list_->List)
        return ids;
    DataSet& rows = list_->List->Query;
    const int idField = rows.FieldIndex(QStringLiteral("Id"));
    for (int r = 1; r <= rows.RecordCount(); ++r)
        ids << rows.ValueAt(r, idField).toInt();
    return ids;
}

void TCustStmtCommands::SendByMail() {
    Guarded([this] {
        if (!AskPeriod() || !list_->Connected || !list_->List || list_->List->Query.IsEmpty())
            return;
        const int id = list_->List->Query.FieldByName(QStringLiteral("Id")).asInteger();
        // Only the id and the options go on, with the start date before the end date (the reverse
        // of BuildStatement's order), and with no amount filter.
        SendStatementsByMail(
            {id}, {dialog_->Kind(), dialog_->deFrom->date(), dialog_->deTo->date(), false});
    });
}

void TCustStmtCommands::SendAllByMail(bool aboveZeroOnly) {
    // Capturing by reference is enough because Guarded runs the lambda before this call returns.
    Guarded([&] {
        if (!AskPeriod())
            return;
        // No connection check is needed here: listedCustomers returns no ids for an unconnected
        // list.
        SendStatementsByMail(listedCustomers(), {dialog_->Kind(), dialog_->deFrom->date(),
                                                 dialog_->deTo->date(), aboveZeroOnly});
    });
}

void TCustStmtCommands::PrintAll(bool aboveZeroOnly) {
    Guarded([&] {
        if (!AskPeriod() || !list_->Connected || !list_->List)
            return;
        const QVector<int> ids = listedCustomers();
        // One form serves the whole run, and dm_ is rebuilt for each customer underneath it.
        TrptCustStmt& form = report();
        form.UseDefaultTemplate();
        bool first = true;
        for (const int id : ids) {
            dm_->BuildStatement(id, dialog_->Kind(), dialog_->deTo->date(),
                                dialog_->deFrom->date());
            // Needs an amount due strictly above zero, so under >0 a customer at 0 or in credit is
            // skipped.
            if (aboveZeroOnly && !(dm_->AmountDue() > Money()))
                continue;
            // The print dialog shows only for the first statement actually printed. For ids 5, 7
            // and 9 under >0, with customer 5 at 0: 5 is skipped, 7 prints with the dialog, 9
            // prints without it.
            form.SetShowPrintDialog(first);
            form.Print();
            first = false;
        }
    });
}

void TCustStmtCommands::SelectReportForm() {
    Guarded([this] {
        // The current statement is built first, so the chooser has data for the chosen type's
        // form.
        if (!AskPeriod() || !buildCurrent())
            return;
        TrptCustStmt& form = report();
        // A modal chooser on the stack, given the report kind from dm_ and the cached form.
        TfrmSelectReportForm dialog(dm_->ReportKind(), &form, list_);
        dialog.exec();
    });
}

/*
 * Builds the four period-end dialogs and the commands that drive them. Each command runs its
 * dialog modally and returns quietly on Cancel. It calls TDateEdit::CheckTypedDates before reading
 * any date, then hands the date (null when the edit is empty) and the typed numbers to its data
 * module. It reports the outcome through userPrompt or by opening the created document. Errors
 * thrown by the data modules are not caught here and leave the command.
 */
#include "periodend/windows/PeriodEndDialogs.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/WaitCursor.h"
#include "core/windows/DialogButtons.h"
#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"
#include "periodend/dmClosing.h"
#include "periodend/dmCondense.h"
#include "periodend/dmFreeze.h"
#include "periodend/dmPurgeTransHist.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

TdlgFreeze::TdlgFreeze(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgFreeze"));
    setWindowTitle(QStringLiteral("Change Freeze Date"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Read once, when the dialog is built; the label stays empty when no freeze is set.
    const QDate prevailing = TdmFreeze::FreezeDate();
    lbPrevailing = new QLabel(
        prevailing.isNull() ? QString() : QLocale().toString(prevailing, QLocale::ShortFormat));
    lbPrevailing->setObjectName(QStringLiteral("lbPrevailing"));
    form->addRow(QStringLiteral("Prevailing Freeze Date:"), lbPrevailing);
    deNewDate = new TDateEdit;
    deNewDate->setObjectName(QStringLiteral("deNewDate"));
    // Starts empty, so OK without a date passes a null date to RunFreeze, which then removes the
    // freeze.
    deNewDate->SetNull();
    auto* label = new QLabel(QStringLiteral("&New Freeze Date:"));
    label->setBuddy(deNewDate);
    form->addRow(label, deNewDate);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

TdlgClosing::TdlgClosing(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgClosing"));
    setWindowTitle(QStringLiteral("Closing"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    deClosingDate = new TDateEdit;
    deClosingDate->setObjectName(QStringLiteral("deClosingDate"));
    deClosingDate->SetValue(QDate::currentDate());
    auto* dateLabel = new QLabel(QStringLiteral("Closing &Date:"));
    dateLabel->setBuddy(deClosingDate);
    form->addRow(dateLabel, deClosingDate);
    edGJNo = new QLineEdit;
    edGJNo->setObjectName(QStringLiteral("edGJNo"));
    // The journal number is capped at 20 characters, as in the condense dialog.
    edGJNo->setMaxLength(20);
    auto* noLabel = new QLabel(QStringLiteral("GJ  N&o:"));
    noLabel->setBuddy(edGJNo);
    form->addRow(noLabel, edGJNo);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    auto* generate = buttons->addButton(QStringLiteral("&Generate"), QDialogButtonBox::AcceptRole);
    generate->setObjectName(QStringLiteral("bbGenerate"));
    generate->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancel"));
    // The button box only emits accepted and rejected; these connections are what close the dialog
    // with the matching result.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TdlgPurgeTransHist::TdlgPurgeTransHist(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgPurgeTransHist"));
    setWindowTitle(QStringLiteral("Purge Transactions History"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    dePurgeDate = new TDateEdit;
    dePurgeDate->setObjectName(QStringLiteral("dePurgeDate"));
    // Defaults to today; the purge takes every version dated on or before the chosen day.
    dePurgeDate->SetValue(QDate::currentDate());
    auto* label = new QLabel(QStringLiteral("Purge Transaction History &On and Before:"));
    label->setBuddy(dePurgeDate);
    form->addRow(label, dePurgeDate);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    auto* purge = buttons->addButton(QStringLiteral("&Purge"), QDialogButtonBox::AcceptRole);
    purge->setObjectName(QStringLiteral("bbPurge"));
    purge->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

TdlgCondense::TdlgCondense(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgCondense"));
    setWindowTitle(QStringLiteral("Condense Data"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    deCondenseDate = new TDateEdit;
    deCondenseDate->setObjectName(QStringLiteral("deCondenseDate"));
    deCondenseDate->SetValue(QDate::currentDate());
    auto* label = new QLabel(QStringLiteral("Condense Data &On and Before:"));
    label->setBuddy(deCondenseDate);
    form->addRow(label, deCondenseDate);
    edGJNo = new QLineEdit;
    edGJNo->setObjectName(QStringLiteral("edGJNo"));
    edGJNo->setMaxLength(20);
    // Unlike the closing dialog, these two rows get plain text labels with no buddy, so they have
    // no Alt key.
    form->addRow(QStringLiteral("GJ  No:"), edGJNo);
    edInvAdjNo = new QLineEdit;
    edInvAdjNo->setObjectName(QStringLiteral("edInvAdjNo"));
    edInvAdjNo->setMaxLength(20);
    form->addRow(QStringLiteral("Inventory Adj. No:"), edInvAdjNo);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    auto* ok = buttons->addButton(QStringLiteral("&Condense"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbCondense"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bbCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void RunCondenseCommand(QWidget* parent, const std::function<bool()>& closeAll) {
    // Any answer other than Yes, to either question, ends the command before anything is changed.
    if (userPrompt().ask(QStringLiteral("Have you backup for data already?"), UserPrompt::YesNo) !=
        UserPrompt::Yes)
        return;
    if (userPrompt().ask(QStringLiteral("Close all windows?"), UserPrompt::YesNo) !=
        UserPrompt::Yes)
        return;
    // An empty closeAll skips this step; one that returns false ends the command.
    if (closeAll && !closeAll())
        return;
    TdlgCondense dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    TDateEdit::CheckTypedDates(&dlg);
    // An emptied date edit gives a null QDate, which is passed on unchanged.
    const QDate date =
        dlg.deCondenseDate->IsNull() ? QDate() : dlg.deCondenseDate->Value().toDate();
    // One transaction: its steps are shown, and it cannot be stopped halfway.
    QProgressDialog progress(QString(), QString(), 0, 0, parent);
    progress.setObjectName(QStringLiteral("dlgCondenseProgress"));
    progress.setWindowTitle(QStringLiteral("Condense Data"));
    progress.setWindowModality(Qt::WindowModal);
    // With an empty cancel text the dialog has no Cancel button, and its 0-to-0 range shows a busy
    // indicator instead of a percentage; it only comes up when the condense lasts longer than 500
    // ms.
    progress.setMinimumDuration(500);
    TdmCondense condense;
    // The lambda holds progress by reference, which works because RunCondense runs and returns
    // within this function while progress still exists.
    condense.OnProgress = [&](const QString& text) { progress.setLabelText(text); };
    TdmCondense::TResult r;
    {
        // The block limits the WaitCursor to the condense itself, so it has ended before the
        // result message appears.
        WaitCursor wait;
        r = condense.RunCondense(dlg.edGJNo->text(), dlg.edInvAdjNo->text(), date);
    }
    // Hides the progress dialog before the modal message.
    progress.reset();
    userPrompt().inform(QStringLiteral("%1 rows removed, %2 open documents carried forward.")
                            .arg(r.Removed)
                            .arg(r.CarriedForward));
    // An id of zero or below means no such document was made, and nothing is opened; the
    // adjustment opens before the journal.
    if (r.InvAdjId > 0)
        ShowSourceDocument(QStringLiteral("InvAdj"), r.InvAdjId,
                           QStringLiteral("Source document not found!"));
    if (r.GJId > 0)
        ShowSourceDocument(QStringLiteral("GJ"), r.GJId,
                           QStringLiteral("Source document not found!"));
}

void RunFreezeCommand(QWidget* parent) {
    TdlgFreeze dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    TDateEdit::CheckTypedDates(&dlg);
    const QDate date = dlg.deNewDate->IsNull() ? QDate() : dlg.deNewDate->Value().toDate();
    // With a 0-to-0 range the bar is busy until the first callback sets the real maximum, the
    // number of months to summarize.
    QProgressDialog progress(QStringLiteral("Summarizing the frozen months..."),
                             QStringLiteral("&Cancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("dlgFreezeProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    TdmFreeze freeze;
    // Called once per summarized month: after 3 of 12 it sets the maximum to 12 and the value to
    // 3, and a Cancel clicked by then is seen by wasCanceled below.
    freeze.OnProgress = [&](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        // The whole freeze is one transaction: cancelling rolls it back.
        if (progress.wasCanceled())
            throw EAbort();
    };
    // True asks RunFreeze for its own transaction; an EAbort thrown from the callback leaves this
    // function here, so no message is shown.
    freeze.RunFreeze(true, date);
    progress.reset();
    // A null date means the freeze was removed, and the message says so instead of showing a date.
    userPrompt().inform(date.isNull() ? QStringLiteral("The freeze has been removed.")
                                      : QStringLiteral("Data frozen up to ") +
                                            QLocale().toString(date, QLocale::ShortFormat) +
                                            QStringLiteral("."));
}

void RunClosingCommand(QWidget* parent) {
    TdlgClosing dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    TDateEdit::CheckTypedDates(&dlg);
    // Unlike the other commands, an empty date is refused here rather than passed on.
    if (dlg.deClosingDate->IsNull())
        throw Exception(QStringLiteral("Closing Date field is required!"));
    // GenerateClosing returns the id of the new journal, which is then opened.
    const int id =
        TdmClosing().GenerateClosing(dlg.edGJNo->text(), dlg.deClosingDate->Value().toDate());
    ShowSourceDocument(QStringLiteral("GJ"), id, QStringLiteral("Source document not found!"));
}

void RunPurgeCommand(QWidget* parent) {
    TdlgPurgeTransHist dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return;
    TDateEdit::CheckTypedDates(&dlg);
    // A null date still reaches RunPurge, which refuses it with its own message.
    const QDate date = dlg.dePurgeDate->IsNull() ? QDate() : dlg.dePurgeDate->Value().toDate();
    TdmPurgeTransHist::TResult r;
    {
        WaitCursor wait;
        r = TdmPurgeTransHist().RunPurge(date);
    }
    userPrompt().inform(QStringLiteral("%1 transaction versions with %2 lines removed.")
                            .arg(r.Versions)
                            .arg(r.Lines));
}

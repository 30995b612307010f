/*
 * Carries out a window's print commands on one print form, which is acquired from the repository
 * on first use and then kept in report_. Every command goes through prepare(), which runs the
 * window's before-print step each time and, on the first call only, acquires the form and hands it
 * the source. The command then runs inside Guarded and returns its result. The mail handler is one
 * function shared by all instances, so it has to be registered before a window builds its Others
 * menu for the e-mail entry to appear there.
 */
#include "printing/windows/PrintCommands.h"


#include "core/Exceptions.h"
#include "framework/DocumentFamily.h"
#include "framework/Repository.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/WindowRoutines.h"
#include "printing/PrintForm.h"
#include "printing/windows/SelectReportFormDialog.h"

#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace {
// A function-local static, so the handler exists on first use whatever order static objects are
// built in.
TPrintCommands::MailHandler& mailHandler() {
    static TPrintCommands::MailHandler handler;
    return handler;
}
} // namespace

void TPrintCommands::SetMailHandler(MailHandler handler) {
    mailHandler() = std::move(handler);
}

bool TPrintCommands::SendsByMail(int kind) {
    const TDocumentFamily* family = DocumentFamilies::OfKind(kind);
    // Needs both a registered handler and a printable family for the kind; an unknown kind gives
    // no family and so false.
    return mailHandler() && family && family->printable;
}

TPrintCommands::TPrintCommands(QWidget* window, QString reportName, int kind, SourceFunction source,
                               std::function<void()> beforePrint)
    : QObject(window), window_(window), reportName_(std::move(reportName)), kind_(kind),
      source_(std::move(source)), beforePrint_(std::move(beforePrint)) {}

TPrintCommands::~TPrintCommands() = default;

TrptDM& TPrintCommands::prepare() {
    if (beforePrint_)
        beforePrint_();
    // The source is read only here, when the form is first acquired; later commands reuse the
    // source set now rather than calling the source function again.
    if (!report_) {
        // A missing dmContext and a failed acquisition are both reported as the form not being
        // found.
        if (!dmContext)
            throw Exception(TRepository::NotFound(reportName_));
        report_ = dmContext->Reports.AcquireAs<TrptDM>(reportName_);
        if (!report_)
            throw Exception(TRepository::NotFound(reportName_));
        report_->SetSource(source_());
    }
    return *report_;
}

bool TPrintCommands::Print() {
    return print(true);
}

bool TPrintCommands::PrintDirect() {
    return print(false);
}

bool TPrintCommands::print(bool showDialog) {
    // Print and PrintDirect differ only in whether the print dialog is shown.
    return Guarded([this, showDialog] {
        TrptDM& report = prepare();
        report.UseDefaultTemplate();
        report.SetShowPrintDialog(showDialog); // the printer, copies, pages or a PDF file
        report.Print();
    });
}

bool TPrintCommands::Preview() {
    return Guarded([this] {
        TrptDM& report = prepare();
        report.UseDefaultTemplate();
        report.SetShowPrintDialog(true);
        report.Preview();
    });
}

bool TPrintCommands::SelectReportForm() {
    return Guarded([this] {
        TrptDM& report = prepare();
        TfrmSelectReportForm dialog(kind_, &report, window_);
        dialog.exec();
    });
}

bool TPrintCommands::SendByMail() {
    // Returns false without running the save step when the kind offers no mail.
    if (!SendsByMail(kind_))
        return false;
    return Guarded([this] {
        TrptDM& report = prepare();
        mailHandler()(window_, report, kind_, report.Source);
    });
}

TPrintCommands* TPrintCommands::ForRecord(TfrmBO* window, QString reportName, int kind) {
    // The window is the QObject parent, so the commands go with it; the window's save step runs
    // before every command.
    return new TPrintCommands(
        window, std::move(reportName), kind,
        [window] { return std::any(window->BusinessObject); },
        [window] { window->SaveForCommand(); });
}

QPushButton* TPrintCommands::MakePrintButton(QWidget* parent) {
    auto* button = new QPushButton(QStringLiteral("&Print"), parent);
    button->setObjectName(QStringLiteral("bbPrint"));
    connect(button, &QPushButton::clicked, this, &TPrintCommands::Print);
    return button;
}

QToolButton* TPrintCommands::MakeOthersButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("tbOthers"));
    button->setText(QStringLiteral("O&thers ..."));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* others = new QMenu(button);
    others->addAction(QStringLiteral("&Print Preview"), this, &TPrintCommands::Preview);
    others->addAction(QStringLiteral("&Select Report Form"), this,
                      &TPrintCommands::SelectReportForm);
    // Decided once, when the menu is built: a handler registered later adds no entry to menus
    // already made.
    if (SendsByMail(kind_))
        others->addAction(QStringLiteral("Send by &E-mail..."), this, &TPrintCommands::SendByMail);
    button->setMenu(others);
    return button;
}

/*
 * Shows a composed mail message for the user to review, then sends documents and statements
 * through TMailService. SendDocumentByMail builds the service from the stored settings and
 * composes the message for the document's mail item. It runs TdlgSendMail over that message and,
 * once accepted, sends the edited version under a wait cursor and says where it went.
 * SendStatementsByMail mails a batch of statements and sorts each outcome by its status into the
 * report. RegisterMailWindows installs the document path as the print commands' mail handler.
 */
#include "mail/windows/SendMailDialog.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/WaitCursor.h"
#include "framework/BusinessObject.h"
#include "mail/Mailings.h"
#include "printing/windows/PrintCommands.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgSendMail::TdlgSendMail(const TMailService& service, const TMailItem& item,
                           const TMailMessage& message, QWidget* parent)
    : QDialog(parent), message_(message) {
    setWindowTitle(QStringLiteral("Send by E-mail"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edTo = new QLineEdit(message.to, this);
    edTo->setObjectName(QStringLiteral("edTo"));
    edTo->setMinimumWidth(edTo->fontMetrics().averageCharWidth() * 50);
    edSubject = new QLineEdit(message.subject, this);
    edSubject->setObjectName(QStringLiteral("edSubject"));
    edBody = new QPlainTextEdit(message.body, this);
    edBody->setObjectName(QStringLiteral("edBody"));
    edBody->setTabChangesFocus(true);
    form->addRow(QStringLiteral("&To:"), edTo);
    form->addRow(QStringLiteral("S&ubject:"), edSubject);
    form->addRow(QStringLiteral("&Message:"), edBody);
    layout->addLayout(form);
    // The document, its attachment's name and the service's own description of how it sends form
    // one sentence.
    lbHow = new QLabel(QStringLiteral("%1 (%2) goes %3.")
                           .arg(item.document, message.attachmentName, service.Description()),
                       this);
    lbHow->setObjectName(QStringLiteral("lbHow"));
    lbHow->setWordWrap(true);
    layout->addWidget(lbHow);
    auto* buttons = new QDialogButtonBox(this);
    bbSend = buttons->addButton(QStringLiteral("&Send"), QDialogButtonBox::AcceptRole);
    bbSend->setObjectName(QStringLiteral("bbSend"));
    bbCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Send stays disabled until the trimmed To text passes IsMailAddress. The direct call below
    // sets the state for the address the template filled in, since textChanged has not fired for
    // it.
    const auto check = [this] { bbSend->setEnabled(IsMailAddress(edTo->text().trimmed())); };
    connect(edTo, &QLineEdit::textChanged, this, check);
    check();
}

TMailMessage TdlgSendMail::Message() const {
    TMailMessage m = message_;
    m.to = edTo->text().trimmed();
    // simplified() trims the subject and folds runs of whitespace, line breaks included, into
    // single spaces. The body is taken exactly as typed.
    m.subject = edSubject->text().simplified();
    m.body = edBody->toPlainText();
    return m;
}

void SendDocumentByMail(QWidget* window, TrptDM& form, int kind, TBusinessObject& document) {
    TMailService service(TMailSettings::Read());
    const TMailItem item = DocumentMailItem(kind, document);
    TdlgSendMail dialog(service, item, service.Compose(item), window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const TMailMessage message = dialog.Message();
    {
        // The wait cursor's scope closes before the closing word is shown. If Send throws, the
        // cursor is restored and no word appears.
        WaitCursor wait;
        service.Send(item, form, message);
    }
    // Without SMTP the message only lands in the desktop's mail program, so the word says it waits
    // there instead of claiming it was sent.
    userPrompt().inform(service.Settings().UsesSmtp()
                            ? QStringLiteral("%1 was sent to %2.").arg(item.document, message.to)
                            : QStringLiteral("%1 is in a new message to %2 in your mail program.")
                                  .arg(item.document, message.to));
}

void SendStatementsByMail(const QVector<int>& customerIds, const TStatementRun& run) {
    TMailService service(TMailSettings::Read());
    QStringList sent, skipped, failed;
    {
        WaitCursor wait;
        // Each outcome joins one list by status: Sent, Skipped, or failed for any other status.
        MailStatements(service, customerIds, run, false, [&](const TMailOutcome& o) {
            (o.status == TMailOutcome::Sent      ? sent
             : o.status == TMailOutcome::Skipped ? skipped
                                                 : failed)
                << o.Text();
        });
    }
    // With three sent, for example, the text begins "3 statements sent" followed by the service's
    // description.
    QString text = sent.isEmpty() ? QStringLiteral("No statement was sent.")
                                  : QStringLiteral("%1 sent %2.")
                                        .arg(sent.size() == 1
                                                 ? QStringLiteral("1 statement")
                                                 : QStringLiteral("%1 statements").arg(sent.size()),
                                             service.Description());
    if (!skipped.isEmpty())
        text += QStringLiteral("\n\nWithout an e-mail address:\n") + skipped.join(u'\n');
    if (!failed.isEmpty())
        text += QStringLiteral("\n\nNot sent:\n") + failed.join(u'\n');
    // Any failure turns the whole report into an error prompt; skipped customers alone still only
    // inform.
    if (failed.isEmpty())
        userPrompt().inform(text);
    else
        userPrompt().error(text);
}

void RegisterMailWindows() {
    TPrintCommands::SetMailHandler(
        [](QWidget* window, TrptDM& form, int kind, const std::any& source) {
            // The pointer form of std::any_cast yields null when the source holds anything other
            // than a TBusinessObject pointer. A held null pointer is refused the same way.
            auto* const* document = std::any_cast<TBusinessObject*>(&source);
            if (!document || !*document)
                throw Exception(QStringLiteral("Only documents can be sent by e-mail!"));
            SendDocumentByMail(window, form, kind, **document);
        });
}

/*
 * Builds the e-mail preferences form and moves its values between the widgets and the stored
 * TMailSettings. Load fills every field from TMailSettings::Read and clears the changed mark. Save
 * writes a fresh TMailSettings only when something changed, then hands a typed password to
 * TMailCredentials. While Load fills the spin box, combo box and message editor, loading_ is
 * raised so that their change signals do not count the filling as an edit.
 */
#include "mail/windows/MailSettingsPage.h"

#include "mail/MailSettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

TMailSettingsPage::TMailSettingsPage(QWidget* parent) : QWidget(parent) {
    auto* form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignLeft);
    const int wide = fontMetrics().averageCharWidth() * 40;
    const auto line = [&](const char* name, const char* label) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumWidth(wide);
        form->addRow(QString::fromLatin1(label), edit);
        // textEdited fires only for the user's typing, never for setText, so these line edits need
        // no loading_ check.
        connect(edit, &QLineEdit::textEdited, this, [this] { modified_ = true; });
        return edit;
    };
    edSmtpHost = line("edSmtpHost", "SMTP Server:");
    edSmtpHost->setPlaceholderText(QStringLiteral("none: the desktop's mail program"));
    edSmtpPort = new QSpinBox(this);
    edSmtpPort->setObjectName(QStringLiteral("edSmtpPort"));
    edSmtpPort->setRange(1, 65535);
    form->addRow(QStringLiteral("Port:"), edSmtpPort);
    // valueChanged also fires when Load calls setValue; loading_ keeps that from marking the page
    // changed.
    connect(edSmtpPort, &QSpinBox::valueChanged, this, [this] { modified_ |= !loading_; });
    cbSmtpSecurity = new QComboBox(this);
    cbSmtpSecurity->setObjectName(QStringLiteral("cbSmtpSecurity"));
    // The item order must follow the TSmtpServer::Security values, because Load and Save cast the
    // index to and from the enum.
    cbSmtpSecurity->addItems(
        {QStringLiteral("None"), QStringLiteral("STARTTLS"), QStringLiteral("TLS")});
    form->addRow(QStringLiteral("Security:"), cbSmtpSecurity);
    connect(cbSmtpSecurity, &QComboBox::currentIndexChanged, this,
            [this] { modified_ |= !loading_; });
    edSmtpUser = line("edSmtpUser", "User:");
    edSmtpPassword = line("edSmtpPassword", "Password:");
    edSmtpPassword->setEchoMode(QLineEdit::Password);
    edSmtpPassword->setPlaceholderText(QStringLiteral("kept on this computer only"));
    edSenderAddress = line("edSenderAddress", "Sender Address:");
    edSubject = line("edSubject", "Subject:");
    edBody = new QPlainTextEdit(this);
    edBody->setObjectName(QStringLiteral("edBody"));
    edBody->setTabChangesFocus(true);
    edBody->setMinimumWidth(wide);
    form->addRow(QStringLiteral("Message:"), edBody);
    connect(edBody, &QPlainTextEdit::textChanged, this, [this] { modified_ |= !loading_; });
    auto* note = new QLabel(
        QStringLiteral("{document}, {name} and {company} in the subject and the message are "
                       "replaced by the document, the customer's or vendor's name and the "
                       "company's name."),
        this);
    note->setWordWrap(true);
    form->addRow(QString(), note);
}

void TMailSettingsPage::Load() {
    const TMailSettings s = TMailSettings::Read();
    loading_ = true;
    edSmtpHost->setText(s.smtpHost);
    edSmtpPort->setValue(s.smtpPort);
    cbSmtpSecurity->setCurrentIndex(int(s.smtpSecurity));
    edSmtpUser->setText(s.smtpUser);
    // The stored password is never shown. The field starts empty, and only a newly typed password
    // is saved.
    edSmtpPassword->clear();
    edSenderAddress->setText(s.senderAddress);
    edSubject->setText(s.subject);
    edBody->setPlainText(s.body);
    loading_ = false;
    modified_ = false;
}

void TMailSettingsPage::Save() {
    // A page with no edits writes nothing, so the stored settings stay exactly as they were read.
    if (!modified_)
        return;
    TMailSettings s;
    s.smtpHost = edSmtpHost->text().trimmed();
    s.smtpPort = edSmtpPort->value();
    s.smtpSecurity = TSmtpServer::Security(cbSmtpSecurity->currentIndex());
    s.smtpUser = edSmtpUser->text().trimmed();
    s.senderAddress = edSenderAddress->text().trimmed();
    s.subject = edSubject->text();
    s.body = edBody->toPlainText();
    // If Write throws, the lines below do not run: the password is not stored, the field keeps it
    // and modified_ stays true, so nothing typed is lost.
    s.Write();
    // A password is kept only under a user name. One typed with an empty user is dropped when the
    // field is cleared below.
    if (!edSmtpPassword->text().isEmpty() && !s.smtpUser.isEmpty())
        TMailCredentials::SetPassword(s.smtpHost, s.smtpUser, edSmtpPassword->text());
    edSmtpPassword->clear();
    modified_ = false;
}

/*
 * Lays out the user id and masked password fields with the shared Ok/Cancel buttons. accept passes
 * the typed values to dmApp->Login and lets the dialog close only when Login returns without
 * throwing.
 */
#include "core/windows/LoginDialog.h"

#include "core/windows/DialogButtons.h"

#include "core/dmApp.h"
#include "core/dmUser.h"
#include "core/windows/MessageBoxPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgLogin::TdlgLogin(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Login"));
    edUserId = new QLineEdit(this);
    edUserId->setObjectName(QStringLiteral("edUserId"));
    edUserId->setMaxLength(TdmUser::kMaxPasswordLength);
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setMaxLength(TdmUser::kMaxPasswordLength);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("User Id:"), edUserId);
    form->addRow(QStringLiteral("Password:"), edPassword);

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

void TdlgLogin::accept() {
    const bool ok = RunAndShow([this] { dmApp->Login(edUserId->text(), edPassword->text()); });
    // After a refusal only the password is cleared and focused, so the user id stays for the next
    // try.
    if (!ok) {
        edPassword->clear();
        edPassword->setFocus();
        return;
    }
    // The base accept runs only after dmApp->Login returned, so exec() reports Accepted only once
    // a user is signed in.
    QDialog::accept();
}

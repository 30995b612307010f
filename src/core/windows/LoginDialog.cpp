#include "core/windows/LoginDialog.h"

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

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bbOk"));
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("bbCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgLogin::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TdlgLogin::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

void TdlgLogin::accept() {
    const bool ok = RunAndShow([this] { dmApp->Login(edUserId->text(), edPassword->text()); });
    if (!ok) {
        edPassword->clear();
        edPassword->setFocus();
        return;
    }
    QDialog::accept();
}

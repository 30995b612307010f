/*
 * Builds the change-password form and, on OK, hands the three fields to the signed-in user's
 * ChangePassword. The dialog closes only when that call returns without throwing. Any refusal is
 * shown by RunAndShow, and the typed text stays in the fields.
 */
#include "core/windows/ChangePasswordDialog.h"

#include "core/windows/DialogButtons.h"

#include "core/Exceptions.h"
#include "core/dmApp.h"
#include "core/dmUser.h"
#include "core/windows/MessageBoxPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each field masks its input and stops typing at TdmUser::kMaxPasswordLength, so no field can hold
// more characters than ChangePassword accepts for a new password.
QLineEdit* passwordEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(TdmUser::kMaxPasswordLength);
    return e;
}

} // namespace

TdlgChangePassword::TdlgChangePassword(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Change Password"));
    edOldPassword = passwordEdit(this, QStringLiteral("edOldPassword"));
    edNewPassword = passwordEdit(this, QStringLiteral("edNewPassword"));
    edVerifyPassword = passwordEdit(this, QStringLiteral("edVerifyPassword"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Old Password:"), edOldPassword);
    form->addRow(QStringLiteral("New Password:"), edNewPassword);
    form->addRow(QStringLiteral("Verify Password:"), edVerifyPassword);

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(300);
}

void TdlgChangePassword::accept() {
    const bool ok = RunAndShow([this] {
        // With no current user there is nothing to change; this exception is shown like any other
        // refusal, and the dialog stays open.
        TdmUser* user = dmApp->CurrentUser();
        if (!user)
            throw Exception(QStringLiteral("User has not logged-in!"));
        user->ChangePassword(edOldPassword->text(), edNewPassword->text(),
                             edVerifyPassword->text());
    });
    if (ok)
        QDialog::accept();
}

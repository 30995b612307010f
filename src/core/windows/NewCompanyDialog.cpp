/*
 * Builds a form for the path of a new data file and its first super user, and checks the entry
 * when OK is pressed. The constructor lays out the edits and a browse button. Browse fills the
 * path from a file chooser. The accessors return trimmed text, except the password, which is
 * returned as typed. accept lets the dialog close only once the user id, the password and its
 * repeat pass, checked in that order.
 */
#include "core/windows/NewCompanyDialog.h"

#include "core/windows/DialogButtons.h"

#include "core/Exceptions.h"
#include "core/dmUser.h"
#include "core/windows/FileDialogs.h"
#include "core/windows/MessageBoxPrompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every edit made here, the user id as well as both password fields, is capped at
// TdmUser::kMaxPasswordLength characters. Only password edits mask what is typed; the file name
// edit is made elsewhere and has no cap.
QLineEdit* limitedEdit(QWidget* parent, const QString& name, bool password) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(TdmUser::kMaxPasswordLength);
    if (password)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

TdlgNewCompany::TdlgNewCompany(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("New Company"));
    edFileName = new QLineEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("bbBrowse"));
    // Not an auto-default button, so pressing Enter in an edit does not open the file chooser.
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &TdlgNewCompany::Browse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(browse);

    edUserId = limitedEdit(this, QStringLiteral("edUserId"), false);
    edPassword = limitedEdit(this, QStringLiteral("edPassword"), true);
    edVerifyPassword = limitedEdit(this, QStringLiteral("edVerifyPassword"), true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File Name:"), fileRow);
    form->addRow(QStringLiteral("Super User Id:"), edUserId);
    form->addRow(QStringLiteral("Password:"), edPassword);
    form->addRow(QStringLiteral("Verify Password:"), edVerifyPassword);

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

QString TdlgNewCompany::FileName() const {
    return edFileName->text().trimmed();
}
QString TdlgNewCompany::UserId() const {
    return edUserId->text().trimmed();
}
QString TdlgNewCompany::Password() const {
    // Not trimmed, so leading or trailing spaces are part of the password and must be typed the
    // same way in the verify field.
    return edPassword->text();
}

void TdlgNewCompany::Browse() {
    const QString f = FileDialogs::ChooseNew(
        this, QStringLiteral("dlgNewTo"), QStringLiteral("New To"),
        QStringLiteral("gdb File (*.gdb)"), QStringLiteral("gdb"), FileName(), false);
    // An empty result, as when the chooser is cancelled, leaves the typed path as it was.
    if (!f.isEmpty())
        edFileName->setText(f);
}

void TdlgNewCompany::accept() {
    // The checks run in order and stop at the first failure, which moves focus to the field at
    // fault before throwing. The dialog closes only when RunAndShow returns true. A user id of
    // only spaces fails, because UserId trims it to empty.
    const bool ok = RunAndShow([this] {
        if (UserId().isEmpty()) {
            edUserId->setFocus();
            throw Exception(QStringLiteral("User Id not valid!"));
        }
        if (Password().isEmpty()) {
            edPassword->setFocus();
            throw Exception(QStringLiteral("Password not valid!"));
        }
        if (Password() != edVerifyPassword->text()) {
            edVerifyPassword->setFocus();
            throw Exception(QStringLiteral("New and Verify Passwords not equal!"));
        }
    });
    if (ok)
        QDialog::accept();
}

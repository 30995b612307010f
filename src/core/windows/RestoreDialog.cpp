/*
 * Asks for a backup file to restore and the data file to restore it into, and checks both when OK
 * is pressed. Each row pairs an edit with a browse button. One browse slot opens a chooser for an
 * existing backup, the other a chooser for a new target. The accessors hand back trimmed paths,
 * which accept checks before the dialog may close.
 */
#include "core/windows/RestoreDialog.h"

#include "core/windows/DialogButtons.h"

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/windows/FileDialogs.h"
#include "core/windows/MessageBoxPrompt.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Creates the edit and its browse button and hands both back through the reference parameters, so
// the caller can connect the button after the row has gone into the form.
QHBoxLayout* fileRow(QWidget* parent, QLineEdit*& edit, const QString& editName,
                     QPushButton*& browse, const QString& browseName) {
    edit = new QLineEdit(parent);
    edit->setObjectName(editName);
    browse = new QPushButton(QStringLiteral("..."), parent);
    browse->setObjectName(browseName);
    browse->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(browse);
    return row;
}

} // namespace

TdlgRestore::TdlgRestore(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Restore Data"));
    QPushButton *browseFrom = nullptr, *browseTo = nullptr;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("From:"), fileRow(this, edFrom, QStringLiteral("edFrom"),
                                                  browseFrom, QStringLiteral("bbBrowseFrom")));
    form->addRow(QStringLiteral("Restore to:"), fileRow(this, edTo, QStringLiteral("edTo"),
                                                        browseTo, QStringLiteral("bbBrowseTo")));
    // These connections come after both fileRow calls, because browseFrom and browseTo are null
    // until those calls set them.
    connect(browseFrom, &QPushButton::clicked, this, &TdlgRestore::BrowseFrom);
    connect(browseTo, &QPushButton::clicked, this, &TdlgRestore::BrowseTo);

    QDialogButtonBox* buttons = OkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

QString TdlgRestore::From() const {
    return edFrom->text().trimmed();
}
QString TdlgRestore::To() const {
    return edTo->text().trimmed();
}

void TdlgRestore::BrowseFrom() {
    const QString f = FileDialogs::ChooseExisting(
        this, QStringLiteral("dlgRestoreFrom"), QStringLiteral("Restore From"),
        QStringLiteral("gbk File (*.gbk)"), QStringLiteral("gbk"), From());
    if (!f.isEmpty())
        edFrom->setText(f);
}

void TdlgRestore::BrowseTo() {
    const QString f = FileDialogs::ChooseNew(
        this, QStringLiteral("dlgRestoreTo"), QStringLiteral("Restore To"),
        QStringLiteral("gdb File (*.gdb)"), QStringLiteral("gdb"), To(), false);
    if (!f.isEmpty())
        edTo->setText(f);
}

void TdlgRestore::accept() {
    // The backup path must name a regular file. An empty path or a directory fails, and the dialog
    // stays open.
    const bool fromExists = RunAndShow([this] {
        if (From().isEmpty() || !QFileInfo(From()).isFile())
            throw Exception(QStringLiteral("Backup file not exists!"));
    });
    if (!fromExists)
        return;
    // Checked only after the backup has passed. A target that does not exist goes straight to
    // accept with no question asked.
    if (QFileInfo::exists(To()) &&
        userPrompt().ask(QStringLiteral("Restore database already exists!  Overwrite?"),
                         UserPrompt::YesNo) != UserPrompt::Yes) {
        reject();
        return;
    }
    QDialog::accept();
}

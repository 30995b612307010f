/*
 * Builds one QFileDialog per call and sets it up either to open an existing file or to save a new
 * one. run then places the dialog at the initial path and reads the answer.
 */
#include "core/windows/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace FileDialogs {

namespace {

// A non-empty initial path sets the dialog's directory and preselects its file name; an empty one
// leaves the dialog where it starts. Cancel, or an accept with no file, gives an empty string;
// otherwise the first selected path is returned.
QString run(QFileDialog& dlg, const QString& initial) {
    if (!initial.isEmpty()) {
        const QFileInfo fi(initial);
        dlg.setDirectory(fi.absolutePath());
        dlg.selectFile(fi.fileName());
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first();
}

} // namespace

QString ChooseExisting(QWidget* parent, const QString& objectName, const QString& title,
                       const QString& filter, const QString& defaultSuffix,
                       const QString& initial) {
    QFileDialog dlg(parent, title, QString(), filter);
    dlg.setObjectName(objectName);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // Qt appends the default suffix when the chosen name has none.
    dlg.setDefaultSuffix(defaultSuffix);
    return run(dlg, initial);
}

QString ChooseNew(QWidget* parent, const QString& objectName, const QString& title,
                  const QString& filter, const QString& defaultSuffix, const QString& initial,
                  bool confirmOverwrite) {
    QFileDialog dlg(parent, title, QString(), filter);
    dlg.setObjectName(objectName);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(defaultSuffix);
    // The option is the inverse of confirmOverwrite: passing true turns the overwrite question on.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    return run(dlg, initial);
}

} // namespace FileDialogs

/*
 * Runs the File menu's data-file commands for a host window. Every command except Backup first
 * asks the host to close its child windows, then drives a dialog, gbak or the in-process engine,
 * and the status text, and reports through userPrompt. Each long step runs inside a block holding
 * a WaitCursor, so the hour-glass is gone before any message appears. The commands that can change
 * which file is open end through Finally, so the host re-enables its commands even when a step
 * throws.
 */
#include "core/windows/DataFileCommandRunner.h"

#include "core/DataFileCommands.h"
#include "core/Exceptions.h"
#include "core/FirstSuperUser.h"
#include "core/Settings.h"
#include "core/UserPrompt.h"
#include "core/WaitCursor.h"
#include "core/db/Services.h"
#include "core/dmApp.h"
#include "core/windows/FileDialogs.h"
#include "core/windows/MessageBoxPrompt.h"
#include "core/windows/NewCompanyDialog.h"
#include "core/windows/RestoreDialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kReady = QStringLiteral("Ready");

// Local means not a server path as db::Database judges it; the existence checks and the removal of
// a half-made file below apply only to such paths.
bool isLocalFile(const QString& path) {
    return !db::Database::isRemotePath(path);
}

// Work that must end with the commands reset, whatever happens inside.
template <class F> void Finally(F&& body, const std::function<void()>& end) {
    // end runs exactly once: after body returns, or before the exception body threw is rethrown
    // unchanged; an early return inside body reaches it too.
    try {
        body();
    } catch (...) {
        end();
        throw;
    }
    end();
}

} // namespace

QString TDataFileCommandRunner::FindGbak(const QString& utility) const {
    // An empty result means no gbak was found under the server directory; the user is told here,
    // so callers only test for empty and return.
    const QString gbak = DataFileCommands::findGbak(dmApp->ServerDirectory());
    if (gbak.isEmpty())
        userPrompt().error(utility + QStringLiteral(" - gbak.exe not found! Please run this "
                                                    "function at the server machine."));
    return gbak;
}

void TDataFileCommandRunner::Finish() {
    host_.SetStatusText(kReady);
    // A command the user cancelled, or a file that did not change, leaves
    // the user signed in; a file opened or closed signed them out.
    host_.UpdateCommands();
}

void TDataFileCommandRunner::NewCompany() {
    if (!host_.CloseAllWindowsAsked())
        return;
    Finally(
        [this] {
            // Finish still runs on each early return below, so the status text and commands are
            // reset even when nothing was created.
            const QString gbak = FindGbak(QStringLiteral("Utility"));
            if (gbak.isEmpty())
                return;
            const QString templ = dmApp->ProgramDir() + QStringLiteral("New.gbk");
            if (!QFileInfo::exists(templ)) {
                userPrompt().error(QStringLiteral("Required file - New.gbk not found!"));
                return;
            }
            TdlgNewCompany dlg(host_.DialogParent());
            if (dlg.exec() != QDialog::Accepted)
                return;
            const QString name = DataFileCommands::newDataFileName(dlg.FileName());
            // Only a local path is checked for an existing file here; a server path goes on to the
            // restore.
            if (name.isEmpty() || (isLocalFile(name) && QFileInfo::exists(name))) {
                userPrompt().error(name + QStringLiteral(" already exists!"));
                return;
            }

            // failure stays null on success; once set it holds the error text, which may be empty.
            // So the null test below decides success, and the empty test decides whether any text
            // is added to the message.
            QString failure;
            {
                host_.SetStatusText(QStringLiteral("Creating database ..."));
                WaitCursor wait;
                const auto r = DataFileCommands::restore(gbak, templ, name);
                if (!r.ok) {
                    failure = r.output.trimmed();
                } else {
                    try {
                        // The id and password typed in the dialog become the first super user of
                        // the restored file; an exception here is treated like a failed restore,
                        // so a local file is removed.
                        CreateFirstSuperUser(name, dlg.UserId(), dlg.Password());
                    } catch (const std::exception& e) {
                        failure = QString::fromUtf8(e.what());
                    }
                }
                // The file did not exist before: whatever is there is a half-made company.
                if (!failure.isNull() && isLocalFile(name))
                    QFile::remove(name);
            }
            host_.SetStatusText(kReady);
            if (!failure.isNull()) {
                QString message = QStringLiteral("Create new data failed!");
                if (!failure.isEmpty())
                    message += u'\n' + failure;
                userPrompt().error(message);
                return;
            }
            if (userPrompt().ask(QStringLiteral("A new data file has been sucessfully created!  "
                                                "Do you want to open the new data file?"),
                                 UserPrompt::YesNo) == UserPrompt::Yes)
                host_.OpenDataFileCommand(name);
        },
        [this] { Finish(); });
}

void TDataFileCommandRunner::OpenCompany() {
    if (!host_.CloseAllWindowsAsked())
        return;
    const QString file = FileDialogs::ChooseExisting(
        host_.DialogParent(), QStringLiteral("dlgOpenDataFile"), QStringLiteral("Open Data File"),
        QStringLiteral("Interbase Files (*.gdb)"), QStringLiteral("gdb"), dmApp->DataFileName());
    if (file.isEmpty())
        return;
    // Unlike the other commands, the end step here only calls UpdateCommands and leaves the status
    // text alone.
    Finally(
        [&] {
            // Pending events are processed before the open begins.
            QCoreApplication::processEvents();
            host_.OpenDataFileCommand(file);
        },
        [this] { host_.UpdateCommands(); });
}

void TDataFileCommandRunner::Backup() {
    // Backup works on the file already open and closes no window, so it neither asks the host
    // first nor ends with UpdateCommands.
    if (!dmApp->IsOpen())
        throw Exception(QStringLiteral("Data file has not been opened!"));
    const QString dataFile = dmApp->Db().path();
    // A local file is open in this process, so its engine backs it up; a file
    // on a server is backed up by gbak through that server.
    const bool local = isLocalFile(dataFile);
    const QString gbak = local ? QString() : FindGbak(QStringLiteral("Backup utility"));
    if (!local && gbak.isEmpty())
        return;
    // The proposed name comes from the data file path and Today(). For a server path such as
    // server:C:\data\a.gdb, the part after the first colon, C:\data\a.gdb, is used.
    const QString proposed =
        DataFileCommands::proposedBackupName(local ? dataFile : dataFile.section(u':', 1), Today());
    const QString target = FileDialogs::ChooseNew(
        host_.DialogParent(), QStringLiteral("dlgBackup"), QStringLiteral("Backup to .."),
        QStringLiteral("gbk File (*.gbk)"), QStringLiteral("gbk"), proposed, true);
    if (target.isEmpty())
        return;
    QString failure;
    {
        host_.SetStatusText(QStringLiteral("Backing up data file ..."));
        WaitCursor wait;
        if (local) {
            try {
                // The target is made absolute before the engine gets it, so a relative choice is
                // resolved against this process's current directory.
                db::backupInProcess(dataFile, QFileInfo(target).absoluteFilePath(),
                                    Settings::databaseUser(), Settings::databasePassword());
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        } else {
            // A failed gbak run supplies its trimmed output as the error text.
            const auto r = DataFileCommands::backup(gbak, dataFile, target);
            if (!r.ok)
                failure = r.output.trimmed();
        }
    }
    host_.SetStatusText(kReady);
    if (!failure.isNull())
        userPrompt().error(QStringLiteral("Backup failed!") +
                           (failure.isEmpty() ? QString() : u'\n' + failure));
    else
        userPrompt().inform(QStringLiteral("Backup completed successfully!"));
}

void TDataFileCommandRunner::Restore() {
    if (!host_.CloseAllWindowsAsked())
        return;
    Finally(
        [this] {
            const QString gbak = FindGbak(QStringLiteral("Restore utility"));
            if (gbak.isEmpty())
                return;
            TdlgRestore dlg(host_.DialogParent());
            if (dlg.exec() != QDialog::Accepted)
                return;
            const QString from = dlg.From(), to = dlg.To();
            // Even after the user agreed to overwrite, an existing file is kept.
            if (to.isEmpty() || (isLocalFile(to) && QFileInfo::exists(to))) {
                userPrompt().error(to + QStringLiteral("already exists!"));
                return;
            }
            DataFileCommands::Result r;
            {
                host_.SetStatusText(QStringLiteral("Restoring data file ..."));
                WaitCursor wait;
                // Only the result is kept; a failed restore gets a fixed message without gbak's
                // output.
                r = DataFileCommands::restore(gbak, from, to);
            }
            host_.SetStatusText(kReady);
            if (!r.ok) {
                userPrompt().error(QStringLiteral("Restore operation failed!"));
                return;
            }
            if (userPrompt().ask(QStringLiteral("Data file have been sucessfully restored!  Do "
                                                "you want to open the restored data file?"),
                                 UserPrompt::YesNo) == UserPrompt::Yes)
                host_.OpenDataFileCommand(to);
        },
        [this] { Finish(); });
}

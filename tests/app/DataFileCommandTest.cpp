// The File menu's data-file commands, driven through their menu items and
// dialogs: backup names, restores that never overwrite, new companies.
#include "AppFixture.h"
#include "ModalDialogs.h"
#include "core/DataFileCommands.h"
#include "core/dmUser.h"
#include "core/windows/NewCompanyDialog.h"
#include "core/windows/RestoreDialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <functional>

namespace apptest {
namespace {

// Finds a button by object name and clicks it; the ASSERT returns only from this helper, so a
// missing button fails the test while the caller carries on.
void Click(QWidget* dialog, const char* button) {
    QPushButton* b = dialog->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

QByteArray Contents(const QString& path) {
    QFile f(path);
    // An absent or unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(MainWindowTest, BackupProposesTheNameUpToTheFirstDotAndWritesIt) {
    // A data file with two dots in its name, backed up on 1 January 2004.
    const QString named = dir_.path() + "/A.B.GDB";
    // The data file is closed before the rename and reopened under its new name.
    dmApp->CloseDataFile();
    ASSERT_TRUE(QFile::rename(file_, named));
    dmApp->OpenDataFile(named);
    AddUser(510, "boss", "pw", true);
    dmApp->Login("boss", "pw");
    main_->EnableCommandsByRights();
    // Today is replaced so that the proposed name does not depend on the day the test runs.
    main_->DataFileCommands().Today = [] { return QDate(2004, 1, 1); };

    QString proposed;
    // The dialog runs modally, so its answer is armed before the trigger; it records the proposed
    // path and accepts it.
    WhenModal<QFileDialog>(
        [&](QFileDialog* d) {
            proposed = d->selectedFiles().value(0);
            QMetaObject::invokeMethod(d, "accept");
        },
        "dlgBackup");
    main_->Command("Backup")->trigger();

    const QString expected = QDir(dir_.path()).filePath("A-040101.gbk");
    EXPECT_EQ(proposed, expected);
    EXPECT_EQ(prompt_.messages, QStringList{"Backup completed successfully!"});
    EXPECT_TRUE(prompt_.errors.isEmpty()) << qPrintable(prompt_.errors.join('\n'));
    EXPECT_EQ(main_->StatusText(), "Ready");
    // The open file was backed up while it stayed open and signed in.
    EXPECT_EQ(dmApp->CurrentUserId(), "boss");
    // Restoring the written backup with the gbak tool that findGbak locates shows that the file is
    // a usable backup.
    const auto restored = DataFileCommands::restore(DataFileCommands::findGbak({}), expected,
                                                    dir_.path() + "/restored.gdb");
    EXPECT_TRUE(restored.ok) << qPrintable(restored.output);
}

TEST_F(MainWindowTest, AFileCommandCancelledOrOnTheOpenFileLeavesTheUserSignedIn) {
    AddUser(510, "boss", "pw", true);
    dmApp->Login("boss", "pw");
    main_->EnableCommandsByRights();
    const auto stillSignedIn = [&] {
        EXPECT_EQ(dmApp->CurrentUserId(), "boss");
        EXPECT_EQ(main_->UserText(), "User: boss");
        EXPECT_TRUE(Enabled("SalesInv"));
        EXPECT_TRUE(main_->Menu("&Sales")->menuAction()->isEnabled());
        EXPECT_EQ(main_->StatusText(), "Ready");
    };
    // Each case arms the dialog's answer first, then triggers the command, so the modal dialog
    // finds a handler when it opens.
    const struct {
        const char* command;
        std::function<void()> answer; // the dialog's Cancel
    } cases[] = {
        {"OpenCompany",
         [] {
             WhenModal<QFileDialog>([](QFileDialog* d) { QMetaObject::invokeMethod(d, "reject"); },
                                    "dlgOpenDataFile");
         }},
        {"NewCompany",
         [] { WhenModal<TdlgNewCompany>([](TdlgNewCompany* d) { Click(d, "bbCancel"); }); }},
        {"Restore", [] { WhenModal<TdlgRestore>([](TdlgRestore* d) { Click(d, "bbCancel"); }); }},
        // The file already open is chosen again: it stays open as it was.
        {"OpenCompany",
         [this] {
             WhenModal<QFileDialog>(
                 [this](QFileDialog* d) {
                     d->selectFile(file_);
                     QMetaObject::invokeMethod(d, "accept");
                 },
                 "dlgOpenDataFile");
         }},
    };
    // stillSignedIn runs after every case, so any one command that signs out or disables the menus
    // fails under its own trace.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        c.answer();
        main_->Command(c.command)->trigger();
        stillSignedIn();
    }
    EXPECT_TRUE(prompt_.errors.isEmpty()) << qPrintable(prompt_.errors.join('\n'));
}

TEST_F(MainWindowTest, RestoreNeverOverwritesAnExistingFile) {
    const QString backup = testsupport::binDir() + "/New.gbk";
    const QString existing = dir_.path() + "/keep.gdb";
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }

    // A backup that is not there keeps the dialog open.
    WhenModal<TdlgRestore>([&](TdlgRestore* d) {
        // A backup path that does not exist: OK reports an error and the dialog stays open until
        // Cancel is clicked.
        d->edFrom->setText(dir_.path() + "/nothere.gbk");
        d->edTo->setText(dir_.path() + "/new.gdb");
        Click(d, "bbOk");
        EXPECT_TRUE(d->isVisible());
        Click(d, "bbCancel");
    });
    main_->Command("Restore")->trigger();
    EXPECT_EQ(prompt_.errors, QStringList{"Backup file not exists!"});
    EXPECT_FALSE(QFileInfo::exists(dir_.path() + "/new.gdb"));

    // Agreeing to overwrite still writes nothing.
    prompt_.errors.clear();
    // The scripted Yes agrees to overwrite, yet the restore still refuses the existing target and
    // reports it as an error.
    prompt_.answers = {UserPrompt::Yes};
    WhenModal<TdlgRestore>([&](TdlgRestore* d) {
        d->edFrom->setText(backup);
        d->edTo->setText(existing);
        Click(d, "bbOk");
    });
    main_->Command("Restore")->trigger();
    EXPECT_EQ(prompt_.questions, QStringList{"Restore database already exists!  Overwrite?"});
    EXPECT_EQ(prompt_.errors, QStringList{existing + "already exists!"});
    // The existing file still holds its original bytes.
    EXPECT_EQ(Contents(existing), "precious");
    EXPECT_EQ(main_->StatusText(), "Ready");
}

TEST_F(MainWindowTest, NewCompanyMakesADataFileWithItsFirstSuperUser) {
    const QString typed = dir_.path() + "/Books";
    const QString made = typed + ".gdb";
    // This Yes answers the question asked after creation, so the new data file gets opened.
    prompt_.answers = {UserPrompt::Yes}; // open the new data file

    WhenModal<TdlgNewCompany>([&](TdlgNewCompany* d) {
        d->edFileName->setText(typed);
        d->edUserId->setText("owner");
        d->edPassword->setText("s3cret");
        // The verify field differs by one character, so the first OK is refused and the error is
        // recorded.
        d->edVerifyPassword->setText("s3cre");
        Click(d, "bbOk"); // the passwords differ: the dialog stays
        EXPECT_TRUE(d->isVisible());
        d->edVerifyPassword->setText("s3cret");
        // The typed name has no suffix, and the created file is the name plus .gdb.
        Click(d, "bbOk");
    });
    main_->Command("NewCompany")->trigger();

    EXPECT_EQ(prompt_.errors, QStringList{"New and Verify Passwords not equal!"});
    EXPECT_EQ(prompt_.questions,
              QStringList{"A new data file has been sucessfully created!  Do you want to open "
                          "the new data file?"});
    ASSERT_TRUE(QFileInfo::exists(made));
    EXPECT_EQ(dmApp->DataFileName(), made);
    EXPECT_EQ(main_->windowTitle(), "Quillon - " + made);
    // The new file is open but nobody is signed in, so Login is enabled and Logout is not.
    EXPECT_TRUE(Enabled("Login"));
    EXPECT_FALSE(Enabled("Logout"));

    dmApp->Login("owner", "s3cret");
    // The user entered in the dialog is the new file's first user and is a super user.
    ASSERT_NE(dmApp->CurrentUser(), nullptr);
    EXPECT_TRUE(dmApp->CurrentUser()->IsSuper());

    // The same name again is refused before anything runs.
    prompt_.errors.clear();
    prompt_.questions.clear();
    WhenModal<TdlgNewCompany>([&](TdlgNewCompany* d) {
        // The full name with its suffix already exists, so the command reports it and creates
        // nothing.
        d->edFileName->setText(made);
        d->edUserId->setText("owner");
        d->edPassword->setText("x");
        d->edVerifyPassword->setText("x");
        Click(d, "bbOk");
    });
    main_->Command("NewCompany")->trigger();
    EXPECT_EQ(prompt_.errors, QStringList{made + " already exists!"});
}

} // namespace
} // namespace apptest

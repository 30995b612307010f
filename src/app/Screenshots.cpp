/*
 * Saves a PNG of each registered window without anyone at the screen. RunScreenshots shows the
 * frame, opens the data file and signs in, then walks the list, record, single-record and other
 * window repositories through TShooter. TShooter opens each window, lets it settle and grabs its
 * frame. For the whole run TReportingPrompt stands in as the user prompt: messages go to standard
 * error, tagged with the current picture's name, and its error count decides whether a picture
 * counts as good. The children are closed after each picture or list/record pair, and the result
 * is the AND of every step plus a zero error count.
 */
#include "app/Screenshots.h"

#include "app/MainWindow.h"
#include "core/UserPrompt.h"
#include "core/dmApp.h"
#include "core/windows/MessageBoxPrompt.h"
#include "framework/windows/MdiChild.h"
#include "framework/windows/WindowRepository.h"
#include "framework/BusinessObject.h"
#include "ledger/windows/GJWindow.h"
#include "ledger/windows/TransWindow.h"
#include "printing/windows/PreviewWindow.h"
#include "printing/windows/ReportExplorerWindow.h"

#include <QApplication>

#include <QDir>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

namespace {

// Nobody answers questions here: messages go to standard error, questions
// are answered No, and every error is counted.
class TReportingPrompt : public UserPrompt {
public:
    // Installs itself as the global prompt and keeps the one it replaced, so the destructor can
    // put that one back.
    TReportingPrompt() : previous_(&userPrompt()) { setUserPrompt(this); }
    // Restores the replaced prompt, except when that was this object, in which case no prompt is
    // left installed.
    ~TReportingPrompt() override { setUserPrompt(previous_ == this ? nullptr : previous_); }
    // Callers compare this count before and after a step to tell whether that step reported an
    // error.
    int Errors = 0;
    // Prefix of every printed line, e.g. "List-<name>"; when empty, no prefix is printed.
    QString Context;

    void inform(const QString& m) override { print(QStringLiteral("message"), m); }
    void error(const QString& m) override {
        ++Errors;
        print(QStringLiteral("error"), m);
    }
    Answer ask(const QString& q, Buttons b) override {
        print(QStringLiteral("question"), q);
        // No for a yes/no question and Cancel for any other buttons, so a command that asks goes
        // no further.
        return b == YesNo ? No : Cancel;
    }
    // -1: no entry of the list is picked.
    int pickFromList(const QString&, const QStringList&) override { return -1; }

private:
    void print(const QString& kind, const QString& m) {
        // Prints e.g. "Record-<name>: error: text", or just "error: text" when there is no
        // context.
        std::fprintf(stderr, "%s%s: %s\n",
                     qUtf8Printable(Context.isEmpty() ? QString() : Context + QStringLiteral(": ")),
                     qUtf8Printable(kind), qUtf8Printable(m));
    }
    UserPrompt* previous_;
};

// Lets the window settle: lists load their current row after a pause.
void Settle() {
    QEventLoop loop;
    // Runs the event loop for 800 ms so that queued timers and posted events are handled before
    // the grab.
    QTimer::singleShot(800, &loop, &QEventLoop::quit);
    loop.exec();
}

class TShooter {
public:
    TShooter(TfrmMain& main, TReportingPrompt& prompt, const QDir& dir)
        : main_(main), prompt_(prompt), dir_(dir) {}

    // Renders the widget as it now looks into <dir>/<name>.png; a failed write is counted as an
    // error.
    bool Save(QWidget* widget, const QString& name) {
        const QString path = dir_.filePath(name + QStringLiteral(".png"));
        if (widget->grab().save(path))
            return true;
        prompt_.error(QStringLiteral("cannot write ") + path);
        return false;
    }

    // Opens the window and saves it; true when it opened.
    bool Shoot(TWindowRepository& repository, const QString& name, const QString& prefix) {
        // The picture's name, e.g. "List-<name>", also tags every message printed while the window
        // opens.
        prompt_.Context = prefix + u'-' + name;
        const int errors = prompt_.Errors;
        TfrmMdiChild* window = nullptr;
        // OpenWindow gives nullptr for a name with no class, which skips both the wait and the
        // picture.
        RunAndShow([&] { window = main_.OpenWindow(repository, name); });
        if (window)
            Settle();
        // A window that opened but reported an error meanwhile still gets its picture, yet fails
        // the step.
        bool ok = window && prompt_.Errors == errors;
        if (window) {
            // The widget holding the child (its frame in the MDI area), so the picture includes
            // the title bar.
            QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
            ok &= Save(frame, prompt_.Context);
        }
        prompt_.Context.clear();
        return ok;
    }

    // A modal window the command opens, saved and closed once it is up.
    bool ShootModal(const QString& name, const std::function<void()>& open) {
        prompt_.Context = name;
        bool saved = false;
        // Started before the command, because a modal window blocks in its own event loop; the
        // timer fires inside that loop, saves the active modal widget and closes it so that the
        // command returns.
        QTimer::singleShot(1500, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                saved = Save(dialog, name);
                dialog->close();
            }
        });
        RunAndShow(open);
        // The timer found no modal widget, so nothing was saved.
        if (!saved)
            prompt_.error(QStringLiteral("no modal window"));
        prompt_.Context.clear();
        return saved;
    }

    // The print preview of the journal entry the list shows, or of the
    // transaction log when there is no entry.
    bool ShootPreview() {
        prompt_.Context = QStringLiteral("Preview");
        const int errors = prompt_.Errors;
        TfrmMdiChild* window = nullptr;
        RunAndShow([&] { window = main_.OpenWindow(dmWindows->RecordWindows, QStringLiteral("GJ")); });
        Settle();
        auto* gj = qobject_cast<TfrmGJ*>(window);
        // Previews the journal only when its list has loaded a non-empty table; otherwise the
        // transaction log window is opened and previewed.
        if (gj && gj->BusinessObject && !gj->BusinessObject->Table.IsEmpty()) {
            gj->PrintPreviewClick();
        } else {
            // The journal window is closed first, so only the log is open.
            main_.CloseAllChildren();
            RunAndShow([&] {
                window = main_.OpenWindow(dmWindows->OtherWindows, QStringLiteral("TfrmTrans"));
            });
            Settle();
            if (auto* log = qobject_cast<TfrmTrans*>(window))
                log->PrintPreviewClick();
        }
        Settle();
        bool ok = false;
        // The preview is a top-level window, not an MDI child, so it is looked for among the
        // application's top-level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<TfrmPreview*>(w); preview && preview->isVisible()) {
                ok = Save(preview, QStringLiteral("Preview"));
                preview->close();
                break;
            }
        if (!ok)
            prompt_.error(QStringLiteral("no preview window"));
        prompt_.Context.clear();
        // Also fails when an error was reported during the step or a child window stays open.
        return ok && prompt_.Errors == errors && main_.CloseAllChildren();
    }

private:
    TfrmMain& main_;
    TReportingPrompt& prompt_;
    QDir dir_;
};

} // namespace

// Returns 1 at once when the folder cannot be made or the sign-in step fails; otherwise 1 when any
// picture failed or any error was reported.
int RunScreenshots(TfrmMain& main, const TScreenshotOptions& options) {
    TReportingPrompt prompt;
    QDir dir(options.Dir);
    if (!dir.mkpath(QStringLiteral("."))) {
        prompt.error(QStringLiteral("cannot create ") + options.Dir);
        return 1;
    }
    // The run opens its own data file; the start-up reopening would open the last one as well.
    main.ReopenOnFirstShow = false;
    // A fixed size, so that pictures from different runs are alike.
    main.resize(1280, 800);
    main.show();

    // Opening the file, signing in and enabling commands run as one step; when RunAndShow returns
    // false, there is nothing to photograph.
    const bool signedIn = RunAndShow([&] {
        main.OpenDataFileCommand(options.DataFile);
        dmApp->Login(options.UserId, options.Password);
        main.EnableCommandsByRights();
    });
    if (!signedIn)
        return 1;

    TShooter shooter(main, prompt, dir);
    bool ok = true;
    Settle();
    ok &= shooter.Save(&main, QStringLiteral("Main"));

    TWindowContext& w = *dmWindows;
    // Each list window is followed by the record window of the same name, so the record shows the
    // row the list loaded; both are closed before the next name.
    for (const QString& name : w.ListWindows.Names()) {
        ok &= shooter.Shoot(w.ListWindows, name, QStringLiteral("List"));
        // The record window shows the row the list has loaded.
        if (w.RecordWindows.IsRegistered(name))
            ok &= shooter.Shoot(w.RecordWindows, name, QStringLiteral("Record"));
        ok &= main.CloseAllChildren();
    }
    // Record windows with no list of the same name are opened on their own.
    for (const QString& name : w.RecordWindows.Names())
        if (!w.ListWindows.IsRegistered(name)) {
            ok &= shooter.Shoot(w.RecordWindows, name, QStringLiteral("Record"));
            ok &= main.CloseAllChildren();
        }
    for (const QString& name : w.SingleRecordWindows.Names()) {
        ok &= shooter.Shoot(w.SingleRecordWindows, name, QStringLiteral("Single"));
        ok &= main.CloseAllChildren();
    }
    for (const QString& name : w.OtherWindows.Names()) {
        ok &= shooter.Shoot(w.OtherWindows, name, QStringLiteral("Other"));
        ok &= main.CloseAllChildren();
    }
    // Last come the print preview and the report explorer, which opens as a modal dialog.
    ok &= shooter.ShootPreview();
    ok &= shooter.ShootModal(QStringLiteral("Modal-ReportExplorer"),
                             [&] { ShowReportExplorer(&main); });
    main.close();
    return ok && prompt.Errors == 0 ? 0 : 1;
}

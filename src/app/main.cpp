// quillon: the desktop program.
//
//   quillon [FILE]      opens FILE, else the data file used last
//   quillon --screenshots DIR FILE --user ID --password-file F
//                       saves a picture of every window in DIR and exits

#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/Screenshots.h"
#include "core/Settings.h"
#include "core/dmApp.h"
#include "core/windows/MessageBoxPrompt.h"

#include <QFile>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// The parsed command line; a non-empty error ends the program with exit code 2.
struct Arguments {
    bool screenshots = false;
    QString dir, file, user, passwordFile;
    QString error;
};

// Takes the arguments without the program name. "--screenshots" is a flag, "--user" and
// "--password-file" take the next argument, any other "--" word is an error, and the rest are
// positional. With --screenshots, exactly two positionals (DIR FILE) and both values are required;
// otherwise at most one positional is allowed, the data file.
Arguments parse(const QStringList& args) {
    Arguments a;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& s = args[i];
        // Consumes the following argument; when there is none, records the error and returns an
        // empty value.
        auto value = [&]() -> QString {
            if (i + 1 >= args.size()) {
                a.error = s + QStringLiteral(" needs a value");
                return {};
            }
            return args[++i];
        };
        if (s == QLatin1String("--screenshots"))
            a.screenshots = true;
        else if (s == QLatin1String("--user"))
            a.user = value();
        else if (s == QLatin1String("--password-file"))
            a.passwordFile = value();
        else if (s.startsWith(QLatin1String("--")))
            a.error = QStringLiteral("unknown option ") + s;
        else
            positional << s;
    }
    if (a.screenshots) {
        if (positional.size() != 2 || a.user.isEmpty() || a.passwordFile.isEmpty())
            a.error =
                QStringLiteral("usage: quillon --screenshots DIR FILE --user ID --password-file F");
        else {
            a.dir = positional[0];
            a.file = positional[1];
        }
    } else if (positional.size() > 1) {
        a.error = QStringLiteral("usage: quillon [FILE]");
    } else if (!positional.isEmpty()) {
        a.file = positional[0];
    }
    return a;
}

// Only the first line counts, with its line ending stripped; ok is false when the file cannot be
// opened.
QString readPassword(const QString& path, bool& ok) {
    QFile f(path);
    ok = f.open(QIODevice::ReadOnly);
    return ok ? QString::fromUtf8(f.readLine()).remove(u'\n').remove(u'\r') : QString();
}

} // namespace

int main(int argc, char** argv) {
    bool screenshots = false;
    // Scanned from argv before the application exists, because the platform plugin is chosen when
    // the application is constructed.
    for (int i = 1; i < argc; ++i)
        screenshots |= qstrcmp(argv[i], "--screenshots") == 0;
    // Pictures need no display.
    if (screenshots && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    TApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Quillon"));
    SetUpApplication();

    // mid(1) drops the program name.
    const Arguments args = parse(app.arguments().mid(1));
    if (!args.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(args.error));
        return 2;
    }
    QString password;
    if (args.screenshots) {
        bool ok = false;
        password = readPassword(args.passwordFile, ok);
        if (!ok) {
            std::fprintf(stderr, "cannot read %s\n", qUtf8Printable(args.passwordFile));
            return 1;
        }
    }
    // Pictures leave the user's last data file as it was.
    const QString lastDataFile =
        Settings::readString(Settings::kAppKey, QStringLiteral("Database Name"));

    // Messages and questions go to message boxes parented to the main window while that window
    // exists.
    TMessageBoxPrompt prompt;
    setUserPrompt(&prompt);
    InstallWaitCursorHandlers();

    int rc = 0;
    {
        // A block, so that the window, the program and the app data are destroyed (in that order)
        // before the data file name is written back and the prompt is removed.
        TdmApp appData;
        dmApp = &appData;
        TProgram program;
        TfrmMain main;
        prompt.SetParent(&main);
        if (args.screenshots) {
            rc = RunScreenshots(main, {args.dir, args.file, args.user, password});
        } else {
            if (!args.file.isEmpty()) {
                // A file named on the command line takes the place of the start-up reopening. The
                // timer opens it once the event loop runs, then leaves commands disabled until a
                // user signs in.
                main.ReopenOnFirstShow = false;
                QTimer::singleShot(0, &main, [&main, file = args.file] {
                    RunAndShow([&] { main.OpenDataFileCommand(file); });
                    main.DisableCommands();
                });
            }
            main.show();
            rc = app.exec();
        }
        // Detached before the window is destroyed at the end of the block.
        prompt.SetParent(nullptr);
    }
    // Writes back the name read before the run, so that opening FILE for pictures leaves the
    // setting unchanged.
    if (args.screenshots)
        Settings::writeString(Settings::kAppKey, QStringLiteral("Database Name"), lastDataFile);
    setUserPrompt(nullptr);
    return rc;
}

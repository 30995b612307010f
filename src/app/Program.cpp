#include "app/Program.h"

#include "app/Registration.h"
#include "framework/windows/KeyRules.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

TProgram::TProgram() {
    dmContext = &Context;
    dmWindows = &Windows;
    RegisterClasses(Context, Windows);
    dmLookup = &Lookup;
    setPrintOutput(&PrintOutput);
    InstallKeyRules(); // Enter, check boxes, dialog pages: alike everywhere
}

TProgram::~TProgram() {
    if (printOutput() == &PrintOutput)
        setPrintOutput(nullptr);
    if (dmLookup == &Lookup)
        dmLookup = nullptr;
    if (dmWindows == &Windows)
        dmWindows = nullptr;
    if (dmContext == &Context)
        dmContext = nullptr;
}

void SetUpApplication() {
    // No display name: the desktop would append it to the main window's
    // caption ("Quillon - file"), which names the program already.
    // The command icons come from the Oxygen theme (Debian package
    // oxygen-icon-theme) whatever the desktop uses, so that they match.
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    for (const QString& path : paths)
        if (QFileInfo::exists(QDir(path).filePath(QStringLiteral("oxygen/index.theme")))) {
            QIcon::setThemeName(QStringLiteral("oxygen"));
            break;
        }
}

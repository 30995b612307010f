/*
 * Keeps one process-wide list of document commands and turns those listing a window's object name
 * into actions of a menu. Each action runs its command on the window through Guarded while the
 * window still exists. Its enabled state is recomputed from the user's rights every time the menu
 * is about to show.
 */
#include "framework/windows/DocumentCommands.h"

#include "core/dmApp.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/WindowRoutines.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <vector>

namespace {

std::vector<TDocumentCommand>& registered() {
    // A function-local static, built on first use.
    static std::vector<TDocumentCommand> commands;
    return commands;
}

} // namespace

void DocumentCommands::Register(TDocumentCommand command) {
    // Commands are matched by caption, and a match is replaced in place, so it keeps its position
    // in menus.
    for (TDocumentCommand& c : registered())
        if (c.Caption == command.Caption) {
            c = std::move(command);
            return;
        }
    registered().push_back(std::move(command));
}

void DocumentCommands::AddTo(QMenu* menu, TfrmBO& window) {
    if (!menu)
        return;
    const QString item = window.objectName();
    // guard turns null when the window is destroyed, so the action then does nothing.
    QPointer<TfrmBO> guard(&window);
    for (const TDocumentCommand& c : registered()) {
        if (!c.Items.contains(item))
            continue;
        QAction* action = menu->addAction(c.Caption);
        action->setObjectName(c.ObjectName);
        // The lambdas hold copies, since Register may later replace the registered entry.
        const auto run = c.Run;
        QObject::connect(action, &QAction::triggered, &window, [guard, run] {
            if (guard)
                Guarded([&] { run(*guard); });
        });
        const QString rightsItem = c.RightsItem;
        const int right = c.Right;
        QObject::connect(menu, &QMenu::aboutToShow, action, [action, rightsItem, right] {
            // The action is enabled when there is no dmApp or no rights item; otherwise HasRight
            // decides.
            action->setEnabled(!dmApp || rightsItem.isEmpty() ||
                               dmApp->HasRight(rightsItem, right));
        });
    }
}

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QMenu;
class TfrmBO;

// A command that a subsystem above the document windows adds to their
// "O&thers ..." menu for the kinds it serves ("Make &Recurring..." of the
// recurring documents), so the windows need not know it.
struct TDocumentCommand {
    QString Caption;
    QString ObjectName;
    QStringList Items;  // the item names of the windows that offer it
    QString RightsItem; // the access item whose right enables it
    int Right = 0;
    std::function<void(TfrmBO& window)> Run; // a failure is shown
};

namespace DocumentCommands {
// Registering a caption again replaces its command.
void Register(TDocumentCommand command);
// Appends to `menu` the commands registered for the window's item (its
// object name); each is enabled by the signed-in user's right whenever the
// menu opens.
void AddTo(QMenu* menu, TfrmBO& window);
} // namespace DocumentCommands

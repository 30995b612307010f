/*
 * Catches standard exceptions thrown while an event is delivered, shows them and returns false.
 */
#include "app/Application.h"

#include "core/windows/MessageBoxPrompt.h"

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        ShowException(e);
    }
    return false;
}

#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace apptest {

// Answers the next modal dialog of type T (with the given object name, when
// one is given) as soon as it shows: fn fills and closes it. Gives up after a
// few thousand polls so a dialog that never comes cannot hang the test.
template <class T> void WhenModal(std::function<void(T*)> fn, const QString& objectName = {}) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, objectName, polls] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        const bool found = w && (objectName.isEmpty() || w->objectName() == objectName);
        if (!found && ++*polls < 4000)
            return;
        timer->stop();
        timer->deleteLater();
        if (found)
            fn(w);
    });
    timer->start();
}

} // namespace apptest

#pragma once

#include <QApplication>

// The program's application object. A failure that escapes an event handler
// is shown to the user (the silent aborts are dropped) instead of ending the
// program.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

#pragma once

#include "core/UserPrompt.h"

#include <QPointer>
#include <QWidget>

#include <exception>

// The program's questions and messages as message boxes over the main window.
class TMessageBoxPrompt : public UserPrompt {
public:
    explicit TMessageBoxPrompt(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void inform(const QString& message) override;
    void error(const QString& message) override;
    Answer ask(const QString& question, Buttons buttons) override;
    int pickFromList(const QString& caption, const QStringList& entries) override;
    // An error reported by the database engine, in its own dialog.
    void engineError(const QString& message);

private:
    QWidget* parent() const;
    QPointer<QWidget> parent_;
};

// While a question opens, keys typed for the window behind it must not answer
// it: every key aimed at the dialog is dropped until delayMs after the guard
// was made (and keys held down since before, repeating, always). The guard
// is a child of the dialog.
class TTypeAheadGuard : public QObject {
    Q_OBJECT
public:
    explicit TTypeAheadGuard(QWidget* dialog, int delayMs = DefaultDelayMs);
    ~TTypeAheadGuard() override;
    bool Armed() const { return armed_; }
    static constexpr int DefaultDelayMs = 350;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> dialog_;
    bool armed_ = false;
};

// Shows a failure that reached the user: engine errors in the "Database
// Engine Error" dialog, everything else as an error message; the silent
// aborts are dropped.
void ShowException(const std::exception& e);

// Runs fn and shows whatever it throws. Returns false when it threw.
template <class F> bool RunAndShow(F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

// The hour-glass of WaitCursor as the application's override cursor.
void InstallWaitCursorHandlers();

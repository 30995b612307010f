/*
 * Implements UserPrompt with Qt message boxes and input dialogs, parented to the active modal
 * dialog or else the main window. Each box swaps a running hour-glass for the arrow while it is
 * shown, and ask adds a TTypeAheadGuard so early key presses cannot answer it. ShowException
 * routes exceptions to the silent, plain-error and engine-error cases. InstallWaitCursorHandlers
 * ties WaitCursor to Qt's override-cursor stack, the same stack that NormalCursor pushes onto.
 */
#include "core/windows/MessageBoxPrompt.h"

#include "core/Exceptions.h"
#include "core/WaitCursor.h"
#include "core/db/DbError.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// A message box must not show the hour-glass of work still in progress.
class NormalCursor {
public:
    // The arrow is pushed only when some override cursor is active and popped in the destructor,
    // so the hour-glass beneath returns when the box closes. Without an override nothing is
    // touched.
    NormalCursor() : active_(QApplication::overrideCursor() != nullptr) {
        if (active_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalCursor() {
        if (active_)
            QApplication::restoreOverrideCursor();
    }

private:
    bool active_;
};

QString title() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Quillon") : name;
}

} // namespace

QWidget* TMessageBoxPrompt::parent() const {
    // An open modal dialog comes before the main window, so the box appears above it; parent_ is a
    // QPointer, so a destroyed main window yields null.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return parent_;
}

void TMessageBoxPrompt::inform(const QString& message) {
    NormalCursor c;
    QMessageBox::information(parent(), title(), message);
}

void TMessageBoxPrompt::error(const QString& message) {
    NormalCursor c;
    QMessageBox::critical(parent(), title(), message);
}

void TMessageBoxPrompt::engineError(const QString& message) {
    NormalCursor c;
    QMessageBox::critical(parent(), QStringLiteral("Database Engine Error"), message);
}

UserPrompt::Answer TMessageBoxPrompt::ask(const QString& question, Buttons buttons) {
    NormalCursor c;
    QMessageBox box(QMessageBox::Question, title(), question, QMessageBox::NoButton, parent());
    // escape is the button that Esc and the close box stand for: No for YesNo, Cancel for the
    // other sets.
    QAbstractButton* escape = nullptr;
    switch (buttons) {
    case YesNo:
        box.setDefaultButton(box.addButton(QMessageBox::Yes));
        escape = box.addButton(QMessageBox::No);
        break;
    case YesNoCancel: {
        // No throws the changes away: it takes a deliberate choice, so it has
        // no mnemonic letter and is never the default.
        box.setDefaultButton(box.addButton(QMessageBox::Yes));
        QPushButton* no = box.addButton(QMessageBox::No);
        no->setText(QStringLiteral("No"));
        no->setAutoDefault(false);
        escape = box.addButton(QMessageBox::Cancel);
        break;
    }
    case YesCancel:
        box.setDefaultButton(box.addButton(QMessageBox::Yes));
        escape = box.addButton(QMessageBox::Cancel);
        break;
    case OkCancel:
    default:
        box.setDefaultButton(box.addButton(QMessageBox::Ok));
        escape = box.addButton(QMessageBox::Cancel);
        break;
    }
    box.setEscapeButton(escape);
    TTypeAheadGuard guard(&box);
    box.exec();
    // The clicked button is mapped back to its standard button; anything other than Yes, No or Ok,
    // Cancel included, becomes Cancel.
    const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    switch (chosen) {
    case QMessageBox::Yes:
        return Yes;
    case QMessageBox::No:
        return No;
    case QMessageBox::Ok:
        return Ok;
    default:
        return Cancel;
    }
}

// ---- TTypeAheadGuard ----

TTypeAheadGuard::TTypeAheadGuard(QWidget* dialog, int delayMs) : QObject(dialog), dialog_(dialog) {
    // The filter goes on the application because key events go to the focused child rather than to
    // the dialog. The single shot is tied to this guard, so it never fires after the guard is
    // gone.
    qApp->installEventFilter(this);
    QTimer::singleShot(delayMs, this, [this] { armed_ = true; });
}

TTypeAheadGuard::~TTypeAheadGuard() {
    qApp->removeEventFilter(this);
}

bool TTypeAheadGuard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        break;
    default:
        return false;
    }
    // Keys aimed outside the dialog and its children pass untouched, and so does every key once
    // the dialog is destroyed and dialog_ reads null.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!dialog_ || !target || (target != dialog_ && !dialog_->isAncestorOf(target)))
        return false;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())
            return true; // a key held down since before the question
    }
    // Until the delay has passed, every key and shortcut event for the dialog is swallowed; after
    // that, only auto-repeats are.
    return !armed_;
}

int TMessageBoxPrompt::pickFromList(const QString& caption, const QStringList& entries) {
    if (entries.isEmpty())
        return -1;
    NormalCursor c;
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(parent(), caption, caption, entries, 0, false, &ok);
    // The answer is mapped back by its text, so with duplicate entries the first matching index is
    // returned; a cancel gives -1.
    return ok ? int(entries.indexOf(chosen)) : -1;
}

void ShowException(const std::exception& e) {
    // The checks run in order. Silent aborts are dropped, then the program's own Exception shows
    // its message. Engine errors get the engine dialog only when the current prompt is a
    // TMessageBoxPrompt. Anything else shows what().
    if (IsSilent(e))
        return;
    if (const auto* ex = dynamic_cast<const Exception*>(&e)) {
        userPrompt().error(ex->message());
        return;
    }
    if (const auto* dbe = dynamic_cast<const db::DbError*>(&e)) {
        if (auto* boxes = dynamic_cast<TMessageBoxPrompt*>(&userPrompt()))
            boxes->engineError(dbe->message());
        else
            userPrompt().error(dbe->message());
        return;
    }
    userPrompt().error(QString::fromUtf8(e.what()));
}

void InstallWaitCursorHandlers() {
    WaitCursor::SetHandlers([] { QApplication::setOverrideCursor(Qt::WaitCursor); },
                            [] { QApplication::restoreOverrideCursor(); });
}

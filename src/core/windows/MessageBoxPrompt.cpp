#include "core/windows/MessageBoxPrompt.h"

#include "core/Exceptions.h"
#include "core/WaitCursor.h"
#include "core/db/DbError.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// A message box must not show the hour-glass of work still in progress.
class NormalCursor {
public:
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
    QMessageBox::StandardButtons b;
    QMessageBox::StandardButton escape;
    switch (buttons) {
    case YesNo:
        b = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case YesNoCancel:
        b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case OkCancel:
    default:
        b = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }
    QMessageBox box(QMessageBox::Question, title(), question, b, parent());
    box.setEscapeButton(escape);
    switch (box.exec()) {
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

int TMessageBoxPrompt::pickFromList(const QString& caption, const QStringList& entries) {
    if (entries.isEmpty())
        return -1;
    NormalCursor c;
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(parent(), caption, caption, entries, 0, false, &ok);
    return ok ? int(entries.indexOf(chosen)) : -1;
}

void ShowException(const std::exception& e) {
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

/*
 * Holds helpers the windows share: the user's text for an exception, running user actions so that
 * a failure is shown instead of thrown, the question to save before closing, walks over the tab
 * order, the standard command buttons, and opening record windows by item name. Guarded sits under
 * the helpers that run user code; AskToSaveBeforeClose passes its result on, so a failed save
 * keeps the window open.
 */
#include "framework/windows/WindowRoutines.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "core/Exceptions.h"
#include "core/UserPrompt.h"
#include "core/db/DbError.h"
#include "framework/windows/BOWindow.h"
#include "framework/windows/WindowRepository.h"

#include <QWidget>

QString ExceptionMessage(const std::exception& e) {
    // The program's own exceptions and database errors carry a message. Any other exception falls
    // back to what(), read in the local 8-bit encoding.
    if (const auto* x = dynamic_cast<const Exception*>(&e))
        return x->message();
    if (const auto* x = dynamic_cast<const db::DbError*>(&e))
        return x->message();
    return QString::fromLocal8Bit(e.what());
}

bool Guarded(const std::function<void()>& action) {
    try {
        // Only std::exception is caught; anything else passes through to the caller.
        action();
        return true;
    } catch (const std::exception& e) {
        ShowException(e);
    }
    return false;
}

bool AskToSaveBeforeClose(const QString& caption, const std::function<void()>& save,
                          const std::function<void()>& revert) {
    const QString question =
        QStringLiteral("Do you want to save the changes you made to ") + caption + u'?';
    // Every answer other than Yes or No, Cancel included, keeps the window open.
    switch (userPrompt().ask(question, UserPrompt::YesNoCancel)) {
    case UserPrompt::Yes:
        return Guarded(save);
    case UserPrompt::No:
        return Guarded(revert);
    default:
        return false;
    }
}

namespace {

bool takesTab(const QWidget* w, const QWidget* window) {
    return w->isEnabled() && w->isVisibleTo(window);
}

// The controls inside a panel, in tab order.
QList<QWidget*> tabChain(QWidget* panel) {
    QList<QWidget*> chain;
    // The focus chain is a ring over the whole window. The walk starts after the panel, stops when
    // it comes back to it, and the guard ends it after 10000 steps if it never does. Only the
    // panel's own descendants that take Tab focus and have no focus proxy are kept, each once.
    QWidget* w = panel->nextInFocusChain();
    for (int guard = 0; w && w != panel && guard < 10000; ++guard, w = w->nextInFocusChain())
        if (panel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            !chain.contains(w))
            chain << w;
    return chain;
}

} // namespace

QWidget* FirstFocusableChild(QWidget* panel) {
    for (QWidget* w : tabChain(panel))
        if (takesTab(w, panel->window()))
            return w;
    return nullptr;
}

bool FocusFirstAfter(QWidget* control) {
    QWidget* window = control->window();
    QWidget* w = control->nextInFocusChain();
    for (int guard = 0; w && w != control && guard < 10000; ++guard, w = w->nextInFocusChain()) {
        // Controls inside `control` are skipped, so a grid or group box does not pass the focus to
        // its own children.
        if (control->isAncestorOf(w))
            continue;
        // Only a control of the same top-level window is chosen, so the focus never moves into
        // another window.
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() &&
            takesTab(w, window)) {
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void PlaceAfterInTabOrder(QWidget* earlier, QWidget* later) {
    const QList<QWidget*> first = tabChain(earlier);
    const QList<QWidget*> second = tabChain(later);
    // With an empty panel on either side there is nothing to order.
    if (first.isEmpty() || second.isEmpty())
        return;
    // Chaining from the last control of `earlier` through each control of `later` puts them right
    // after it, in their own order.
    QWidget* previous = first.last();
    for (QWidget* w : second) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

TRecordButtons AddRecordButtons(QHBoxLayout* row, QWidget* parent, const QString& cancelCaption) {
    TRecordButtons b{new QPushButton(QStringLiteral("&Ok"), parent),
                     new QPushButton(cancelCaption, parent),
                     new QPushButton(QStringLiteral("&Close"), parent)};
    b.Save->setObjectName(QStringLiteral("bbSave"));
    b.Save->setDefault(true);
    b.Cancel->setObjectName(QStringLiteral("bbCancel"));
    b.Close->setObjectName(QStringLiteral("bbClose"));
    row->addStretch(1);
    row->addWidget(b.Save);
    row->addWidget(b.Cancel);
    row->addWidget(b.Close);
    return b;
}

TfrmBO* ShowRecordWindow(const QString& itemName) {
    TWindowRepository& windows = dmWindows->RecordWindows;
    // An unregistered name and a window that is not a TfrmBO both end in the not-implemented
    // message.
    auto* window =
        windows.IsRegistered(itemName) ? dynamic_cast<TfrmBO*>(windows.Acquire(itemName)) : nullptr;
    if (!window) {
        userPrompt().inform(Msg::NotImplemented);
        return nullptr;
    }
    window->ShowChild();
    return window;
}

void ShowSourceDocument(const QString& itemName, int id, const QString& notFound) {
    TfrmBO* window = ShowRecordWindow(itemName);
    // The Id is searched in the window just shown. Only a failed search throws; a missing window
    // has already told the user.
    if (window && !window->Find({QStringLiteral("Id")}, {id}))
        throw Exception(notFound);
}

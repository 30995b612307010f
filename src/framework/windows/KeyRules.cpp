/*
 * Applies keyboard rules shared by every window and dialog through one application-wide event
 * filter, and offers the focus and tab-page moves those rules and the child windows use.
 * InstallKeyRules keeps a single TKeyRules owned by the application and reinstalls it so it runs
 * before filters added since; its eventFilter sends each key event in turn to the check-box,
 * dialog-page, memo and pop-up-menu handlers. Check boxes carry a dynamic property, set when
 * letters are typed into them and cleared on every focus change, that decides whether Space may
 * toggle them. FocusNextTypedField and SwitchTabPage walk Qt's focus chain and tab widgets inside
 * a given window.
 */
#include "framework/windows/KeyRules.h"

#include "framework/windows/DBGrid.h"
#include "framework/windows/MdiChild.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Combo boxes count even when not editable; a grid counts only as a line grid that has some edit
// trigger.
bool typedOnItsOwn(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return !edit->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return !spin->isReadOnly();
    if (qobject_cast<const QComboBox*>(w))
        return true;
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return !memo->isReadOnly();
    if (auto* memo = qobject_cast<const QTextEdit*>(w))
        return !memo->isReadOnly();
    if (auto* grid = qobject_cast<const TDBGrid*>(w))
        return grid->IsLineGrid() && grid->editTriggers() != QAbstractItemView::NoEditTriggers;
    return false;
}

// The typed field a widget is part of (a spin box's own line edit, a cell
// editor of a line grid), up to `within`; nullptr when none.
QWidget* outerTypedField(QWidget* w, const QWidget* within) {
    // Walks up to `within` (exclusive) and keeps the last match, so the outermost typed ancestor
    // wins: a spin box's inner line edit yields the spin box.
    QWidget* found = nullptr;
    for (QWidget* x = w; x && x != within; x = x->parentWidget())
        if (typedOnItsOwn(x))
            found = x;
    return found;
}

bool takesEnterFocus(QWidget* w, const QWidget* within) {
    // The outerTypedField test skips inner parts such as a spin box's line edit, so focus lands on
    // the whole field once.
    return within->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
           (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && typedOnItsOwn(w) &&
           outerTypedField(w, within) == w;
}

TfrmMdiChild* windowMovingOnEnter(QWidget* w) {
    // Stops at the nearest TfrmMdiChild; an outer window is never consulted, even when the inner
    // one does not move on.
    for (QWidget* x = w; x; x = x->parentWidget())
        if (auto* window = qobject_cast<TfrmMdiChild*>(x))
            return window->EnterMovesOn() ? window : nullptr;
    return nullptr;
}

QTabWidget* tabsIn(QWidget* within) {
    // First the tab widget around the focus widget, searching no higher than `within`; otherwise
    // the first tab widget shown inside `within` with at least two pages.
    for (QWidget* w = QApplication::focusWidget(); w && w != within && within->isAncestorOf(w);
         w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            return tabs;
    for (QTabWidget* t : within->findChildren<QTabWidget*>())
        if (t->isVisibleTo(within) && t->count() > 1)
            return t;
    return nullptr;
}

// The page step of a key that switches tab pages; 0 for other keys.
int pageStep(const QKeyEvent* e) {
    // The keypad flag is masked out so keypad keys match their main-keyboard twins.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && (e->key() == Qt::Key_Tab || e->key() == Qt::Key_PageDown))
        return 1;
    if (mods == Qt::ControlModifier && e->key() == Qt::Key_PageUp)
        return -1;
    // Shift+Tab arrives as Key_Backtab on most platforms, so both keys are accepted here.
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) &&
        (e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Tab))
        return -1;
    return 0;
}

const char* const kTypedInto = "quillonTypedInto";

class TKeyRules : public QObject {
public:
    using QObject::QObject;

protected:
    // Only key and shortcut-override events get past the switch; focus and show events are handled
    // and always passed on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // Any focus change forgets earlier typing, so a later Space pressed on its own toggles
            // the box again.
            if (qobject_cast<QCheckBox*>(watched))
                watched->setProperty(kTypedInto, false);
            return false;
        case QEvent::Show:
            // A dialog's keys come here before a filter installed since (the
            // multiple-document area's Ctrl+Tab over its windows' dialogs).
            if (qobject_cast<QDialog*>(watched))
                qApp->installEventFilter(this);
            return false;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Check boxes get only the check-box rule; their page and menu keys are not looked at
        // here.
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            return checkBoxKey(box, key);
        // Page keys are taken on both the override and the press; the release is left alone.
        if (event->type() != QEvent::KeyRelease && dialogPageKey(widget, key))
            return true;
        if (event->type() == QEvent::KeyPress)
            return memoKey(widget, key) || contextMenuKey(widget, key);
        // The release of a key that opened the menu opens no second one.
        return event->type() == QEvent::KeyRelease && isMenuKey(key) &&
               widget == QApplication::focusWidget();
    }

private:
    static bool checkBoxKey(QCheckBox* box, QKeyEvent* key) {
        if (key->type() == QEvent::ShortcutOverride)
            return false;
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        const bool plain = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
        // A Space after typed letters is swallowed on press and release alike, so the box keeps
        // its state.
        if (key->key() == Qt::Key_Space && plain)
            return box->property(kTypedInto).toBool();
        // Printable text is refused on press and release; the beep and the mark come only on the
        // press, so one letter beeps once.
        if (plain && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            if (key->type() == QEvent::KeyPress) {
                box->setProperty(kTypedInto, true);
                QApplication::beep();
            }
            return true;
        }
        return false;
    }

    static bool dialogPageKey(QWidget* widget, QKeyEvent* key) {
        const int step = pageStep(key);
        if (step == 0)
            return false;
        // Only a dialog window that holds tab pages takes these keys; in child windows they fall
        // through to the window's own shortcuts.
        auto* dialog = qobject_cast<QDialog*>(widget->window());
        if (!dialog || !tabsIn(dialog))
            return false;
        if (key->type() == QEvent::ShortcutOverride) {
            key->accept(); // the key comes to the dialog, not to a shortcut
            return true;
        }
        SwitchTabPage(dialog, step);
        return true;
    }

    // The Menu key and Shift+F10 open the pop-up menu of the focus widget,
    // at a grid's current cell.
    static bool isMenuKey(const QKeyEvent* key) {
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        return (key->key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
               (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
    }
    static bool contextMenuKey(QWidget* widget, QKeyEvent* key) {
        // Only the focus widget opens a menu, so the same key seen by its parents through the
        // application filter opens none there.
        if (!isMenuKey(key) || widget != QApplication::focusWidget())
            return false;
        const Qt::ContextMenuPolicy policy = widget->contextMenuPolicy();
        // A widget that wants no menu keeps the key for its ordinary handling.
        if (policy == Qt::NoContextMenu || policy == Qt::PreventContextMenu)
            return false;
        // The menu point defaults to the widget's centre; for a view with a current cell it moves
        // to that cell's centre, mapped from viewport to widget coordinates.
        QPoint at = widget->rect().center();
        if (auto* view = qobject_cast<QAbstractItemView*>(widget);
            view && view->currentIndex().isValid()) {
            const QRect cell = view->visualRect(view->currentIndex());
            if (cell.isValid())
                at = view->viewport()->mapTo(widget, cell.center());
        }
        // Sent synchronously with the Keyboard reason, then the press is consumed.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &menu);
        return true;
    }

    static bool memoKey(QWidget* widget, QKeyEvent* key) {
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto* plainMemo = qobject_cast<QPlainTextEdit*>(widget);
        auto* richMemo = qobject_cast<QTextEdit*>(widget);
        // Read-only memos keep their ordinary Enter handling.
        if ((!plainMemo && !richMemo) || !typedOnItsOwn(widget))
            return false;
        TfrmMdiChild* window = windowMovingOnEnter(widget);
        if (!window)
            return false;
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Keypad Enter counts as plain here, because the keypad flag was masked out above.
        if (mods == Qt::NoModifier) {
            FocusNextTypedField(window);
            return true;
        }
        if (mods == Qt::ShiftModifier) {
            if (plainMemo)
                plainMemo->insertPlainText(QStringLiteral("\n"));
            else
                richMemo->insertPlainText(QStringLiteral("\n"));
            return true;
        }
        // Other modifiers, such as Ctrl+Enter, pass on to the memo or the window's shortcuts.
        return false;
    }
};

} // namespace

bool IsTypedField(const QWidget* w) {
    return w && typedOnItsOwn(w);
}

// When the focus is outside `within`, the walk starts at `within` itself; a focus inside a spin
// box starts from the spin box, so the move leaves it.
bool FocusNextTypedField(QWidget* within, bool next) {
    QWidget* from = QApplication::focusWidget();
    if (!from || !within->isAncestorOf(from))
        from = within;
    else if (QWidget* outer = outerTypedField(from, within))
        from = outer;
    QWidget* w = from;
    // The walk ends on a full circle back to the start or a null link; the counter only bounds the
    // loop.
    for (int guard = 0; guard < 100000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return false;
        if (takesEnterFocus(w, within)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

bool SwitchTabPage(QWidget* within, int step) {
    QTabWidget* tabs = tabsIn(within);
    if (!tabs || tabs->count() < 2)
        return false;
    const int n = tabs->count();
    int at = tabs->currentIndex();
    for (int i = 0; i < n; ++i) {
        // Wraps both ways: with 3 pages, index 0 and step -1 give ((0-1)%3+3)%3 = 2.
        at = ((at + step) % n + n) % n;
        // Hidden or disabled pages are skipped; after n tries with no other usable page the index
        // is back where it started.
        if (tabs->isTabEnabled(at) && tabs->isTabVisible(at))
            break;
    }
    tabs->setCurrentIndex(at);
    // The focus goes to the page's first field (else to the page tabs).
    QWidget* page = tabs->currentWidget();
    QWidget* first = nullptr;
    // The first focusable, shown and enabled widget in focus-chain order that lies on the page.
    for (QWidget* w = page->nextInFocusChain(); w && w != page && page->isAncestorOf(w);
         w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled()) {
            first = w;
            break;
        }
    if (first)
        first->setFocus(Qt::TabFocusReason);
    else
        tabs->tabBar()->setFocus(Qt::TabFocusReason);
    return true;
}

void InstallKeyRules() {
    // The QPointer goes null if the filter is destroyed, so a later call creates a fresh one.
    static QPointer<QObject> rules;
    if (!qApp)
        return;
    if (!rules)
        rules = new TKeyRules(qApp);
    // Installed again it comes first, before filters installed since (the
    // multiple-document area's Ctrl+Tab over a dialog of one of its windows).
    qApp->installEventFilter(rules);
}

/*
 * Base widget for the program's child windows: it deletes itself on close, installs the shared key
 * rules, and adds window-wide shortcuts for the default button and tab pages. ShowChild shows the
 * window through a show function shared by all windows, or else directly, restoring the saved
 * layout on first show; closing saves the layout under the window's class name. PressMnemonic and
 * keyPressEvent route mnemonics, Enter and Escape to buttons, fields and tab pages, and
 * SetStatusText passes status changes on to listeners.
 */
#include "framework/windows/MdiChild.h"

#include "framework/windows/KeyRules.h"
#include "framework/windows/WindowRepository.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace {
// A function-local static shared by all windows; empty until SetShowFunction sets it.
TfrmMdiChild::ShowFunction& showFunction() {
    static TfrmMdiChild::ShowFunction show;
    return show;
}
} // namespace

TfrmMdiChild::TfrmMdiChild(QWidget* parent) : QWidget(parent) {
    // Closing deletes the window, which runs the destructor's release from the repository.
    setAttribute(Qt::WA_DeleteOnClose);
    InstallKeyRules();
    // Shortcuts of the whole window, also while a field or a grid cell has
    // the focus.
    const auto add = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        // Fires wherever the focus is inside this window, not only on the window itself.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    const auto pressDefault = [this] {
        // The default button is clicked only while it is enabled and shown within this window.
        if (DefaultButton && DefaultButton->isEnabled() && DefaultButton->isVisibleTo(this))
            DefaultButton->click();
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_Return), pressDefault);
    // Keypad Enter carries the keypad modifier, so it needs a sequence of its own.
    add(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter)),
        pressDefault);
    add(QKeySequence(Qt::CTRL | Qt::Key_Tab), [this] { SwitchTabPage(1); });
    add(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab),
        [this] { SwitchTabPage(-1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { SwitchTabPage(1); });
    add(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { SwitchTabPage(-1); });
}

bool TfrmMdiChild::PressMnemonic(const QKeySequence& keys) {
    const auto is = [&keys](const QString& text) { return QKeySequence::mnemonic(text) == keys; };
    const auto usable = [](const QWidget* w) { return w && w->isVisible() && w->isEnabled(); };
    const auto focus = [](QWidget* w) {
        if (w->focusPolicy() != Qt::NoFocus)
            w->setFocus(Qt::ShortcutFocusReason);
    };
    // Descendants are checked in findChildren order and the first match wins; per widget a button,
    // a label with a usable buddy, a group box, then tab pages. Example: a label "&Name" with an
    // edit as buddy takes Alt+N and focuses the edit.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!usable(w))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && is(button->text())) {
            focus(button);
            button->animateClick();
            return true;
        }
        if (auto* label = qobject_cast<QLabel*>(w);
            label && usable(label->buddy()) && is(label->text())) {
            focus(label->buddy());
            if (auto* button = qobject_cast<QAbstractButton*>(label->buddy()))
                button->animateClick();
            return true;
        }
        if (auto* box = qobject_cast<QGroupBox*>(w); box && is(box->title())) {
            for (QWidget* field : box->findChildren<QWidget*>())
                if (usable(field) && (field->focusPolicy() & Qt::TabFocus)) {
                    field->setFocus(Qt::ShortcutFocusReason);
                    break;
                }
            // A matching group box consumes the key even when none of its fields can take the
            // focus.
            return true;
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i) && tabs->isTabEnabled(i) && is(tabs->tabText(i))) {
                    tabs->setCurrentIndex(i);
                    return true;
                }
    }
    return false;
}

bool TfrmMdiChild::SwitchTabPage(int step) {
    return ::SwitchTabPage(this, step);
}

TfrmMdiChild::~TfrmMdiChild() {
    // The repository link may be unset; then nothing is released.
    if (Repository)
        Repository->Release(this);
}

void TfrmMdiChild::SetShowFunction(ShowFunction show) {
    showFunction() = std::move(show);
}

namespace {
QString layoutKey(const QObject* window) {
    // The key is "Windows/" plus the class name, so all windows of one class share one layout.
    return QStringLiteral("Windows/") + QString::fromLatin1(window->metaObject()->className());
}
} // namespace

void TfrmMdiChild::SaveLayout() {
    QSettings settings;
    settings.beginGroup(layoutKey(this));
    // Inside the multiple-document area the geometry belongs to the sub-window frame, not to the
    // widget.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    // A maximised window keeps the size it had before, and comes back
    // maximised.
    const bool maximized = frame->isMaximized();
    settings.setValue(QStringLiteral("Maximized"), maximized);
    if (!maximized)
        settings.setValue(QStringLiteral("Geometry"), frame->geometry());
    for (const QTableView* grid : findChildren<QTableView*>()) {
        // Only grids with an object name have a settings key; unnamed grids are skipped.
        if (grid->objectName().isEmpty())
            continue;
        QVariantList widths;
        for (int i = 0; i < grid->horizontalHeader()->count(); ++i)
            widths << grid->horizontalHeader()->sectionSize(i);
        settings.setValue(grid->objectName() + QStringLiteral("/Columns"), widths);
    }
}

void TfrmMdiChild::RestoreLayout() {
    QSettings settings;
    settings.beginGroup(layoutKey(this));
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const QRect geometry = settings.value(QStringLiteral("Geometry")).toRect();
    // A frame shown maximised (the area's others are) keeps filling the area.
    if (geometry.isValid() && !frame->isMaximized())
        frame->setGeometry(geometry);
    // Maximising after setting the geometry lets an unmaximised window return to the saved size.
    if (settings.value(QStringLiteral("Maximized")).toBool() && !frame->isMaximized())
        frame->showMaximized();
    for (QTableView* grid : findChildren<QTableView*>()) {
        if (grid->objectName().isEmpty())
            continue;
        const QVariantList widths =
            settings.value(grid->objectName() + QStringLiteral("/Columns")).toList();
        const QHeaderView* header = grid->horizontalHeader();
        const bool stretch = header->stretchLastSection();
        // A stretched column takes what the others leave; a column is never
        // made narrower than its heading and the amounts (right-aligned
        // values) it shows.
        const QAbstractItemView* view = grid;
        const QAbstractItemModel* model = grid->model();
        // Stops at the shorter of the saved widths and the current columns, so a column added
        // since keeps its default width.
        for (int i = 0; i < widths.size() && i < header->count(); ++i) {
            if ((stretch && i == header->count() - 1) ||
                header->sectionResizeMode(i) == QHeaderView::Stretch || widths.at(i).toInt() <= 0)
                continue;
            // Only the first row's alignment decides whether a column shows amounts.
            const bool amounts =
                model && model->rowCount() > 0 &&
                (model->index(0, i).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
            // Example: saved 40, heading hint 70, not amounts: width 70.
            grid->setColumnWidth(i, std::max({widths.at(i).toInt(), header->sectionSizeHint(i),
                                              amounts ? view->sizeHintForColumn(i) : 0}));
        }
    }
}

void TfrmMdiChild::closeEvent(QCloseEvent* event) {
    SaveLayout();
    QWidget::closeEvent(event);
}

void TfrmMdiChild::SetStatusText(const QString& text) {
    // An unchanged text emits nothing.
    if (text == statusText_)
        return;
    statusText_ = text;
    emit StatusTextChanged(text);
}

void TfrmMdiChild::ShowChild() {
    // A set show function replaces the whole default path, layout restoring included.
    if (showFunction()) {
        showFunction()(this);
        return;
    }
    // Read before show(), so the layout is restored only on the first showing.
    const bool first = !isVisible();
    show();
    if (first)
        RestoreLayout();
    raise();
    activateWindow();
}

bool TfrmMdiChild::CloseChild() {
    // Closing the sub-window frame closes the frame together with the window.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame->close();
    return close();
}

void TfrmMdiChild::keyPressEvent(QKeyEvent* event) {
    // The keypad flag alone still counts as plain, so keypad Enter behaves like Return.
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (EnterMovesFocus && plain) {
            // A button with the focus is pressed; from anywhere else on to
            // the next field typed into (check boxes and buttons are passed
            // by: Tab visits them): never a save.
            QWidget* focus = QApplication::focusWidget();
            if (auto* button = qobject_cast<QAbstractButton*>(focus);
                button && isAncestorOf(button) &&
                (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))) {
                button->click();
                event->accept();
                return;
            }
            FocusNextTypedField(this);
            event->accept();
            return;
        }
        // When Enter does not move on, plain Enter presses the default button.
        if (DefaultButton && plain) {
            DefaultButton->click(); // does nothing while the button is disabled
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape closes the window whatever the modifiers.
        CloseChild();
        event->accept();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

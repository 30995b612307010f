#include "framework/windows/MdiChild.h"

#include "framework/windows/WindowRepository.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {
TfrmMdiChild::ShowFunction& showFunction() {
    static TfrmMdiChild::ShowFunction show;
    return show;
}
} // namespace

TfrmMdiChild::TfrmMdiChild(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

TfrmMdiChild::~TfrmMdiChild() {
    if (Repository)
        Repository->Release(this);
}

void TfrmMdiChild::SetShowFunction(ShowFunction show) {
    showFunction() = std::move(show);
}

void TfrmMdiChild::ShowChild() {
    if (showFunction()) {
        showFunction()(this);
        return;
    }
    show();
    raise();
    activateWindow();
}

bool TfrmMdiChild::CloseChild() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return frame->close();
    return close();
}

void TfrmMdiChild::keyPressEvent(QKeyEvent* event) {
    const bool plain =
        event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (DefaultButton && plain) {
            DefaultButton->click(); // does nothing while the button is disabled
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        CloseChild();
        event->accept();
        return;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

#include "framework/windows/MdiChild.h"

#include "framework/windows/WindowRepository.h"

#include <QMdiSubWindow>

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

#include "framework/windows/MdiChild.h"

#include "framework/windows/WindowRepository.h"

TfrmMdiChild::TfrmMdiChild(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

TfrmMdiChild::~TfrmMdiChild() {
    if (Repository)
        Repository->Release(this);
}

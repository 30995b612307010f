#pragma once

#include <QBoxLayout>
#include <QWidget>

// Gives the height a record or single-record window gains when enlarged to
// its data panel (grids and lists) instead of the space above its buttons.
inline void LetDataPanelGrow(QWidget* window, QWidget* pnlData) {
    auto* box = qobject_cast<QBoxLayout*>(window->layout());
    if (!box)
        return;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemAt(i)->spacerItem())
            box->setStretch(i, 0);
    box->setStretchFactor(pnlData, 1);
}

#include "framework/windows/MdiChild.h"

#include "framework/windows/WindowRepository.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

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

namespace {
QString layoutKey(const QObject* window) {
    return QStringLiteral("Windows/") + QString::fromLatin1(window->metaObject()->className());
}
} // namespace

void TfrmMdiChild::SaveLayout() {
    QSettings settings;
    settings.beginGroup(layoutKey(this));
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    settings.setValue(QStringLiteral("Geometry"), frame->geometry());
    for (const QTableView* grid : findChildren<QTableView*>()) {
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
    if (geometry.isValid())
        frame->setGeometry(geometry);
    for (QTableView* grid : findChildren<QTableView*>()) {
        if (grid->objectName().isEmpty())
            continue;
        const QVariantList widths =
            settings.value(grid->objectName() + QStringLiteral("/Columns")).toList();
        const QHeaderView* header = grid->horizontalHeader();
        const bool stretch = header->stretchLastSection();
        // A stretched column takes what the others leave.
        for (int i = 0; i < widths.size() && i < header->count(); ++i)
            if (!(stretch && i == header->count() - 1) &&
                header->sectionResizeMode(i) != QHeaderView::Stretch && widths.at(i).toInt() > 0)
                grid->setColumnWidth(i, widths.at(i).toInt());
    }
}

void TfrmMdiChild::closeEvent(QCloseEvent* event) {
    SaveLayout();
    QWidget::closeEvent(event);
}

void TfrmMdiChild::SetStatusText(const QString& text) {
    if (text == statusText_)
        return;
    statusText_ = text;
    emit StatusTextChanged(text);
}

void TfrmMdiChild::ShowChild() {
    if (showFunction()) {
        showFunction()(this);
        return;
    }
    const bool first = !isVisible();
    show();
    if (first)
        RestoreLayout();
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

#include "framework/windows/DBGrid.h"

#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// ---- TDBGrid ----

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit RecordActivated(); });
}

void TDBGrid::SetDataModel(TDataSetModel* model) {
    model_ = model;
    setModel(model);
    connect(model, &TDataSetModel::CurrentRowChanged, this, &TDBGrid::selectCursorRow);
    connect(model, &QAbstractItemModel::modelReset, this,
            [this] { selectCursorRow(model_->CurrentRow()); });
    ApplyColumnWidths();
    selectCursorRow(model->CurrentRow());
}

void TDBGrid::ApplyColumnWidths() {
    if (!model_)
        return;
    const auto& columns = model_->Columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).Width > 0)
            setColumnWidth(i, columns.at(i).Width);
}

void TDBGrid::selectCursorRow(int row) {
    if (syncing_ || !model_)
        return;
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
    } else {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex at = model_->index(row, column);
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
        scrollTo(at);
    }
    syncing_ = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (syncing_ || !model_ || !current.isValid() || current.row() == model_->CurrentRow())
        return;
    syncing_ = true;
    const bool moved = model_->MoveToRow(current.row());
    syncing_ = false;
    if (!moved)
        selectCursorRow(model_->CurrentRow());
}

// ---- TCheckBoxDelegate ----

namespace {

QRect checkRect(const QStyleOptionViewItem& option) {
    QStyleOptionButton box;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QRect r = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, r.size(), option.rect);
}

} // namespace

void TCheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    background.text.clear();
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    QStyleOptionButton box;
    box.rect = checkRect(option);
    box.state = QStyle::State_Enabled;
    if (!(index.flags() & Qt::ItemIsEditable))
        box.state &= ~QStyle::State_Enabled;
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                       : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

bool TCheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!(index.flags() & Qt::ItemIsEditable))
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !checkRect(option).contains(e->position().toPoint()))
            return false;
    } else if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Space)
            return false;
    } else {
        return event->type() == QEvent::MouseButtonDblClick;
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// ---- TLookupDelegate ----

TLookupDelegate::TLookupDelegate(TLookupRowsFunction rows, TLookupFilter dropDownFilter,
                                 QObject* parent)
    : QStyledItemDelegate(parent), rows_(std::move(rows)), filter_(std::move(dropDownFilter)) {}

QWidget* TLookupDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex&) const {
    auto* box = new TLookupComboBox(parent);
    box->SetDropDownFilter(filter_);
    box->SetAllowEmpty(true);
    Guarded([&] { box->SetRowsFunction(rows_); });
    return box;
}

void TLookupDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    static_cast<TLookupComboBox*>(editor)->SelectKey(index.data(Qt::EditRole));
}

void TLookupDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    const QVariant key = static_cast<TLookupComboBox*>(editor)->CurrentKey();
    if (!SameKey(key, index.data(Qt::EditRole)))
        model->setData(index, key, Qt::EditRole);
}

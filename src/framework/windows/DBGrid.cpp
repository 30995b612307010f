#include "framework/windows/DBGrid.h"

#include "framework/windows/DataControls.h"
#include "framework/windows/WindowRoutines.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// ---- TDBGrid ----

namespace {

// The grid's own cell editors: an amount cell refuses letters as they are
// typed, as amount fields do.
class TFieldDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* edit = qobject_cast<QLineEdit*>(editor);
        const auto* model = qobject_cast<const TDataSetModel*>(index.model());
        if (edit && model)
            if (const auto field = model->ColumnField(index.column()))
                ApplyNumberValidator(edit, *field);
        return editor;
    }
};

} // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new TFieldDelegate(this));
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

namespace {

// Widens the columns whose heading, or whose amounts (right-aligned
// values), need more than they have: no heading or amount a grid shows is
// cut off (the stretched column takes what is left anyway; long free text
// keeps its column's width).
void widenToContents(QTableView* grid) {
    const QAbstractItemView* view = grid;
    const QAbstractItemModel* model = grid->model();
    QHeaderView* header = grid->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        if (grid->isColumnHidden(i) || header->sectionResizeMode(i) == QHeaderView::Stretch)
            continue;
        const bool amounts =
            model && model->rowCount() > 0 &&
            (model->index(0, i).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        const int needed =
            std::max(header->sectionSizeHint(i), amounts ? view->sizeHintForColumn(i) : 0);
        if (needed > grid->columnWidth(i))
            grid->setColumnWidth(i, needed);
    }
}

} // namespace

void TDBGrid::SetDataModel(TDataSetModel* model) {
    model_ = model;
    setModel(model);
    connect(model, &TDataSetModel::CurrentRowChanged, this, &TDBGrid::selectCursorRow);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { resetting_ = true; });
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        resetting_ = false;
        applyStretch();
        widenToContents(this);
        selectCursorRow(model_->CurrentRow());
    });
    connect(model, &TDataSetModel::PendingInputWanted, this, &TDBGrid::CommitEditor);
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
    widenToContents(this);
}

void TDBGrid::SetStretchColumn(int column) {
    stretchColumn_ = column;
    applyStretch();
}

// A model reset gives the header new sections: the stretched one is set
// again.
void TDBGrid::applyStretch() {
    if (stretchColumn_ < 0)
        return;
    QHeaderView* header = horizontalHeader();
    header->setStretchLastSection(false);
    for (int i = 0; i < header->count(); ++i)
        header->setSectionResizeMode(i, i == stretchColumn_ ? QHeaderView::Stretch
                                                            : QHeaderView::Interactive);
}

void TDBGrid::selectCursorRow(int row) {
    if (syncing_ || !model_)
        return;
    syncing_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clear();
    } else {
        const int column = currentIndex().isValid() ? currentIndex().column() : lastColumn_;
        const QModelIndex at = model_->index(row, column);
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
        scrollTo(at);
    }
    syncing_ = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        lastColumn_ = current.column();
    if (syncing_ || !model_ || !current.isValid() || current.row() == model_->CurrentRow())
        return;
    syncing_ = true;
    const bool moved = model_->MoveToRow(current.row());
    syncing_ = false;
    // A refused move puts the selection back; a move that posted the line
    // left may have read the rows again, which forgets the current cell.
    if (!moved || !currentIndex().isValid())
        selectCursorRow(model_->CurrentRow());
}

void TDBGrid::SetLineCommands(std::function<bool()> addLine, std::function<void()> deleteLine) {
    addLine_ = std::move(addLine);
    deleteLine_ = std::move(deleteLine);
    // Tab goes through the cells (focusNextPrevChild asks keyPressEvent).
    setTabKeyNavigation(true);
}

bool TDBGrid::cellEditable(int row, int column) const {
    if (!model_ || isColumnHidden(column))
        return false;
    return model_->flags(model_->index(row, column)) & Qt::ItemIsEditable;
}

int TDBGrid::editableColumnFrom(int row, int column, int step) const {
    if (!model_)
        return -1;
    const QList<TGridColumn>& columns = model_->Columns();
    for (int c = column; c >= 0 && c < model_->columnCount(); c += step)
        if ((c >= columns.size() || columns.at(c).TabStop) && cellEditable(row, c))
            return c;
    return -1;
}

void TDBGrid::goToCell(int row, int column) {
    const QModelIndex at = model_->index(row, column);
    setCurrentIndex(at);
    // A refused move (the line left cannot be posted) leaves the cursor.
    if (model_->CurrentRow() != row)
        return;
    scrollTo(at);
    // A plain cell (a number or a text) opens at once with its text
    // selected, so what is typed replaces it; pick lists and check boxes
    // wait for a key.
    if (IsLineGrid() && hasFocus() && itemDelegateForIndex(at) == itemDelegate() &&
        cellEditable(row, column) && currentIndex() == at)
        edit(at, AllEditTriggers, nullptr);
}

void TDBGrid::MoveToNextCell() {
    if (!model_)
        return;
    const QModelIndex at = currentIndex();
    int row = at.isValid() ? at.row() : 0;
    int column = at.isValid() ? at.column() + 1 : 0;
    while (row < model_->rowCount()) {
        const int next = editableColumnFrom(row, column, 1);
        if (next >= 0) {
            goToCell(row, next);
            return;
        }
        ++row;
        column = 0;
    }
    // Past the last line: a new one, as the document allows.
    AppendLine();
}

bool TDBGrid::AppendLine() {
    if (!addLine_ || !addLine_() || model_->rowCount() == 0)
        return false;
    const int last = model_->rowCount() - 1;
    const int first = editableColumnFrom(last, 0, 1);
    goToCell(last, first < 0 ? 0 : first);
    return true;
}

bool TDBGrid::MoveToPriorCell() {
    if (!model_ || !currentIndex().isValid())
        return false;
    int row = currentIndex().row();
    int column = currentIndex().column() - 1;
    while (row >= 0) {
        const int prior = editableColumnFrom(row, column, -1);
        if (prior >= 0) {
            goToCell(row, prior);
            return true;
        }
        --row;
        column = model_->columnCount() - 1;
    }
    return false;
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!IsLineGrid()) {
        // Enter, like a double click, activates the current record where
        // the window does something with it (edit it, show its source).
        if (enter && mods == Qt::NoModifier && state() != EditingState &&
            currentIndex().isValid() &&
            isSignalConnected(QMetaMethod::fromSignal(&TDBGrid::RecordActivated))) {
            event->accept();
            emit RecordActivated();
            return;
        }
        QTableView::keyPressEvent(event);
        return;
    }
    if (state() == EditingState) {
        // Enter that an editor passes on: the delegate commits and moves on.
        if (enter) {
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        if (mods == Qt::NoModifier) {
            MoveToNextCell();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Backtab:
        // From the first cell Shift+Tab leaves the grid.
        if (MoveToPriorCell())
            event->accept();
        else
            event->ignore();
        return;
    case Qt::Key_Insert:
        if (mods == Qt::NoModifier) {
            AppendLine();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (mods == Qt::ControlModifier) {
            if (deleteLine_)
                deleteLine_();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Leaves a cell edit only (the delegate's work); never the window.
        event->accept();
        return;
    default:
        break;
    }
    // Typing into a grid without lines starts its first line, and what was
    // typed goes into its first cell.
    const bool typing = (mods == Qt::NoModifier || mods == Qt::ShiftModifier) &&
                        !event->text().isEmpty() && event->text().at(0).isPrint();
    if (typing && model_ && model_->rowCount() == 0 && AppendLine() && editor_) {
        QKeyEvent typed(event->type(), event->key(), event->modifiers(), event->text());
        QCoreApplication::sendEvent(editor_, &typed);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QColor TDBGrid::CurrentCellColor() {
    return QColor(0xd9, 0x5f, 0x02); // orange: apart from any selection colour
}

void TDBGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    const QModelIndex at = currentIndex();
    if (!IsLineGrid() || !at.isValid())
        return;
    const QRect cell = visualRect(at);
    if (!cell.isValid() || !viewport()->rect().intersects(cell))
        return;
    QPainter p(viewport());
    const bool focused = hasFocus() || (editor_ && editor_->hasFocus());
    QColor fill = CurrentCellColor();
    fill.setAlpha(focused ? 48 : 24);
    if (state() != EditingState)
        p.fillRect(cell.adjusted(1, 1, -1, -1), fill);
    QPen pen(CurrentCellColor(), focused ? 2 : 1);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(cell).adjusted(1, 1, -1, -1));
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!QTableView::edit(index, trigger, event))
        return false;
    if (QWidget* editor = indexWidget(index)) {
        editIndex_ = index;
        editor_ = editor;
        editRow_ = index.row();
        editColumn_ = index.column();
    }
    return true;
}

bool TDBGrid::focusNextPrevChild(bool next) {
    // A reset of the rows while a cell is edited (a value that recomputes
    // the document) hides the editor, and Qt passes its focus on as if Tab
    // were pressed, moving to another row. The focus stays in the grid
    // instead; the edit goes on from its own cell.
    if (resetting_) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QTableView::focusNextPrevChild(next);
}

void TDBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // An editor that a model reset already released is not closed again
    // (Qt would only complain); the focus comes back to the grid.
    const bool registered =
        editor && editor == editor_ && editIndex_.isValid() && indexWidget(editIndex_) == editor;
    const int row = editRow_, column = editColumn_;
    if (editor == editor_) {
        editor_ = nullptr;
        editIndex_ = QPersistentModelIndex();
    }
    const bool moves = IsLineGrid() && (hint == QAbstractItemDelegate::EditNextItem ||
                                        hint == QAbstractItemDelegate::EditPreviousItem ||
                                        hint == QAbstractItemDelegate::SubmitModelCache);
    if (registered)
        QTableView::closeEditor(editor, moves ? QAbstractItemDelegate::NoHint : hint);
    if (!registered || moves)
        setFocus(Qt::OtherFocusReason);
    if (!moves || !model_)
        return;
    // Go on from the cell that was edited, wherever a reset left the cursor.
    if (row >= 0 && row < model_->rowCount() && column >= 0 && column < model_->columnCount() &&
        currentIndex() != model_->index(row, column)) {
        syncing_ = true;
        selectionModel()->setCurrentIndex(model_->index(row, column),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
        syncing_ = false;
    }
    if (hint == QAbstractItemDelegate::EditPreviousItem)
        MoveToPriorCell();
    else
        MoveToNextCell();
}

void TDBGrid::CommitEditor() {
    QWidget* editor = editor_;
    if (!editor || state() != EditingState)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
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
    if (!hasBox(index))
        return;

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
    if (!(index.flags() & Qt::ItemIsEditable) || !hasBox(index))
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
    box->SetListColumns(listColumns_);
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

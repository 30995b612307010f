#pragma once

#include "framework/windows/DataSetModel.h"
#include "framework/windows/LookupRows.h"

#include <QColor>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

// A grid over a TDataSetModel that keeps its selected row and the data
// set's cursor together: moving in the grid moves the cursor (a refused move,
// such as Cancel on the save question, puts the selection back), and a cursor
// moved by the program selects its row. Double click, like Enter, activates
// the current record.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    void SetDataModel(TDataSetModel* model);
    TDataSetModel* DataModel() const { return model_; }
    // Applies the columns' widths.
    void ApplyColumnWidths();
    // The column that takes the width the others leave (by default the
    // last one).
    void SetStretchColumn(int column);

    // Makes this a line grid, typed into from the keyboard: Enter and Tab go
    // to the next editable cell of the line (of the columns that are tab
    // stops), then to the first one of the
    // next line, and past the last line ask addLine for a new one (it returns
    // whether it added one); Shift+Tab goes back; Insert adds a line and
    // Ctrl+Delete deletes the current one. Escape only leaves a cell edit,
    // and Enter never reaches the window's default button.
    void SetLineCommands(std::function<bool()> addLine, std::function<void()> deleteLine);
    bool IsLineGrid() const { return bool(addLine_); }
    // Line grids: the next (previous) editable cell from the current one.
    void MoveToNextCell();
    bool MoveToPriorCell(); // false at the first cell
    // Asks for a new line at the end and goes to its first editable cell.
    bool AppendLine();
    // Writes what the open cell editor holds into the buffer and closes it.
    void CommitEditor();

    // The frame drawn around the current cell of a line grid: strong while
    // the grid has the focus, so the cell being typed into is plain to see.
    static QColor CurrentCellColor();

signals:
    void RecordActivated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void selectCursorRow(int row);
    bool cellEditable(int row, int column) const;
    // The first editable column of a row at or after (before) a column; -1: none.
    int editableColumnFrom(int row, int column, int step) const;
    void goToCell(int row, int column);

    TDataSetModel* model_ = nullptr;
    bool syncing_ = false;
    bool resetting_ = false; // the model is being reset
    int lastColumn_ = 0;     // the column of the current cell, kept across model resets
    int stretchColumn_ = -1; // -1: the last column stretches
    void applyStretch();
    std::function<bool()> addLine_;
    std::function<void()> deleteLine_;
    // The cell being edited and its editor: a model reset releases editors
    // behind the delegate's back, and such an editor must not be closed again.
    QPersistentModelIndex editIndex_;
    QPointer<QWidget> editor_;
    int editRow_ = -1, editColumn_ = -1;
};

// Paints a Boolean cell as a centred check box and toggles it with a click or
// the space bar.
class TCheckBoxDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return nullptr;
    }
    // Rows that carry no check box (a journal's summary rows): nothing is
    // drawn there and nothing can be ticked.
    void SetRowHasBox(std::function<bool(int row)> hasBox) { hasBox_ = std::move(hasBox); }

private:
    bool hasBox(const QModelIndex& index) const { return !hasBox_ || hasBox_(index.row()); }
    std::function<bool(int row)> hasBox_;
};

// Edits a key column with a pick list (TLookupComboBox) over the given rows;
// the cell shows the column's own (lookup) field.
class TLookupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TLookupDelegate(TLookupRowsFunction rows, TLookupFilter dropDownFilter = {},
                    QObject* parent = nullptr);
    // The columns the open list shows (TLookupComboBox::SetListColumns).
    void SetListColumns(const QStringList& fields) { listColumns_ = fields; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    TLookupRowsFunction rows_;
    TLookupFilter filter_;
    QStringList listColumns_;
};

#pragma once

#include "framework/windows/DataSetModel.h"
#include "framework/windows/LookupRows.h"

#include <QStyledItemDelegate>
#include <QTableView>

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

signals:
    void RecordActivated();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void selectCursorRow(int row);

    TDataSetModel* model_ = nullptr;
    bool syncing_ = false;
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
};

// Edits a key column with a pick list (TLookupComboBox) over the given rows;
// the cell shows the column's own (lookup) field.
class TLookupDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TLookupDelegate(TLookupRowsFunction rows, TLookupFilter dropDownFilter = {},
                    QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    TLookupRowsFunction rows_;
    TLookupFilter filter_;
};

#pragma once

#include "framework/windows/DataSource.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

// One column of a grid, declared with chained setters:
//   TGridColumn("Description", "Description", 329).setFirstLineOnly()
struct TGridColumn {
    TGridColumn(QString fieldName, QString title = {}, int width = 0)
        : FieldName(std::move(fieldName)), Title(std::move(title)), Width(width) {}

    TGridColumn& setReadOnly(bool on = true) {
        ReadOnly = on;
        return *this;
    }
    TGridColumn& setFirstLineOnly(bool on = true) {
        FirstLineOnly = on;
        return *this;
    }
    TGridColumn& setKeyField(QString keyFieldName) {
        KeyFieldName = std::move(keyFieldName);
        return *this;
    }
    // A one-letter flag field shown and toggled as a check box ("T" / "F").
    TGridColumn& setCheckBox(bool on = true) {
        CheckBox = on;
        return *this;
    }
    // The cell is editable only on rows whose value of `field` the test
    // accepts (the field's own read-only state still rules the current row).
    // Tab and Enter pass the column by on their way through a line (it can
    // still be clicked or reached with the arrow keys and edited).
    TGridColumn& setTabStop(bool on) {
        TabStop = on;
        return *this;
    }
    TGridColumn& setEditableWhen(QString field, std::function<bool(const QVariant&)> test) {
        EditableWhenField = std::move(field);
        EditableWhen = std::move(test);
        return *this;
    }

    QString FieldName;          // the field shown
    QString Title;              // empty: the field's display label
    int Width = 0;              // pixels; 0 lets the grid decide
    bool ReadOnly = false;      // never edited in this grid
    bool FirstLineOnly = false; // text shows up to its first line break
    QString KeyFieldName;       // lookup columns: the key field the editor writes
    bool CheckBox = false;      // a "T" / "F" flag shown as a check box
    bool TabStop = true;        // line grids: Tab and Enter stop here
    QString EditableWhenField;
    std::function<bool(const QVariant&)> EditableWhen;
};

// A table model over the rows of a data source's cursor. Rows are read
// without moving the cursor (DataSet::ValueAt / DisplayTextAt); a record
// being inserted shows as the last row. In an editable model, cells that
// cannot be edited are greyed; Boolean fields are check boxes, and so are
// one-letter "T" / "F" flags named Is... in a model that is only read (lists).
class TDataSetModel : public QAbstractTableModel, private DataSetObserver {
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSource* source, QObject* parent = nullptr);
    ~TDataSetModel() override;

    void SetColumns(QList<TGridColumn> columns);
    const QList<TGridColumn>& Columns() const { return columns_; }
    void SetEditable(bool on);
    bool Editable() const { return editable_; }
    // A one-letter field named Is... in any case ("IsClosed", "ISACTIVE"):
    // a "T" / "F" flag.
    static bool IsFlagField(const FieldDef& def);

    TDataSource* Source() const { return source_; }
    DataSet* GetDataSet() const;
    // The field of a column, when the data set is open and holds it.
    std::optional<Field> ColumnField(int column) const;
    // The model row of the cursor (-1 without a current row).
    int CurrentRow() const;
    // Moves the cursor to a row. A refusal (a cancelled save question, a
    // failing save) is shown unless silent; returns false then.
    bool MoveToRow(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The cursor moved or the rows were read again.
    void CurrentRowChanged(int row);
    // The record is about to be posted: a grid writes its open cell editor.
    void PendingInputWanted();

private:
    void onDataChanged() override;
    void onStateChanged() override;
    void onRecordChanged(const Field& field) override;
    void onScroll() override;
    void onUpdateRecord() override { emit PendingInputWanted(); }

    bool cellEditable(int row, int column) const;
    int fieldIndex(int column, bool key = false) const;
    bool insertRow(int row) const;
    QVariant valueAt(int row, int fieldIndex) const;
    QString textAt(int row, int column) const;
    void reset();

    QPointer<TDataSource> source_;
    QList<TGridColumn> columns_;
    bool editable_ = false;
    int rows_ = 0;
};

#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class DataSet;
namespace db {
class Row;
}

namespace report {

// A named, read-only set of records that a template prints. The rows are
// read once when a report runs, so both passes see the same data and the
// buffers behind them are not moved while the report is laid out.
class TPipeline {
public:
    TPipeline() = default;
    TPipeline(QString name, QStringList fields, QVector<QVariantList> rows = {});

    // Every visible row of an edit buffer (lookup and calculated fields
    // included), read without moving its cursor; a record being inserted
    // counts as the last row.
    static TPipeline FromDataSet(const QString& name, DataSet& data);
    // One stored row (the company record).
    static TPipeline FromRow(const QString& name, const db::Row& row);

    const QString& Name() const { return name_; }
    const QStringList& Fields() const { return fields_; }
    int FieldIndex(const QString& field) const; // case-insensitive; -1 when absent
    int RowCount() const { return rows_.size(); }
    QVariant Value(int row, int field) const;
    void AddRow(QVariantList values);

private:
    QString name_;
    QStringList fields_;
    QVector<QVariantList> rows_;
};

// Reads a pipeline's rows when a report runs.
using TPipelineSource = std::function<TPipeline()>;

} // namespace report

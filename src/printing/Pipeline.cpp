/*
 * Builds report pipelines by copying field names and row values out of a data set or a stored row
 * into an in-memory table that later reads take by row and field index. Rows are copied once, so
 * later cursor moves or edits in the source do not change a built pipeline.
 */
#include "printing/Pipeline.h"

#include "core/db/Row.h"
#include "framework/DataSet.h"

namespace report {

TPipeline::TPipeline(QString name, QStringList fields, QVector<QVariantList> rows)
    : name_(std::move(name)), fields_(std::move(fields)), rows_(std::move(rows)) {}

// An inactive data set still yields its field names but no rows. Records are read by position from
// 1 to RecordCount, and stored row r becomes pipeline row r-1.
TPipeline TPipeline::FromDataSet(const QString& name, DataSet& data) {
    QStringList fields;
    for (int i = 0; i < data.FieldCount(); ++i)
        fields << data.FieldAt(i).name();
    TPipeline p(name, fields);
    if (!data.Active())
        return p;
    const int count = data.RecordCount();
    for (int r = 1; r <= count; ++r) {
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i)
            values << data.ValueAt(r, i);
        p.AddRow(std::move(values));
    }
    // A record in insert state is read from the fields' current values and appended after the
    // stored rows.
    if (data.State() == DataSetState::Insert) {
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i)
            values << data.FieldAt(i).value();
        p.AddRow(std::move(values));
    }
    return p;
}

TPipeline TPipeline::FromRow(const QString& name, const db::Row& row) {
    TPipeline p(name, row.names());
    if (!row.isEmpty()) {
        QVariantList values;
        for (const QString& f : row.names())
            values << row.value(f);
        p.AddRow(std::move(values));
    }
    return p;
}

// The scan is linear; if two names differ only in case, the first one wins.
int TPipeline::FieldIndex(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An index out of range gives an invalid QVariant instead of failing, so a field missing from a
// short row reads as empty.
QVariant TPipeline::Value(int row, int field) const {
    if (row < 0 || row >= rows_.size() || field < 0 || field >= rows_[row].size())
        return {};
    return rows_[row][field];
}

// Short rows are padded with null values up to the field count; for example, one value under three
// fields gains two nulls. Longer rows are kept whole.
void TPipeline::AddRow(QVariantList values) {
    while (values.size() < fields_.size())
        values << QVariant();
    rows_ << std::move(values);
}

} // namespace report

/*
 * Holds rows copied out of a Statement as parallel lists of column names and values, found by a
 * linear, case-insensitive name search; selectRows drains a statement into such rows.
 */
#include "core/db/Row.h"

#include "core/db/Names.h"
#include "core/db/Statement.h"

namespace db {

// Copies every column of the current row at once, so blob columns are read here while their
// transaction is still active.
Row::Row(const Statement& s) {
    const int n = s.columnCount();
    names_.reserve(n);
    values_.reserve(n);
    for (int i = 0; i < n; ++i) {
        names_ << s.columnName(i);
        values_ << s.value(i);
    }
}

int Row::indexOf(QStringView name) const {
    for (qsizetype i = 0; i < names_.size(); ++i)
        if (sameName(name, names_[i]))
            return static_cast<int>(i);
    return -1;
}

QVariant Row::value(QStringView name) const {
    const int i = indexOf(name);
    return i < 0 ? QVariant() : values_[i];
}

void Row::setValue(QStringView name, const QVariant& v) {
    const int i = indexOf(name);
    if (i < 0) {
        names_ << name.toString();
        values_ << v;
    } else {
        values_[i] = v;
    }
}

// Prepares a new statement on each call; an unknown parameter name throws before anything runs.
QVector<Row> selectRows(Database& db, Transaction& tr, const QString& sql,
                        const QVariantMap& params) {
    Statement s(db, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    QVector<Row> rows;
    s.open(tr);
    while (s.fetch())
        rows << Row(s);
    s.close();
    return rows;
}

} // namespace db

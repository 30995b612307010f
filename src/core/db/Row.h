#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {

class Statement;

// One row read from a statement, with case-insensitive access by column name.
class Row {
public:
    Row() = default;
    explicit Row(const Statement& s); // the statement's current row

    bool isEmpty() const { return names_.isEmpty(); }
    bool contains(QStringView name) const { return indexOf(name) >= 0; }
    QVariant value(QStringView name) const; // null QVariant when absent or NULL
    void setValue(QStringView name, const QVariant& v);
    const QStringList& names() const { return names_; }
    int indexOf(QStringView name) const;

private:
    QStringList names_;
    QVector<QVariant> values_;
};

class Database;
class Transaction;

// Runs a SELECT and returns all its rows (for small results).
QVector<Row> selectRows(Database& db, Transaction& tr, const QString& sql,
                        const QVariantMap& params = {});

} // namespace db

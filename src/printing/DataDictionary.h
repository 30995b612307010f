#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Database;
}

// The tables and fields users may search and print in their own reports
// (ReportTable, ReportField). A user's search names only these; every name
// is also checked to be a plain identifier before it goes into a select, so
// a dictionary row edited by hand cannot carry SQL either.
struct TDictTable {
    QString Name;
    QString Alias;
};

struct TDictField {
    QString Table;
    QString Name;
    QString Alias;
    QString DataType; // String, SmallInt, Integer, Float, Currency, Date, Boolean, Memo
    bool Selectable = true;
    bool Searchable = true;
    bool Sortable = true;
    bool AutoSearch = false;
    bool Mandatory = false;

    QString Qualified() const { return Table + u'.' + Name; }
    // The filter value type (TWhereDef::ValueType) of a searchable field; -1
    // for a type that cannot be searched (Memo).
    int FilterType() const;
    bool IsNumber() const;
};

class TDataDictionary {
public:
    // Reads the dictionary of the open data file.
    static TDataDictionary Load();

    const QVector<TDictTable>& Tables() const { return tables_; }
    const TDictTable* Table(const QString& name) const;      // case-insensitive
    QVector<TDictField> Fields(const QString& table) const;  // in dictionary order
    const TDictField* Field(const QString& qualified) const; // "Table.Field"
    const TDictField* Field(const QString& table, const QString& field) const;

    void AddTable(TDictTable table) { tables_ << std::move(table); }
    void AddField(TDictField field) { fields_ << std::move(field); }

    // True for a name that may stand in a select as it is: a letter, then
    // letters, digits, "_" or "$", at most 63 characters.
    static bool IsIdentifier(const QString& name);

    // Fills an empty dictionary with the company tables offered by default,
    // their fields and types read from the data file's catalogue, each field
    // with a readable alias ("Credit Limit"). Runs when a
    // data file is opened, so files made before the dictionary was shipped
    // get it too; a dictionary with any row is left as it is.
    static void FillIfEmpty(db::Database& db);
    // Gives the offered tables' fields whose alias is still the generated
    // one (the field's name in capitals, as files made before readable
    // aliases have them) their readable alias ("Credit Limit" for
    // CREDITLIMIT); an alias anyone set is kept. Runs when a data file is
    // opened.
    static void UpgradeAliases(db::Database& db);

private:
    QVector<TDictTable> tables_;
    QVector<TDictField> fields_;
};

#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

// The column types of an edit buffer. Boolean is stored as the one-character
// strings "T" and "F"; Currency holds whatever QVariant it is given (a Money).
enum class FieldType { String, SmallInt, Integer, Float, Currency, Boolean, DateTime, Memo, Blob };

// Data fields are stored in the rows; lookup fields show a value found through
// a key field of the same row; calculated fields are filled by OnCalcFields.
enum class FieldKind { Data, Lookup, Calculated };

// A value as a refusal quotes it: whole when short, else its first 40
// characters and "...", so that a message never repeats a long text.
QString ValueExcerpt(const QString& text);

// The definition of one column, declared with chained setters:
//   FieldDef("Ref", FieldType::String, 20).setRequired().setDisplayLabel("Invoice No")
struct FieldDef {
    using LookupFunction = std::function<QVariant(const QVariant& key)>;

    explicit FieldDef(QString name, FieldType type = FieldType::String, int size = 0)
        : name(std::move(name)), type(type), size(size) {}

    FieldDef& setRequired(bool on = true) {
        required = on;
        return *this;
    }
    FieldDef& setDisplayLabel(QString text) {
        displayLabel = std::move(text);
        return *this;
    }
    FieldDef& setReadOnly(bool on = true) {
        readOnly = on;
        return *this;
    }
    FieldDef& setDefaultValue(QVariant value) {
        defaultValue = std::move(value);
        return *this;
    }
    // A lookup field: the value shown is `function(value of keyField)`, NULL for a NULL key.
    FieldDef& setLookup(QString keyField, LookupFunction function) {
        kind = FieldKind::Lookup;
        lookupKeyField = std::move(keyField);
        lookup = std::move(function);
        return *this;
    }
    // A data field of the buffer only, never a column of the record's table
    // (the "Old" copies are so by their name).
    FieldDef& setBufferOnly() {
        stored = false;
        return *this;
    }
    // A calculated field, filled by the data set's OnCalcFields.
    FieldDef& setCalculated() {
        kind = FieldKind::Calculated;
        return *this;
    }

    QString name;
    FieldType type = FieldType::String;
    int size = 0; // String and Memo: the most characters a value may have; 0 = no limit
    bool required = false;
    QString displayLabel; // empty: the name
    bool readOnly = false;
    QVariant defaultValue; // given to every new row
    FieldKind kind = FieldKind::Data;
    bool stored = true;
    QString lookupKeyField;
    LookupFunction lookup;

    QString label() const { return displayLabel.isEmpty() ? name : displayLabel; }

    // The value as this field stores it: numbers, strings and dates converted to
    // the field's type, true/false to "T"/"F", a null QVariant kept as NULL.
    // Throws DataSetError naming the label when the value does not fit.
    QVariant convert(const QVariant& value) const;

    // The plain text of a stored value ("" for NULL); dates as yyyy-MM-dd, with
    // the time only when it is not midnight.
    QString format(const QVariant& value) const;
};

#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// The column types of an edit buffer. Boolean is stored as the one-character
// strings "T" and "F"; Currency holds whatever QVariant it is given (a Money).
enum class FieldType { String, SmallInt, Integer, Float, Currency, Boolean, DateTime, Memo, Blob };

// Data fields are stored in the rows; lookup fields show a value found through
// a key field of the same row; calculated fields are filled by OnCalcFields.
enum class FieldKind { Data, Lookup, Calculated };

// The definition of one column. Written with designated initializers:
//   FieldDef{.name = "Ref", .type = FieldType::String, .size = 20, .required = true}
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0; // String and Memo: the most characters a value may have; 0 = no limit
    bool required = false;
    QString displayLabel; // empty: the name
    bool readOnly = false;
    QVariant defaultValue; // given to every new row
    FieldKind kind = FieldKind::Data;
    QString lookupKeyField;                                // Lookup: the field holding the key
    std::function<QVariant(const QVariant& key)> lookup; // Lookup: key -> value shown

    QString label() const { return displayLabel.isEmpty() ? name : displayLabel; }

    // The value as this field stores it: numbers, strings and dates converted to
    // the field's type, true/false to "T"/"F", a null QVariant kept as NULL.
    // Throws DataSetError naming the label when the value does not fit.
    QVariant convert(const QVariant& value) const;

    // The plain text of a stored value ("" for NULL); dates as yyyy-MM-dd, with
    // the time only when it is not midnight.
    QString format(const QVariant& value) const;
};

#pragma once

#include "util/Money.h"

#include "framework/FieldDef.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>

class DataSet;
class Field;

// The field events of one cursor.
struct FieldEvents {
    // Runs while the field already reads the proposed value; throwing refuses it
    // and the field keeps its old value.
    std::function<void(const Field&)> OnValidate;
    // Runs after a value has been stored.
    std::function<void(const Field&)> OnChange;
    // Gives the text shown for the value; without it displayText() is asString().
    std::function<QString(const Field&)> OnGetText;
};

// One column of a data set at its cursor: a small handle, cheap to copy, valid
// as long as its data set. Reading gives the current record's value; writing
// runs OnValidate, stores the value, marks the data set modified, then runs
// OnChange.
class Field {
public:
    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    QString label() const { return def().label(); }
    int index() const { return index_; }
    DataSet& dataSet() const { return *ds_; }

    // Read-only for this cursor; starts as the definition says.
    bool isReadOnly() const;
    void setReadOnly(bool readOnly) const;
    FieldEvents& events() const;

    QVariant value() const;
    // Throws "Dataset not in edit or insert mode" outside Edit/Insert, and
    // "Field '<label>' cannot be modified" for read-only, lookup and calculated
    // fields (a calculated field can be written only inside OnCalcFields).
    void setValue(const QVariant& value) const;
    // As setValue, but also writes a read-only field: for the owner of the data
    // set (loading, copying old values), never for the user's input.
    void setValueForce(const QVariant& value) const;
    void clear() const { setValue(QVariant()); }

    bool isNull() const;
    QString asString() const;
    int asInteger() const { return value().toInt(); }
    double asFloat() const { return value().toDouble(); }
    // The amount held (null: zero).
    Money asMoney() const { return MoneyOf(value()); }
    bool asBoolean() const { return asString() == QLatin1String("T"); }
    QDateTime asDateTime() const { return value().toDateTime(); }
    QString displayText() const;

private:
    friend class DataSet;
    Field(DataSet* ds, int index) : ds_(ds), index_(index) {}

    DataSet* ds_;
    int index_;
};

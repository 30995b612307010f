/*
 * Forwards every read and write of a field handle to its data set by column index: the definition
 * is shared by all cursors, while the read-only flag and events come from this cursor's slot.
 */
#include "framework/Field.h"

#include "framework/DataSet.h"

const FieldDef& Field::def() const {
    return ds_->fieldDef(index_);
}

bool Field::isReadOnly() const {
    return ds_->slot(index_).readOnly;
}

void Field::setReadOnly(bool readOnly) const {
    ds_->slot(index_).readOnly = readOnly;
}

FieldEvents& Field::events() const {
    return ds_->slot(index_).events;
}

QVariant Field::value() const {
    return ds_->fieldValue(index_);
}

void Field::setValue(const QVariant& value) const {
    ds_->setFieldValue(index_, value, false);
}

void Field::setValueForce(const QVariant& value) const {
    ds_->setFieldValue(index_, value, true);
}

bool Field::isNull() const {
    const QVariant v = value();
    // Both an invalid and a null variant count as NULL.
    return !v.isValid() || v.isNull();
}

QString Field::asString() const {
    return def().format(value());
}

QString Field::displayText() const {
    if (const auto getText = events().OnGetText)
        return getText(*this);
    return asString();
}

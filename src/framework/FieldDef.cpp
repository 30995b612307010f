/*
 * Turns incoming values into the stored form of a field's type, and stored values back into plain
 * text. convert lets an invalid or null variant through as NULL before looking at the type, then
 * hands the value to one helper per type. Each helper either returns the converted value or throws
 * a DataSetError that names the field's label and quotes at most an excerpt of the value.
 */
#include "framework/FieldDef.h"

#include "util/Money.h"

#include "framework/DataSetError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>

QString ValueExcerpt(const QString& text) {
    constexpr qsizetype kShown = 40;
    // Example: a 45-character text becomes its first 40 characters and "..."; if the 40th is the
    // first half of a surrogate pair, only 39 are kept.
    if (text.size() <= kShown)
        return text;
    // A letter outside the basic plane is not cut in two.
    const qsizetype cut = text[kShown - 1].isHighSurrogate() ? kShown - 1 : kShown;
    return text.left(cut) + QStringLiteral("...");
}

namespace {

DataSetError notValid(const FieldDef& def, const QVariant& value) {
    return DataSetError(QStringLiteral("'%1' is not a valid value for field '%2'")
                            .arg(ValueExcerpt(value.toString()), def.label()));
}

QString toText(const FieldDef& def, const QVariant& value) {
    // Anything with no text form is refused before its length is measured.
    if (!value.canConvert<QString>())
        throw notValid(def, value);
    QString text = value.toString();
    // Counted as the database counts them: characters, so a letter outside
    // the basic plane (two UTF-16 units) counts once.
    if (def.size > 0 && text.size() > def.size &&
        QStringView(text).toUcs4().size() > def.size)
        throw DataSetError(QStringLiteral("Value of field '%1' is longer than %2 characters")
                               .arg(def.label())
                               .arg(def.size));
    return text;
}

QString toFlag(const FieldDef& def, const QVariant& value) {
    // A true/false variant becomes its flag; any other value must already be exactly "T" or "F",
    // so "t" or "1" is refused.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    const QString text = value.toString();
    if (text == QLatin1String("T") || text == QLatin1String("F"))
        return text;
    throw notValid(def, value);
}

int toInteger(const FieldDef& def, const QVariant& value) {
    bool ok = false;
    qlonglong number = 0;
    // A floating value is taken only when finite, whole and below 1e15 in magnitude: 3.0 gives 3,
    // while 3.5 is refused.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        ok = std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15;
        number = ok ? static_cast<qlonglong>(d) : 0;
    } else if (value.typeId() == QMetaType::QString) {
        // Text is trimmed, so " 42 " gives 42.
        number = value.toString().trimmed().toLongLong(&ok);
    } else {
        number = value.toLongLong(&ok);
    }
    if (!ok)
        throw notValid(def, value);
    const qlonglong low =
        def.type == FieldType::SmallInt ? -32768 : std::numeric_limits<int>::min();
    const qlonglong high =
        def.type == FieldType::SmallInt ? 32767 : std::numeric_limits<int>::max();
    // SmallInt keeps to -32768..32767 and Integer to the int range, so 40000 is refused for a
    // SmallInt field.
    if (number < low || number > high)
        throw DataSetError(
            QStringLiteral("Value %1 is out of range for field '%2'").arg(number).arg(def.label()));
    return static_cast<int>(number);
}

double toFloat(const FieldDef& def, const QVariant& value) {
    bool ok = false;
    const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                          : value.toDouble(&ok);
    // Parsed numbers that are infinite or NaN are refused.
    if (!ok || !std::isfinite(d))
        throw notValid(def, value);
    return d;
}

QDateTime toDateTime(const FieldDef& def, const QVariant& value) {
    QDateTime result;
    if (value.typeId() == QMetaType::QDate) {
        result = value.toDate().startOfDay();
    } else if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Text is tried as an ISO date-time, then as an ISO date taken at the start of that day.
        result = QDateTime::fromString(text, Qt::ISODate);
        if (!result.isValid())
            result = QDate::fromString(text, Qt::ISODate).startOfDay();
    } else {
        result = value.toDateTime();
    }
    if (!result.isValid())
        throw notValid(def, value);
    return result;
}

// Money stays exact: text is parsed as a decimal, never through a double.
QVariant toMoney(const FieldDef& def, const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<Money>())
        return value;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // Blank text becomes NULL, so clearing a currency entry stores no amount.
        if (text.isEmpty())
            return {};
        const auto m = Money::parse(text);
        if (!m)
            throw notValid(def, value);
        return QVariant::fromValue(*m);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: {
        qint64 raw = 0;
        // Whole numbers are scaled into the raw amount; a product that does not fit in 64 bits is
        // refused instead of wrapping.
        if (__builtin_mul_overflow(value.toLongLong(), Money::Scale, &raw))
            throw notValid(def, value);
        return QVariant::fromValue(Money::fromRaw(raw));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            throw notValid(def, value);
        return QVariant::fromValue(Money::fromDouble(d));
    }
    // Other types, such as a bool, are refused.
    default:
        throw notValid(def, value);
    }
}

} // namespace

QVariant FieldDef::convert(const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return toText(*this, value);
    case FieldType::Boolean:
        return toFlag(*this, value);
    case FieldType::SmallInt:
    case FieldType::Integer:
        return toInteger(*this, value);
    case FieldType::Float:
        return toFloat(*this, value);
    case FieldType::DateTime:
        return toDateTime(*this, value);
    case FieldType::Blob:
        // Blob values are kept as bytes, with no size check.
        return value.toByteArray();
    case FieldType::Currency:
        return toMoney(*this, value);
    }
    return value;
}

QString FieldDef::format(const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::DateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is shown as the date alone.
        return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                        : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case FieldType::Blob:
        return QString::fromUtf8(value.toByteArray());
    case FieldType::Currency: {
        if (value.metaType() != QMetaType::fromType<Money>())
            return value.toString();
        // Cents as usual; the full four places when the amount has them.
        const Money m = value.value<Money>();
        // A raw value divisible by 100 gets two places, otherwise four: raw 12300 gives two, 12345
        // gives four.
        return m.toString(m.raw() % 100 == 0 ? 2 : 4);
    }
    default:
        return value.toString();
    }
}

#include "Money.h"

#include <QDebug>
#include <QVariant>

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace {

using u128 = unsigned __int128;

constexpr quint64 MaxPositive = quint64(std::numeric_limits<qint64>::max());
constexpr quint64 MaxNegative = MaxPositive + 1; // magnitude of the lowest qint64

// A finite double as the shortest decimal that reads back as it:
// value = (negative ? -1 : 1) * digits * 10^exponent.
struct Decimal {
    bool negative = false;
    quint64 digits = 0;
    int exponent = 0;
};

Decimal toDecimal(double value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    Decimal d;
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    int fractionDigits = 0;
    bool afterPoint = false;
    for (; p != res.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        d.digits = d.digits * 10 + quint64(*p - '0');
        if (afterPoint)
            ++fractionDigits;
    }
    int exp = 0;
    if (p != res.ptr)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp);
    d.exponent = exp - fractionDigits;
    return d;
}

quint64 magnitude(qint64 v) {
    return v < 0 ? quint64(0) - quint64(v) : quint64(v);
}

// 10^n for n <= 38 (the largest power of ten an unsigned 128-bit value holds).
u128 pow10(int n) {
    u128 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Multiplies by 10^n; false when the result does not fit.
bool scaleUp(u128& value, int n) {
    constexpr u128 limit = ~u128(0) / 10;
    for (; n > 0 && value != 0; --n) {
        if (value > limit)
            return false;
        value *= 10;
    }
    return true;
}

// Quotient rounded half away from zero (both operands are magnitudes).
u128 divideRounded(u128 num, u128 den) {
    const u128 q = num / den;
    const u128 r = num % den;
    return r >= den - r ? q + 1 : q;
}

Money makeSigned(u128 mag, bool negative) {
    if (mag > (negative ? MaxNegative : MaxPositive))
        Money::throwOverflow();
    const quint64 m = quint64(mag);
    return Money::fromRaw(negative ? qint64(quint64(0) - m) : qint64(m));
}

// Exact text: the amount with its decimals, at least two ("12.50",
// "0.0015"), so nothing is lost on the way to a control or a message.
QString exactText(const Money& m) {
    QString text = m.format(4, false);
    while (text.endsWith(u'0') && text.size() - text.indexOf(u'.') > 3)
        text.chop(1);
    return text;
}

// A Money inside a QVariant reads as a number (toDouble()) and as its exact
// text (toString()), so code that takes any numeric variant sees its value.
bool registerConversions() {
    const QMetaType money = QMetaType::fromType<Money>();
    QMetaType::registerConverterFunction(
        [](const void* from, void* to) {
            *static_cast<double*>(to) = static_cast<const Money*>(from)->toDouble();
            return true;
        },
        money, QMetaType::fromType<double>());
    QMetaType::registerConverterFunction(
        [](const void* from, void* to) {
            *static_cast<QString*>(to) = exactText(*static_cast<const Money*>(from));
            return true;
        },
        money, QMetaType::fromType<QString>());
    return true;
}

const bool conversionsRegistered = registerConversions();

} // namespace

void Money::throwOverflow() {
    throw std::overflow_error("Currency value out of range");
}

Money Money::fromDouble(double value) {
    return fromRaw(Scale).times(value);
}

Money Money::times(double factor) const {
    if (std::isnan(factor))
        throw std::domain_error("Currency multiplied by a value that is not a number");
    if (std::isinf(factor)) {
        if (m_raw == 0)
            throw std::domain_error("Currency zero multiplied by infinity");
        throwOverflow();
    }
    const Decimal f = toDecimal(factor);
    // |raw| < 2^64 and digits < 10^17, so the product fits in 128 bits.
    u128 mag = u128(magnitude(m_raw)) * f.digits;
    if (f.exponent >= 0) {
        if (!scaleUp(mag, f.exponent))
            throwOverflow();
    } else if (f.exponent < -38) {
        mag = 0; // below 10^-2 of one ten-thousandth
    } else {
        mag = divideRounded(mag, pow10(-f.exponent));
    }
    return makeSigned(mag, mag != 0 && ((m_raw < 0) != f.negative));
}

Money Money::dividedBy(double divisor) const {
    if (std::isnan(divisor) || divisor == 0)
        throw std::domain_error("Currency divided by zero or by a value that is not a number");
    if (std::isinf(divisor))
        return Money();
    const Decimal d = toDecimal(divisor);
    u128 num = magnitude(m_raw);
    u128 den = d.digits;
    if (d.exponent < 0) {
        // A numerator past 128 bits over a divisor below 10^17 cannot fit in 64.
        if (!scaleUp(num, -d.exponent))
            throwOverflow();
    } else if (!scaleUp(den, d.exponent)) {
        return Money(); // divisor far larger than any amount
    }
    const u128 mag = divideRounded(num, den);
    return makeSigned(mag, mag != 0 && ((m_raw < 0) != d.negative));
}

std::optional<Money> Money::parse(QStringView text) {
    QStringView s = text.trimmed();
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'-' || s.front() == u'+')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    const qsizetype point = s.indexOf(u'.');
    const QStringView whole = point < 0 ? s : s.left(point);
    const QStringView fraction = point < 0 ? QStringView() : s.mid(point + 1);
    if ((whole.isEmpty() && fraction.isEmpty()) || fraction.size() > 4)
        return std::nullopt;

    const quint64 limit = negative ? MaxNegative : MaxPositive;
    quint64 mag = 0;
    auto addDigit = [&](QChar c) {
        if (c < u'0' || c > u'9')
            return false;
        return !__builtin_mul_overflow(mag, quint64(10), &mag) &&
               !__builtin_add_overflow(mag, quint64(c.unicode() - u'0'), &mag);
    };

    // Thousands separators: a first group of one to three digits, then groups
    // of exactly three.
    const bool grouped = whole.contains(u',');
    qsizetype groupLength = 0;
    bool firstGroup = true;
    for (QChar c : whole) {
        if (c == u',') {
            if (groupLength == 0 || groupLength > 3 || (!firstGroup && groupLength != 3))
                return std::nullopt;
            firstGroup = false;
            groupLength = 0;
            continue;
        }
        if (!addDigit(c))
            return std::nullopt;
        ++groupLength;
    }
    if (grouped && groupLength != 3)
        return std::nullopt;

    for (qsizetype i = 0; i < 4; ++i) {
        if (!addDigit(i < fraction.size() ? fraction[i] : QChar(u'0')))
            return std::nullopt;
    }
    if (mag > limit)
        return std::nullopt;
    return fromRaw(negative ? qint64(quint64(0) - mag) : qint64(mag));
}

QString Money::format(int decimals, bool thousandsSeparators) const {
    decimals = qBound(0, decimals, 4);
    quint64 unit = 1;
    for (int i = decimals; i < 4; ++i)
        unit *= 10;
    quint64 fractionScale = quint64(Scale) / unit;
    // The magnitude is at most 2^63, so adding half a unit cannot wrap.
    const quint64 rounded = (magnitude(m_raw) + unit / 2) / unit;
    const quint64 whole = rounded / fractionScale;
    const quint64 fraction = rounded % fractionScale;

    QString digits = QString::number(whole);
    if (thousandsSeparators) {
        for (qsizetype pos = digits.size() - 3; pos > 0; pos -= 3)
            digits.insert(pos, u',');
    }
    QString result;
    if (m_raw < 0 && rounded != 0)
        result += u'-';
    result += digits;
    if (decimals > 0)
        result += u'.' + QString::number(fraction).rightJustified(decimals, u'0');
    return result;
}

std::ostream& operator<<(std::ostream& out, const Money& value) {
    return out << value.format(4, false).toStdString();
}

QDebug operator<<(QDebug debug, const Money& value) {
    QDebugStateSaver saver(debug);
    debug.nospace() << "Money(" << value.format(4, false) << ')';
    return debug;
}

Money MoneyOf(const QVariant& value) {
    if (value.isNull())
        return Money();
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    return Money::fromDouble(value.toDouble());
}

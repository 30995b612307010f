#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <iosfwd>
#include <optional>

class QDebug;

// An amount of currency: an exact signed count of ten-thousandths (four implied
// decimals). Addition, subtraction and comparison are exact; a result that does
// not fit in 64 bits throws std::overflow_error instead of wrapping.
//
// Conversions from and products with a double treat the double as the shortest
// decimal that reads back as the same double (0.7 counts as 0.7, not as
// 0.69999999999999996), so a value typed by the user rounds the way it reads.
class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() noexcept = default;

    static constexpr Money fromRaw(qint64 raw) noexcept {
        Money m;
        m.m_raw = raw;
        return m;
    }
    // Nearest ten-thousandth, halves away from zero. Throws std::overflow_error
    // when out of range (or infinite) and std::domain_error for NaN.
    static Money fromDouble(double value);
    // Exact decimal text: optional sign, digits with optional ',' between groups
    // of three, optional '.' with at most four decimals. Blanks at both ends are
    // ignored. Anything else, or a value out of range, gives nullopt.
    static std::optional<Money> parse(QStringView text);

    constexpr qint64 raw() const noexcept { return m_raw; }
    constexpr bool isZero() const noexcept { return m_raw == 0; }
    double toDouble() const noexcept { return static_cast<double>(m_raw) / Scale; }

    // Nearest ten-thousandth of the product / quotient, halves away from zero.
    Money times(double factor) const;
    Money dividedBy(double divisor) const;

    // Rounded half away from zero to `decimals` (clamped to 0..4) places, with
    // '.' as decimal point and no "-" on a value that rounds to zero.
    QString toString(int decimals = 2) const { return format(decimals, false); }
    QString format(int decimals = 2, bool thousandsSeparators = true) const;

    Money& operator+=(Money other) {
        qint64 sum;
        if (__builtin_add_overflow(m_raw, other.m_raw, &sum))
            throwOverflow();
        m_raw = sum;
        return *this;
    }
    Money& operator-=(Money other) {
        qint64 diff;
        if (__builtin_sub_overflow(m_raw, other.m_raw, &diff))
            throwOverflow();
        m_raw = diff;
        return *this;
    }
    Money operator-() const {
        qint64 neg;
        if (__builtin_sub_overflow(qint64(0), m_raw, &neg))
            throwOverflow();
        return fromRaw(neg);
    }

    friend Money operator+(Money a, Money b) { return a += b; }
    friend Money operator-(Money a, Money b) { return a -= b; }
    friend Money operator*(Money a, double factor) { return a.times(factor); }
    friend Money operator*(double factor, Money a) { return a.times(factor); }
    friend Money operator/(Money a, double divisor) { return a.dividedBy(divisor); }
    Money& operator*=(double factor) { return *this = times(factor); }
    Money& operator/=(double divisor) { return *this = dividedBy(divisor); }

    friend constexpr bool operator==(const Money&, const Money&) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(const Money&,
                                                      const Money&) noexcept = default;

    [[noreturn]] static void throwOverflow();

private:
    qint64 m_raw = 0;
};

std::ostream& operator<<(std::ostream& out, const Money& value);
QDebug operator<<(QDebug debug, const Money& value);

Q_DECLARE_METATYPE(Money)

class QVariant;

// The amount a buffer field or a query column holds: null is zero, a Money is
// taken as it is, any other number is read as a decimal (fromDouble).
Money MoneyOf(const QVariant& value);


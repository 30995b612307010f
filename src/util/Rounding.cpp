#include "Rounding.h"

#include <cmath>

namespace {

// Rounds the ten-thousandths count to `places` decimals (places < 4).
Money roundCurrency(Money value, qint64 placesScale) {
    const qint64 raw = value.raw();
    const qint64 whole = raw / Money::Scale * Money::Scale;
    const qint64 unit = Money::Scale / placesScale;
    // The fraction is below 10,000, so none of these products can overflow.
    qint64 result;
    bool overflow;
    if (raw > 0) {
        const qint64 steps = ((raw - whole) * placesScale + 5000) / Money::Scale;
        overflow = __builtin_add_overflow(whole, steps * unit, &result);
    } else {
        const qint64 steps = ((whole - raw) * placesScale + 5000) / Money::Scale;
        overflow = __builtin_sub_overflow(whole, steps * unit, &result);
    }
    if (overflow)
        Money::throwOverflow();
    return Money::fromRaw(result);
}

} // namespace

Money RoundMoney(Money value) {
    return roundCurrency(value, 100);
}

Money RoundMoney3(Money value) {
    return roundCurrency(value, 1000);
}

double RoundFloat2(double value) {
    if (!std::isfinite(value))
        return value;
    const double whole = std::trunc(value);
    const double fraction = value - whole;
    if (value > 0)
        return whole + std::trunc(fraction * 100 + 0.5) / 100;
    return whole - std::trunc(std::fabs(fraction) * 100 + 0.5) / 100;
}

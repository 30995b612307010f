#include "Rounding.h"

#include <charconv>
#include <cmath>
#include <string>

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

// The double is read as the shortest decimal that converts back to it (the
// number as it was typed or printed), and that decimal is rounded: 1.005 gives
// 1.01 although the double nearest 1.005 lies just below it.
double RoundFloat2(double value) {
    if (!std::isfinite(value))
        return value;
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return value;
    std::string digits(buf, res.ptr);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative)
        digits.erase(0, 1);
    const std::size_t point = digits.find('.');
    if (point == std::string::npos || digits.size() - point - 1 <= 2)
        return value;
    const bool up = digits[point + 3] >= '5';
    digits.resize(point + 3);
    if (up) {
        // Adds one unit in the second decimal, carrying to the left.
        std::size_t i = digits.size();
        for (;;) {
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                break;
            }
            --i;
            if (digits[i] == '.')
                continue;
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
    }
    double result = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), result);
    return negative ? -result : result;
}

std::optional<Money> ParseMoneyEntry(QStringView text) {
    const auto m = Money::parse(text);
    if (!m)
        return std::nullopt;
    return RoundMoney(*m);
}

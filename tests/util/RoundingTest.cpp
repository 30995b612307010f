/*
 * Checks the rounding helpers. RoundMoney rounds a money value to two decimals and RoundMoney3 to
 * three, with halves going away from zero and a throw where the result would pass the limits.
 * RoundFloat2 rounds a double to two decimals as its decimal text reads.
 */
#include "util/Rounding.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

struct MoneyCase {
    // The expected results are raw counts in ten-thousandths, so cents are multiples of 100 and
    // three are multiples of 10.
    qint64 raw;
    qint64 cents; // RoundMoney
    qint64 three; // RoundMoney3
};

TEST(Rounding, CurrencyHalvesGoAwayFromZero) {
    // 9950 is 0.995 and rounds to 10000, one whole unit. -9995 at three decimals carries the same
    // way to -10000.
    const MoneyCase cases[] = {
        {23450, 23500, 23450}, // 2.345
        {-23450, -23500, -23450},
        {23449, 23400, 23450}, // 2.3449
        {-23449, -23400, -23450},
        {50, 100, 50}, // 0.005
        {-50, -100, -50},
        {49, 0, 50}, // 0.0049
        {-49, 0, -50},
        {12345, 12300, 12350}, // 1.2345
        {-12345, -12300, -12350},
        {12344, 12300, 12340},
        {9950, 10000, 9950}, // 0.995 carries into the whole part
        {-9995, -10000, -10000},
        {12345679950, 12345680000, 12345679950},
        {0, 0, 0},
        {120000, 120000, 120000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundMoney(Money::fromRaw(c.raw)).raw(), c.cents) << c.raw;
        EXPECT_EQ(RoundMoney3(Money::fromRaw(c.raw)).raw(), c.three) << c.raw;
    }
}

TEST(Rounding, CurrencyNearTheLimitsThrowsRatherThanWraps) {
    const auto max = Money::fromRaw(std::numeric_limits<qint64>::max()); // ...477.5807
    const auto min = Money::fromRaw(std::numeric_limits<qint64>::min()); // ...477.5808
    // Max ends in .5807, which rounds down to .58 (Max - 7). Min ends in .5808, which rounds
    // toward zero to Min + 8. At three decimals both would round outward to .581, past the limits,
    // so RoundMoney3 throws.
    EXPECT_EQ(RoundMoney(max).raw(), std::numeric_limits<qint64>::max() - 7);
    EXPECT_EQ(RoundMoney(min).raw(), std::numeric_limits<qint64>::min() + 8);
    EXPECT_THROW(RoundMoney3(max), std::overflow_error);
    EXPECT_THROW(RoundMoney3(min), std::overflow_error);
}

struct FloatCase {
    double value;
    double rounded;
};

TEST(Rounding, FloatRoundsTheFractionOnly) {
    // 2.5 and 1e300 come back unchanged. Only the fraction is rounded, so large magnitudes pass
    // through intact.
    const FloatCase cases[] = {
        {0.125, 0.13},
        {-0.125, -0.13},
        {0.005, 0.01},
        {-0.005, -0.01},
        {0.0049, 0.0},
        {-0.0049, 0.0},
        {2.5, 2.5},
        {3.999, 4.0},
        {-3.999, -4.0},
        {123456789.125, 123456789.13},
        {4503599627370495.5, 4503599627370495.5},
        {0.0, 0.0},
        // The decimal that was typed rounds, not the double just below it.
        {1.005, 1.01},
        {-1.005, -1.01},
        {2.675, 2.68},
        {1.0049, 1.0},
        {0.1 + 0.2, 0.3},
        {9.995, 10.0},
        {-99.995, -100.0},
        {1e300, 1e300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundFloat2(c.value), c.rounded) << c.value;
}

} // namespace

/*
 * Checks a fixed-point money type whose raw count is in ten-thousandths of a unit, so 23450 stands
 * for 2.345. The tests cover exact addition and ordering, overflow that throws instead of
 * wrapping, rounding to and from doubles, parsing and formatting of decimal text, and use inside
 * QVariant. Every value is built from a raw count through the helper M, so each expectation is an
 * exact integer. Table-driven tests loop over their cases and stream the input into the failure
 * message.
 */
#include "util/Money.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr qint64 Min = std::numeric_limits<qint64>::min();

// Wraps fromRaw so that tables can give bare raw counts.
Money M(qint64 raw) {
    return Money::fromRaw(raw);
}

TEST(Money, AdditionAndSubtractionAreExact) {
    // 0.1 + 0.2 is 0.3 exactly, unlike in doubles.
    EXPECT_EQ(M(1000) + M(2000), M(3000));
    EXPECT_EQ(M(3000) - M(1000) - M(2000), Money());
    // Starting one below the maximum shows that addition reaches the top exactly without throwing.
    Money m = M(Max - 1);
    m += M(1);
    EXPECT_EQ(m.raw(), Max);
    m -= M(Max);
    EXPECT_TRUE(m.isZero());
    // Negating the maximum works because the minimum lies one step further from zero. Negating the
    // minimum throws in the overflow test.
    EXPECT_EQ(-M(Max), M(-Max));
}

TEST(Money, ComparisonsFollowTheCount) {
    EXPECT_LT(M(-1), M(0));
    EXPECT_LT(M(Min), M(Max));
    EXPECT_GT(M(10000), M(9999));
    EXPECT_EQ(M(5) <=> M(5), std::strong_ordering::equal);
    EXPECT_NE(M(5), M(6));
}

TEST(Money, OverflowThrowsAndLeavesTheValue) {
    Money m = M(Max);
    EXPECT_THROW(m += M(1), std::overflow_error);
    // A failed += must leave the operand unchanged, here still at Max.
    EXPECT_EQ(m.raw(), Max);
    EXPECT_THROW(M(Min) - M(1), std::overflow_error);
    EXPECT_THROW(M(Max) - M(-1), std::overflow_error);
    EXPECT_THROW(-M(Min), std::overflow_error);
    EXPECT_THROW(M(Max) * 2.0, std::overflow_error);
    // Max / 2 + 1 is 2^62, and doubling it gives 2^63, one past Max, so even a product just over
    // the limit throws.
    EXPECT_THROW(M(Max / 2 + 1) * 2.0, std::overflow_error);
    EXPECT_THROW(M(Max) / 0.5, std::overflow_error);
    EXPECT_THROW(M(1) / 1e-300, std::overflow_error);
    EXPECT_THROW(Money::fromDouble(1e300), std::overflow_error);
    // -1e15 times 10000 is -1e19, below Min (about -9.22e18), so an ordinary-looking amount still
    // overflows.
    EXPECT_THROW(Money::fromDouble(-1e15), std::overflow_error);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::infinity()), std::overflow_error);
    EXPECT_THROW(Money::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
    EXPECT_THROW(M(1) / 0.0, std::domain_error);
    // The extremes themselves are reachable.
    EXPECT_EQ((M(Max / 2) * 2.0).raw(), Max - 1);
    // Min / 2 is exact, so doubling lands on Min itself. Max is odd, so the product above stops at
    // Max - 1.
    EXPECT_EQ((M(Min / 2) * 2.0).raw(), Min);
}

struct DoubleCase {
    double value;
    qint64 raw;
};

TEST(Money, FromDoubleRoundsTheDecimalHalfAwayFromZero) {
    // 922337203685477.0 is the largest whole amount that fits, and its raw count stays below Max's
    // fractional tail. -0.0 reads as plain zero.
    const DoubleCase cases[] = {
        {2.345, 23450},
        {1.00005, 10001}, // the double lies just below the half
        {-1.00005, -10001},
        {0.00004999, 0},
        {-0.00005, -1},
        {0.1 + 0.2, 3000},
        {123456789.1234, 1234567891234},
        {-0.0, 0},
        {922337203685477.0, 9223372036854770000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromDouble(c.value).raw(), c.raw) << c.value;
    EXPECT_EQ(Money::fromRaw(23450).toDouble(), 2.345);
    EXPECT_EQ(Money::fromRaw(-1).toDouble(), -0.0001);
}

struct ProductCase {
    qint64 raw;
    double factor;
    qint64 times;
    qint64 divided;
};

TEST(Money, ProductAndQuotientRoundToTheNearestTenThousandth) {
    // times is raw times factor rounded to a whole raw count, and divided is raw over factor. For
    // example, 200000 / 3 is 66666.67, giving 66667, and 1000000 / 0.075 is 13333333.3, giving
    // 13333333.
    const ProductCase cases[] = {
        // 0.0005 x 0.7 is 0.00035: the half goes up although the double 0.7 is below it.
        {5, 0.7, 4, 7},
        {-5, 0.7, -4, -7},
        {5, -0.7, -4, -7},
        {1, 0.5, 1, 2},
        {-1, 0.5, -1, -2},
        {100000, 3.0, 300000, 33333},
        {200000, 3.0, 600000, 66667},
        {199900, 1.1, 219890, 181727},
        {1000000, 0.075, 75000, 13333333},
        {12345678, 1e-9, 0, 12345678000000000},
        {12345678, 1e9, 12345678000000000, 0},
        {7, 0.0, 0, 0},
    };
    for (const auto& c : cases) {
        // Dividing by 0.0 throws domain_error, so the zero row checks only the products.
        if (c.factor != 0.0) {
            EXPECT_EQ((M(c.raw) / c.factor).raw(), c.divided) << c.raw << " / " << c.factor;
        }
        EXPECT_EQ((M(c.raw) * c.factor).raw(), c.times) << c.raw << " * " << c.factor;
        // Putting the scalar on the left must give the same rounding.
        EXPECT_EQ((c.factor * M(c.raw)).raw(), c.times);
    }
}

struct ParseCase {
    const char* text;
    qint64 raw;
};

TEST(Money, ParseReadsExactDecimals) {
    // Parsing allows blanks at the ends (tabs too), one optional sign, a missing whole or
    // fractional part, commas only in full groups of three, and at most four decimals. Both limits
    // parse exactly.
    const ParseCase cases[] = {
        {"0", 0},
        {"1,234,567.89", 12345678900},
        {"  -0.5\t", -5000},
        {"+12", 120000},
        {".5", 5000},
        {"5.", 50000},
        {"0.0001", 1},
        {"-0", 0},
        {"999,999", 9999990000},
        {"922,337,203,685,477.5807", Max},
        {"-922337203685477.5808", Min},
    };
    for (const auto& c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->raw(), c.raw) << c.text;
    }
}

TEST(Money, ParseRefusesMalformedText) {
    // Rejected cases include a fifth decimal, irregular or stray commas, exponents, inner spaces,
    // doubled signs, parentheses, fullwidth digits, and values one raw step past either limit.
    const char* cases[] = {
        "",
        "   ",
        "-",
        ".",
        "-.",
        "1.23456",
        "1,23",
        "12,3456",
        ",123",
        "1,,234",
        "1234,567",
        "1,234.5,6",
        "1,234,",
        "0.000,1",
        "1e5",
        "12a",
        "- 5",
        "--1",
        "1.2.3",
        "1 000",
        "(5)",
        "１２",
        "922337203685477.5808",
        "-922337203685477.5809",
        "99999999999999999999",
    };
    for (const char* text : cases)
        EXPECT_FALSE(Money::parse(QString::fromUtf8(text)).has_value()) << text;
}

struct FormatCase {
    qint64 raw;
    int decimals;
    bool separators;
    const char* text;
};

TEST(Money, FormatRoundsHalfAwayFromZero) {
    // -40 is -0.004, which rounds to zero and prints with no minus sign, while -50 reaches -0.01.
    // Max at zero decimals rounds .5807 up to ...478.
    const FormatCase cases[] = {
        {23450, 2, false, "2.35"},
        {-23450, 2, false, "-2.35"},
        {23449, 2, false, "2.34"},
        {-40, 2, false, "0.00"},
        {-50, 2, false, "-0.01"},
        {25000, 0, false, "3"},
        {-25000, 0, false, "-3"},
        {12345, 4, false, "1.2345"},
        {12345, 3, false, "1.235"},
        {10000, 1, false, "1.0"},
        {12345678900, 2, true, "1,234,567.89"},
        {-9999999950, 2, true, "-1,000,000.00"},
        {1230000, 2, true, "123.00"},
        {Min, 4, true, "-922,337,203,685,477.5808"},
        {Max, 0, false, "922337203685478"},
        {12345, 9, false, "1.2345"}, // decimals beyond four are clamped
    };
    for (const auto& c : cases)
        EXPECT_EQ(M(c.raw).format(c.decimals, c.separators), QString::fromUtf8(c.text)) << c.raw;
    // toString prints two decimals without separators.
    EXPECT_EQ(M(23450).toString(), QStringLiteral("2.35"));
    EXPECT_EQ(M(12345678900).toString(), QStringLiteral("1234567.89"));
}

TEST(Money, FormatAtFourDecimalsParsesBack) {
    // Four decimals lose nothing, so parsing the formatted text must give back the same raw count,
    // with or without separators and at both limits.
    for (qint64 raw : {qint64(0), qint64(1), qint64(-1), qint64(9999), qint64(-10000),
                       qint64(12345678901), Max, Min}) {
        for (bool separators : {false, true}) {
            const auto back = Money::parse(M(raw).format(4, separators));
            ASSERT_TRUE(back.has_value()) << raw;
            EXPECT_EQ(back->raw(), raw);
        }
    }
}

TEST(Money, TravelsInAVariant) {
    // Money must be a registered metatype, and variant equality and ordering must follow the raw
    // count.
    const QVariant a = QVariant::fromValue(M(12345));
    ASSERT_EQ(a.metaType(), QMetaType::fromType<Money>());
    EXPECT_EQ(qvariant_cast<Money>(a), M(12345));
    EXPECT_EQ(a.value<Money>().raw(), 12345);
    EXPECT_EQ(a, QVariant::fromValue(M(12345)));
    EXPECT_NE(a, QVariant::fromValue(M(12346)));
    EXPECT_EQ(QVariant::compare(a, QVariant::fromValue(M(12346))), QPartialOrdering::Less);
}

TEST(Money, ReadsAsANumberAndAsExactTextFromAVariant) {
    // Controls and messages take any numeric variant; a Money must not read
    // as nothing there.
    struct Case {
        qint64 raw;
        double number;
        const char* text;
    };
    // The text form keeps at least two decimals and adds more only for nonzero digits: 125000
    // gives "12.50", while 15 gives "0.0015".
    const Case cases[] = {{125000, 12.5, "12.50"},
                          {15, 0.0015, "0.0015"},
                          {-10, -0.001, "-0.001"},
                          {0, 0.0, "0.00"},
                          {12345678, 1234.5678, "1234.5678"}};
    for (const Case& c : cases) {
        const QVariant v = QVariant::fromValue(M(c.raw));
        bool ok = false;
        EXPECT_DOUBLE_EQ(v.toDouble(&ok), c.number) << c.text;
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(v.toString(), QString::fromLatin1(c.text));
        EXPECT_TRUE(v.canConvert<double>());
    }
}

} // namespace

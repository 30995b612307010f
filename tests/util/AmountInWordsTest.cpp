/*
 * Checks AmountInWords, which writes a Money amount as cheque words: the whole dollars in English
 * words and the cents as a two-digit fraction over 100. The first test pins the spelling, the
 * rounding of cents and the blanks the parts leave, for amounts from under a cent up to 999999.99.
 * The second test checks that zero, negatives and amounts of a million or more give empty text.
 */
#include "util/AmountInWords.h"

#include <gtest/gtest.h>

namespace {

struct WordsCase {
    const char* amount;
    const char* words;
};

TEST(AmountInWords, SpellsWholeDollarsAndCents) {
    // Cents are rounded on their own: "12.345" gives 35 and "0.0001" gives 00. "5.995" gives
    // 100/100 while the dollars stay Five.
    const WordsCase cases[] = {
        {"1234.56", "One Thousand Two Hundred Thirty Four and 56/100 Dollars"},
        {"0.05", "Zero and 05/100 Dollars"},
        {"0.0001", "Zero and 00/100 Dollars"},
        {"999999.99",
         "Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine and 99/100 Dollars"},
        {"100", "One Hundred and 00/100 Dollars"},
        {"20", "Twenty and 00/100 Dollars"},
        {"47.1", "Forty Seven and 10/100 Dollars"},
        {"7", "Seven and 00/100 Dollars"},
        {"13", "Thirteen and 00/100 Dollars"},
        {"105", "One Hundred Five and 00/100 Dollars"},
        {"119", "One Hundred Nineteen and 00/100 Dollars"},
        {"1020", "One Thousand Twenty and 00/100 Dollars"},
        {"2000", "Two Thousand and 00/100 Dollars"},
        {"1001", "One Thousand One and 00/100 Dollars"},
        {"12.345", "Twelve and 35/100 Dollars"},
        // Inner blanks stay as the parts leave them; only the ends are trimmed.
        {"20000", "Twenty  Thousand and 00/100 Dollars"},
        {"100000", "One Hundred  Thousand and 00/100 Dollars"},
        {"340019", "Three Hundred Forty  Thousand Nineteen and 00/100 Dollars"},
        {"90090", "Ninety  Thousand Ninety and 00/100 Dollars"},
        // The cents are rounded apart from the dollars.
        {"5.995", "Five and 100/100 Dollars"},
    };
    for (const auto& c : cases) {
        const auto amount = Money::parse(QString::fromUtf8(c.amount));
        ASSERT_TRUE(amount.has_value()) << c.amount;
        EXPECT_EQ(AmountInWords(*amount), QString::fromUtf8(c.words)) << c.amount;
    }
}

TEST(AmountInWords, EmptyOutsideTheChequeRange) {
    // Zero gives empty text, just as negatives and amounts of one million or more do.
    for (const char* amount : {"0", "-0.01", "-1234.56", "1000000", "1000000.01", "5000000"}) {
        EXPECT_TRUE(AmountInWords(*Money::parse(QString::fromUtf8(amount))).isEmpty()) << amount;
    }
    // 999999.9999 is below one million, so it is still spelled even though it lies within a
    // hundredth of the limit.
    EXPECT_FALSE(AmountInWords(*Money::parse(u"999999.9999")).isEmpty());
}

} // namespace

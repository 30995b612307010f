/*
 * Checks that trimBlanks strips only space characters from both ends, so a tab or newline at an
 * end stops the trimming there.
 */
#include "util/StringRoutines.h"

#include <gtest/gtest.h>

TEST(StringRoutines, TrimBlanksTakesOnlyBlanksAtTheEnds) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  a b  ", "a b"}, {"", ""}, {"   ", ""}, {"\tx \n", "\tx \n"}, {" \tx\t ", "\tx\t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimBlanks(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

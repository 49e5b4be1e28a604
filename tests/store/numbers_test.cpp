/*
 * Tests the text and number helpers in platform/numbers.h. TextToNumber reads a leading decimal
 * number out of text, with sign, fraction, exponent and full-width forms, and clamps it to the
 * 32-bit range. NumberToText, FormatG13 and RoundHalfAway are checked as well. Each test is a
 * table of inputs with the exact result expected for each one.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace yy {
namespace {

// One input text and the 32-bit value TextToNumber must return for it.
struct ToNumberCase {
    const char* text;
    std::int32_t expected;
};

// Worked rules from the table: a fraction is cut toward zero, so "-3.9" gives -3. An exponent
// counts only with digits after it. "2147483648" clamps to INT_MAX. Words such as "nan" give 0.
TEST(TextToNumber, FollowsTheRule) {
    const ToNumberCase cases[] = {
        {"", 0},
        {"240", 240},
        {"  240  ", 240},
        {"\t\r\n 7", 7},
        {"3.9", 3},
        {"-3.9", -3},
        {"-5", -5},
        {"+7", 7},
        {".5", 0},
        {"5.", 5},
        {"-.", 0},
        {"240abc", 240},
        {"abc240", 0},
        {"- 5", 0},
        {"1e3", 1000},
        {"2.5E+2x", 250},
        {"1e", 1},      // an exponent without digits is not part of the number
        {"1e+", 1},
        {"7e-1", 0},
        {"0x10", 0},    // decimal only
        {"0,5e2", 0},   // a comma ends a number
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999999", INT_MAX},
        {"-1e300", INT_MIN},
        {"1e999999999999999999999", INT_MAX},
        {"1e-999999", 0},
        {"inf", 0},
        {"-infinity", 0},
        {"nan", 0},
        {"0.9999999", 0},
        {"2.99999999999999999999", 3},  // as a double it is 3
        // Full-width forms count as their ASCII counterparts.
        {"２４０", 240},
        {"　２４０", 240},    // full-width space
        {"－５", -5},
        {"＋１２．９", 12},
        {"１ｅ２", 100},
        {"１２中", 12},
        {"中１２", 0},
    };
    // Streaming the input into the failure message names the case that broke.
    for (const auto& c : cases) EXPECT_EQ(TextToNumber(c.text), c.expected) << "text: " << c.text;
}

TEST(TextToNumber, ToleratesCutCharactersAndNul) {
    EXPECT_EQ(TextToNumber("\xA3"), 0);
    EXPECT_EQ(TextToNumber("12\xA3"), 12);
    // The view has an explicit length of 5, so the NUL lies inside the text; reading stops there
    // and gives 34.
    EXPECT_EQ(TextToNumber(TextView("34\0" "56", 5)), 34);
}

TEST(NumberToText, PlainDecimalDigits) {
    EXPECT_EQ(NumberToText(0), "0");
    EXPECT_EQ(NumberToText(16764671), "16764671");
    EXPECT_EQ(NumberToText(-5), "-5");
    // LLONG_MIN has no positive counterpart in long long, so its digits must come out without
    // first negating the value.
    EXPECT_EQ(NumberToText(LLONG_MIN), "-9223372036854775808");
}

TEST(FormatG13, MatchesTheCFormat) {
    // Thirteen significant digits: 1234567890123 has 13 and stays in fixed form, while
    // 12345678901234 has 14 and switches to exponent form. 0.1 + 0.2 rounds to "0.3" at that
    // precision.
    const std::pair<double, const char*> cases[] = {
        {12.5, "12.5"},
        {100.0, "100"},
        {0.0, "0"},
        {-0.5, "-0.5"},
        {33.33, "33.33"},
        {0.1 + 0.2, "0.3"},
        {16764671.0, "16764671"},
        {1234567890123.0, "1234567890123"},
        {12345678901234.0, "1.234567890123e+13"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1e100, "1e+100"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatG13(value), text) << value;
}

TEST(RoundHalfAway, TwoPlacesAndWhole) {
    struct Case {
        double value;
        int places;
        double expected;
    };
    const Case cases[] = {
        {100.0 / 3.0, 2, 33.33},
        {12.345, 2, 12.35},   // 1234.4999... lifted by 1e-12
        {-12.345, 2, -12.35},
        {0.005, 2, 0.01},
        {0.004, 2, 0.0},
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {2.4999, 0, 2.0},
        {100.0, 2, 100.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundHalfAway(c.value, c.places), c.expected) << c.value;
    // A rounded value, once formatted, shows exactly two places rather than a long binary tail.
    EXPECT_EQ(FormatG13(RoundHalfAway(100.0 / 3.0, 2)), "33.33");
    EXPECT_EQ(FormatG13(RoundHalfAway(12.5, 2)), "12.5");
}

TEST(RoundHalfAway, ZeroAndNonFiniteComeBackUnchanged) {
    // Zero, NaN and infinity pass through unchanged instead of being scaled and rounded.
    EXPECT_EQ(RoundHalfAway(0.0, 2), 0.0);
    EXPECT_TRUE(std::isnan(RoundHalfAway(std::nan(""), 2)));
    EXPECT_EQ(RoundHalfAway(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace yy

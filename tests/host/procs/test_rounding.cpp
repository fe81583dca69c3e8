/*
 * Rounding to currency by decimal places, and reading amounts from text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kxrb/object.hpp"
#include "procs/rounding.h"

namespace
{

using kxhost::parseAmount;
using kxhost::RoundingMode;
using kxhost::roundToCurrency;

// Currency is a 64-bit count of ten-thousandths, so the largest amount is 922337203685477.5807 and
// the smallest ends in 5808.
constexpr KxCurrency kMax = std::numeric_limits<KxCurrency>::max();
constexpr KxCurrency kMin = std::numeric_limits<KxCurrency>::min();

// One input with its result in each of the three modes. In the expected numbers the apostrophe
// stands where the decimal point would be, so 2'6800 is 2.68.
struct RoundCase {
    int precision;
    long double value;
    KxCurrency halfAway, up, down; // x 10,000
    const char *why;
};

TEST(RoundToCurrency, AllModes)
{
    const double noisyThird = 0.1 + 0.2; // 0.30000000000000004
    // A literal without the L suffix is a double widened to extended, so it brings the error of a
    // double with it, while one with the suffix has the smaller extended error; both must round as
    // the decimal number that was written. The tiny values set the limit: 1e-300 is not noise, so
    // rounding up to two places gives 0.01, or 100.
    const RoundCase cases[] = {
        {2, 2.675, 2'6800, 2'6800, 2'6700, "binary 2.67499.. is the decimal 2.675"},
        {2, 1.005, 1'0100, 1'0100, 1'0000, "binary 1.00499.."},
        {2, -2.675, -2'6800, -2'6700, -2'6800, "negative: away from zero / towards +inf / -inf"},
        {2, 2.675L, 2'6800, 2'6800, 2'6700, "the 80-bit 2.675 too"},
        {0, 2.5, 3'0000, 3'0000, 2'0000, "half"},
        {0, -2.5, -3'0000, -2'0000, -3'0000, "negative half"},
        {0, 0.5, 1'0000, 1'0000, 0, "half below one"},
        {0, 0.49999, 0, 1'0000, 0, "just below half"},
        {1, 0.25, 3000, 3000, 2000, "half at one place"},
        {1, noisyThird, 3000, 3000, 3000, "binary noise does not round up"},
        {2, 1.234, 1'2300, 1'2400, 1'2300, "up and down differ"},
        {2, -1.234, -1'2300, -1'2300, -1'2400, "negative up and down"},
        {2, 2.0, 2'0000, 2'0000, 2'0000, "exact"},
        {4, 1.23456, 1'2346, 1'2346, 1'2345, "four places"},
        {15, 1.23456, 1'2346, 1'2346, 1'2345, "more places than currency holds"},
        {255, 1234.5, 1230'0000, 1240'0000, 1230'0000, "byte 255 is -1: tens"},
        {254, 1250, 1300'0000, 1300'0000, 1200'0000, "byte 254 is -2: hundreds"},
        {0, 0, 0, 0, 0, "zero"},
        {2, 1e-300, 0, 100, 0, "tiny positive"},
        {2, -1e-300, 0, 0, -100, "tiny negative"},
        {2, 1e30, kMax, kMax, kMax, "saturates"},
        {2, -1e30, kMin, kMin, kMin, "saturates negative"},
        {2, 1e4000L, kMax, kMax, kMax, "beyond double range"},
        {1, 922337203685477.5, 922337203685477'5000, 922337203685477'5000, 922337203685477'5000,
         "a double's 16th digit is kept when it is not noise"},
        {0, 1.0000000000000002, 1'0000, 1'0000, 1'0000, "one unit of noise above 1"},
        {0, 0.9999999999999999, 1'0000, 1'0000, 1'0000, "one unit of noise below 1"},
    };
    for (const auto &c : cases) {
        // The precision is passed as a byte, so a negative number of places arrives as 255 or 254.
        // Read as -1, 255 rounds 1234.5 to tens: 1230 down and 1240 up.
        uint8_t p = uint8_t(c.precision);
        EXPECT_EQ(roundToCurrency(p, c.value, RoundingMode::HalfAwayFromZero), c.halfAway) << c.why;
        EXPECT_EQ(roundToCurrency(p, c.value, RoundingMode::Up), c.up) << c.why;
        EXPECT_EQ(roundToCurrency(p, c.value, RoundingMode::Down), c.down) << c.why;
    }
    // A value that is not a number gives 0, while infinity goes to the largest amount even when
    // rounding down.
    EXPECT_EQ(roundToCurrency(2, std::nanl(""), RoundingMode::HalfAwayFromZero), 0);
    EXPECT_EQ(roundToCurrency(2, HUGE_VALL, RoundingMode::Down), kMax);
}

TEST(RoundToCurrency, CurrencyAmountsSurviveTheTripThroughExtended)
{
    // The display formatting rounds currency values converted to extended.
    const KxCurrency amounts[] = {1,
                                  12345,
                                  -98765,
                                  1234567890123'4567,
                                  -1234567890123'4567,
                                  922337203685477'5807,
                                  -922337203685477'5807,
                                  100000000000000'0001};
    // Each amount must come back unchanged in all three modes. 1.2345 has no exact binary form, so
    // a plain round up could give 1.2346 and a plain round down 1.2344 from the same value.
    for (KxCurrency c : amounts) {
        // The cast comes before the division because dividing the integers would drop the four
        // decimals. The largest amounts have 19 digits, more than a double can hold, so the value
        // must stay in extended precision.
        long double v = static_cast<long double>(c) / 10000;
        EXPECT_EQ(roundToCurrency(4, v, RoundingMode::HalfAwayFromZero), c) << c;
        EXPECT_EQ(roundToCurrency(4, v, RoundingMode::Up), c) << c;
        EXPECT_EQ(roundToCurrency(4, v, RoundingMode::Down), c) << c;
    }
}

TEST(ParseAmount, PolishAndPlainForms)
{
    // When both separators appear, the last one is the decimal one: 1.234,56 and 1,234.56 are the
    // same amount. The fifth decimal is rounded away from zero, so -1,23455 becomes -1.2346. The
    // last two rows are the exact limits, and the negative one reaches one unit further.
    const std::pair<const char16_t *, KxCurrency> cases[] = {
        {u"1 234,56", 1234'5600},
        {u"1\u00a0234,56", 1234'5600}, // no-break space from number formatting
        {u"1234.56", 1234'5600},
        {u"1.234,56", 1234'5600},
        {u"1,234.56", 1234'5600},
        {u"1.234.567", 1234567'0000}, // a repeated separator groups thousands
        {u"1.234", 1'2340},           // a single one is the decimal separator
        {u"-12,5", -12'5000},
        {u"+7", 7'0000},
        {u" 0,05 ", 500},
        {u",5", 5000},
        {u"12,", 12'0000},
        {u"1 234,56 zł", 1234'5600},
        {u"-99,99 PLN", -99'9900},
        {u"1,23456", 1'2346}, // fifth decimal rounds
        {u"-1,23455", -1'2346},
        {u"", 0},
        {u"   ", 0},
        {u"922337203685477,5807", 922337203685477'5807},
        {u"-922337203685477,5808", std::numeric_limits<KxCurrency>::min()},
    };
    for (const auto &[text, expected] : cases) {
        std::optional<KxCurrency> got = parseAmount(text);
        // The value is read on the next line, so a text that was refused has to end the test here.
        ASSERT_TRUE(got.has_value()) << kxrb::utf16ToUtf8(text);
        EXPECT_EQ(*got, expected);
    }
}

TEST(ParseAmount, RejectsWhatIsNotAnAmount)
{
    // Thousands groups must have three digits, which rules out both 1 23,4 and 12 3456, and blanks
    // cannot be mixed with dots as group separators. A sign or a currency name without digits is
    // no amount. The amount ending in 5808 is one unit above the maximum: text that is too large
    // is refused, while roundToCurrency saturates.
    const char16_t *cases[] = {u"abc",
                               u"12a",
                               u"1 23,4",
                               u"12 3456",
                               u"1.234,5,6",
                               u"1,234.567,8",
                               u"-",
                               u"zł",
                               u"1e5",
                               u"--1",
                               u"1.23.4",
                               u"1 234.567,8",
                               u"12 - 3",
                               u"922337203685477,5808",
                               u"99999999999999999999"};
    for (const char16_t *text : cases)
        EXPECT_FALSE(parseAmount(text).has_value()) << kxrb::utf16ToUtf8(text);
}

} // namespace

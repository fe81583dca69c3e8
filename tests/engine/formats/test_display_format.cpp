// Display formats: decimal places of a format, rounding through the hook, pictures.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/formats/DisplayFormat.h"
#include "engine/registry/EngineHooks.h"
#include "rtl/datetime.h"
#include "rtl/formatsettings.h"
#include "rtl/numconv.h"

using namespace engine;

namespace
{

// Holds the number of places from each call of the rounding hook. The fixture empties it before
// each test, and the loop over number formats empties it again for each case.
std::vector<int> g_places;
// Scales, rounds halves away from zero and scales back: -3.14159 with 2 places becomes -314.159,
// then -314, then -3.14.
long double recordingRound(long double v, int places)
{
    g_places.push_back(places);
    return std::round(v * std::pow(10.0L, places)) / std::pow(10.0L, places);
}
long double hostMissing(long double, int)
{
    return 0;
}

class DisplayFormatTest : public ::testing::Test
{
  protected:
    // The expected texts rely on Polish settings: a decimal comma, a no-break space between
    // thousands and "zł" for currency. The hook is shared by the whole process, so TearDown must
    // put it back for the tests that follow.
    void SetUp() override
    {
        rtl::SetThreadLocalePolish();
        g_places.clear();
        engineHooks().roundForDisplay = &recordingRound;
    }
    void TearDown() override { resetEngineHooks(); }
};

TEST(DisplayFormatPlaces, FirstSectionCharactersAfterThePoint)
{
    // The count covers the characters between the point and the end of the first section, not just
    // digit places. "0.00 zł" gives 5 for two zeros, a space and two letters, and "0.0%" gives 2.
    // Sections after the semicolon are ignored, and a format without a point gives 0.
    struct Case {
        const char16_t *format;
        int places;
    } cases[] = {
        {u"", 0},
        {u"#,##0", 0},
        {u"0.00", 2},
        {u"0.00 zł", 5},
        {u"#,##0.00;-#,##0.0000", 2},
        {u"#,##0;(#,##0.000)", 0},
        {u"0.###", 3},
        {u"0.0%", 2},
    };
    for (auto &c : cases)
        EXPECT_EQ(DisplayFormatDecimalPlaces(c.format), c.places) << rtl::String(c.format).utf8();
}

TEST_F(DisplayFormatTest, NumbersRoundThroughTheHookThenFormat)
{
    const char16_t nbsp = u'\u00A0';
    // The places column is what the hook receives, not what is shown: "0.00 zł" asks for 5 places
    // but prints two. An empty format asks for 15 places for a double and 2 for a currency.
    // Currency units are ten-thousandths, so 12345678 is 1234.5678 and prints with 57 at the end.
    struct Case {
        const char16_t *format;
        rtl::Variant value;
        TppDataType type;
        int places;
        std::u16string expected;
    } cases[] = {
        {u"#,##0.00", rtl::Variant(1234.565), dtDouble, 2,
         u"1" + std::u16string(1, nbsp) + u"234,57"},
        {u"0.00 zł", rtl::Variant(2.5), dtDouble, 5, u"2,50 zł"},
        {u"0.00;(0.00)", rtl::Variant(-3.14159), dtDouble, 2, u"(3,14)"},
        {u"0;-0;'zero'", rtl::Variant(0), dtInteger, 0, u"zero"},
        {u"0.###", rtl::Variant(1.5), dtExtended, 3, u"1,5"},
        {u"0.0%", rtl::Variant(12.5), dtDouble, 2, u"12,5%"},
        {u"#,##0.00", rtl::Variant(rtl::Currency::fromUnits(12345678)), dtCurrency, 2,
         u"1" + std::u16string(1, nbsp) + u"234,57"},
        {u"", rtl::Variant(1.5), dtDouble, 15, u"1,5"},
        {u"", rtl::Variant(rtl::Currency::fromUnits(15000)), dtCurrency, 2, u"1,50 zł"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(rtl::String(c.format).utf8() + " " + rtl::VarToStr(c.value).utf8());
        g_places.clear();
        EXPECT_EQ(FormatNumber(c.format, c.value, c.type).view(), c.expected);
        // Exactly one rounding per number. A second call could round an already rounded value
        // again.
        ASSERT_EQ(g_places.size(), 1u);
        EXPECT_EQ(g_places[0], c.places);
    }
}

TEST_F(DisplayFormatTest, DollarFormatsShowACurrencyAmount)
{
    rtl::String s = FormatNumber(u"$0.00", rtl::Variant(12.345), dtDouble);
    ASSERT_EQ(g_places, std::vector<int>{2});
    // The amount is rounded by the hook to 12.35 first, then written in the currency form of the
    // current settings rather than with a literal dollar sign.
    EXPECT_EQ(s, rtl::FloatToStrF(12.35, rtl::ffCurrency, 15, 2));
}

TEST_F(DisplayFormatTest, WithoutAHostEveryNumberIsZero)
{
    engineHooks().roundForDisplay = &hostMissing;
    // 99.99 shows as zero because the formatter prints what the hook returns and does not fall
    // back to the original value.
    EXPECT_EQ(FormatNumber(u"0.00", rtl::Variant(99.99), dtDouble), u"0,00");
}

TEST_F(DisplayFormatTest, DatesAndOtherValues)
{
    double dt = rtl::EncodeDateTime(2024, 3, 5, 14, 30, 0, 0);
    EXPECT_EQ(FormatDate(u"yyyy-mm-dd", dt, dtDate), u"2024-03-05");
    EXPECT_EQ(FormatDate(u"dd.mm.yyyy hh:nn", dt, dtDateTime), u"05.03.2024 14:30");
    // The array of month names starts at zero, so index 2 is March.
    EXPECT_EQ(FormatDate(u"mmmm yyyy", dt, dtDate),
              rtl::FormatSettings().LongMonthNames[2] + u" 2024");
    EXPECT_EQ(FormatDate(u"", rtl::EncodeDate(2024, 3, 5), dtDate), u"2024-03-05");
    EXPECT_EQ(FormatValue(u"yyyy", rtl::Variant::fromDate(dt), dtDateTime), u"2024");
    // Null gives an empty text, and a value that is not a number passes through unchanged even for
    // a numeric type. None of the values in this test may reach the rounding hook, as the last
    // check confirms.
    EXPECT_EQ(FormatValue(u"0.00", rtl::Variant::Null(), dtDouble), u"");
    EXPECT_EQ(FormatValue(u"0.00", rtl::Variant(u"abc"), dtDouble), u"abc");
    EXPECT_EQ(FormatValue(u"0.00", rtl::Variant(u"tekst"), dtString), u"tekst");
    EXPECT_TRUE(g_places.empty());
}

// Values no conversion of their type holds: a date far outside the calendar shows as the day
// outside it, a currency or number that is not finite or too large as its own text; no
// undefined conversion on the way (the sanitizer build runs this).
TEST_F(DisplayFormatTest, ValuesOutsideTheirTypePrintAsADefinedText)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    // The declared type chooses the fallback along with the value: 1e300 prints as zeros for a
    // date but as "1E300" for a currency or a large integer. Where a number falls back to its own
    // text, the picture and the dollar form are both ignored.
    struct Case {
        const char16_t *format;
        rtl::Variant value;
        TppDataType type;
        std::u16string expected;
    } cases[] = {
        {u"yyyy-mm-dd", rtl::Variant(1e300), dtDate, u"0000-00-00"},
        {u"yyyy-mm-dd", rtl::Variant::fromDate(1e300), dtDate, u"0000-00-00"},
        {u"yyyy-mm-dd", rtl::Variant::fromDate(nan), dtDateTime, u"0000-00-00"},
        {u"", rtl::Variant::fromDate(-inf), dtDate, u"0000-00-00"},
        {u"#,##0.00", rtl::Variant(nan), dtCurrency, u"NAN"},
        {u"", rtl::Variant(inf), dtCurrency, u"INF"},
        {u"#,##0.00", rtl::Variant(1e300), dtCurrency, u"1E300"},
        {u"$0.00", rtl::Variant(nan), dtDouble, u"NAN"},
        {u"0.00", rtl::Variant(-inf), dtDouble, u"-INF"},
        {u"", rtl::Variant(nan), dtInteger, u"NAN"},
        {u"0", rtl::Variant(1e300), dtLargeInt, u"1E300"},
    };
    for (auto &c : cases)
        EXPECT_EQ(FormatValue(c.format, c.value, c.type).view(), c.expected)
            << rtl::String(c.format).utf8() << " " << rtl::VarToStr(c.value).utf8();
}

} // namespace

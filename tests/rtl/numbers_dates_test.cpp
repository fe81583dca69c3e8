/*
 * Number and date texts with the Polish settings: FormatFloat pictures, FloatToStr, currency,
 * Format, number parsing and its errors, date arithmetic, FormatDateTime and date parsing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/formatsettings.h"
#include "rtl/numconv.h"

using namespace rtl;

namespace
{

class PolishFormats : public ::testing::Test
{
  protected:
    void SetUp() override { SetThreadLocalePolish(); }
    void TearDown() override { SetThreadLocalePolish(); }
};

std::string errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EConvertError &e) {
        return e.what();
    }
    return "(no error)";
}

const char *const NBSP = "\u00A0";

std::string nb(std::string s)
{
    // '_' in the expectations below stands for the no-break thousands separator.
    std::string out;
    for (char c : s)
        out += c == '_' ? std::string(NBSP) : std::string(1, c);
    return out;
}

} // namespace

TEST_F(PolishFormats, FormatFloatPictures)
{
    struct Case {
        const char16_t *picture;
        double value;
        const char *expected;
    } cases[] = {
        {u"#,##0.00", 1234567.891, "1_234_567,89"},
        {u"#,##0.00", -1234.5, "-1_234,50"},
        {u"#,##0.00", 0, "0,00"},
        {u"#,##0", 999.6, "1_000"},
        {u"0.00", 1.005, "1,01"},
        {u"0.00", 0.125, "0,13"},
        {u"0", 2.5, "3"},
        {u"0", -0.4, "0"},
        {u"0.##", 1.5, "1,5"},
        {u"0.##", 2, "2"},
        {u"#.##", 0, ""},
        {u"000", 7, "007"},
        {u"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {u"#,##0.00;(#,##0.00);zero", 0.001, "zero"},
        {u"#,##0.00;;zero", -3, "-3,00"},
        {u"\"Kwota: \"0.00' zł'", 5, "Kwota: 5,00 zł"},
        {u"0.00E+00", 12345, "1,23E+04"},
        {u"0.0E-0", 0.00012, "1,2E-4"},
        {u"", 1.5, "1,5"},
        {u"#,##0.00", 123456789012345.0, "123_456_789_012_345,00"},
        {u"#,##0.00", -0.001, "0,00"},
        {u"0,000.0#", 1234.5, "1_234,5"},
        {u".00", 0.5, ",50"},
        {u"#,##", 1234, "1_234"},
        {u",", 5, ""},
        // Plain pictures: zeros up to the placeholders, digits past the decimal's own, places
        // trimmed down to the picture's zeros, a value that rounds up a digit.
        {u"0,000.00", 5, "0_005,00"},
        {u"#,##0", 1e6, "1_000_000"},
        {u"#,##0.##", 0.05, "0,05"},
        {u"#,##0.0#", 1000, "1_000,0"},
        {u"#.##", 0.5, ",5"},
        {u"#,##0.00", 999999.999, "1_000_000,00"},
        {u"#,##0.00", -0.5, "-0,50"},
    };
    // Twice through, and pictures alternating: an analysis kept from an earlier value (or
    // another picture) must not change the text.
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases)
            EXPECT_EQ(FormatFloat(c.picture, c.value).utf8(), nb(c.expected))
                << String(c.picture).utf8() << " " << c.value << " round " << round;
}

TEST_F(PolishFormats, FloatToStrGeneralFormat)
{
    struct Case {
        double value;
        const char *expected;
    } cases[] = {
        {0, "0"},
        {0.1, "0,1"},
        {-2.5, "-2,5"},
        {1.0 / 3, "0,333333333333333"},
        {0.0001, "0,0001"},
        {1.5e-5, "1,5E-5"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1,23456789012346E15"},
        {1e20, "1E20"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FloatToStr(c.value).utf8(), c.expected) << c.value;
    EXPECT_EQ(FloatToStr(std::nan("")).utf8(), "NAN");
    EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 2).utf8(), nb("1_234,57"));
    EXPECT_EQ(FloatToStrF(-1234.5678, ffCurrency, 15, 2).utf8(), nb("-1_234,57 zł"));
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2).utf8(), "1,235E+03");
    EXPECT_EQ(FloatToStr(1.5, TFormatSettings::Invariant()).utf8(), "1.5");
}

TEST_F(PolishFormats, CurrencyIsFormattedExactly)
{
    EXPECT_EQ(CurrToStr(Currency::fromUnits(15000)).utf8(), "1,5");
    EXPECT_EQ(CurrToStr(Currency::fromUnits(-1)).utf8(), "-0,0001");
    EXPECT_EQ(CurrToStr(Currency::fromUnits(INT64_MAX)).utf8(), "922337203685477,5807");
    EXPECT_EQ(CurrToStrF(Currency::fromUnits(12345678), ffCurrency, 2).utf8(), nb("1_234,57 zł"));
    EXPECT_EQ(FormatCurr(u"#,##0.00", Currency::fromUnits(99999999999995)).utf8(),
              nb("10_000_000_000,00"));
    EXPECT_EQ(StrToCurr(u"0,00005"), Currency::fromUnits(0)) << "half to even";
    EXPECT_EQ(StrToCurr(u"0,00015"), Currency::fromUnits(2)) << "half to even";
    EXPECT_EQ(StrToCurr(u"-12,34567"), Currency::fromUnits(-123457));
    EXPECT_EQ(StrToCurr(u"1E3"), Currency::fromUnits(10000000));
}

TEST_F(PolishFormats, FormatDirectives)
{
    EXPECT_EQ(Format(u"%d-%s", {5, u"x"}).utf8(), "5-x");
    EXPECT_EQ(Format(u"[%5d|%-4s|%.3d|%x]", {5, u"ab", 7, 255}).utf8(), "[    5|ab  |007|FF]");
    EXPECT_EQ(Format(u"%1:s %0:s", {u"a", u"b"}).utf8(), "b a");
    EXPECT_EQ(Format(u"%.2f %n %m %%", {1.005, 1234567.5, 1234.5}).utf8(),
              nb("1,01 1_234_567,50 1_234,50 zł %"));
    EXPECT_EQ(Format(u"%*d", {4, 1}).utf8(), "   1");
    EXPECT_EQ(errorOf([] { Format(u"%d", {u"x"}); }),
              "Format '%d' invalid or incompatible with argument");
    EXPECT_EQ(errorOf([] { Format(u"%s %s", {u"x"}); }),
              "Format '%s %s' invalid or incompatible with argument");
}

TEST_F(PolishFormats, ParsingNumbers)
{
    struct IntCase {
        const char16_t *text;
        bool ok;
        int32_t value;
    } ints[] = {
        {u"123", true, 123},       {u"  42", true, 42},
        {u"-7", true, -7},         {u"+7", true, 7},
        {u"$FF", true, 255},       {u"0x10", true, 16},
        {u"12a", false, 0},        {u"", false, 0},
        {u"42 ", false, 0},        {u"2147483647", true, 2147483647},
        {u"2147483648", false, 0}, {u"-2147483648", true, INT32_MIN},
        {u"1,5", false, 0},
    };
    for (const IntCase &c : ints) {
        int32_t v = -1;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << String(c.text).utf8();
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    EXPECT_EQ(errorOf([] { StrToInt(u"12a"); }), "'12a' is not a valid integer value");

    struct FloatCase {
        const char16_t *text;
        bool ok;
        double value;
    } floats[] = {
        {u"1,5", true, 1.5},    {u" 2,5E3 ", true, 2500}, {u"-,5", true, -0.5}, {u"1.5", false, 0},
        {u"1 000,5", false, 0}, {u"", false, 0},          {u"1e", false, 0},    {u"5,", true, 5},
    };
    for (const FloatCase &c : floats) {
        double v = -1;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok) << String(c.text).utf8();
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
    EXPECT_EQ(errorOf([] { StrToFloat(u"abc"); }), "'abc' is not a valid floating point value");
    EXPECT_EQ(errorOf([] { StrToBool(u"tak"); }), "'tak' is not a valid boolean value");
    EXPECT_TRUE(StrToBool(u"TRUE"));
    EXPECT_TRUE(StrToBool(u"2"));
    EXPECT_FALSE(StrToBool(u"0"));
}

TEST(DateArithmetic, EncodeDecodeAndCalendar)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2024, 3, 5), 45356);
    int y, m, d, h, n, s, ms;
    DecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), y, m, d, h, n, s, ms);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}),
              (std::vector<int>{2024, 2, 29, 23, 59, 59, 999}));
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms); // before the epoch: the fraction is still the time
    EXPECT_EQ((std::vector<int>{y, m, d, h}), (std::vector<int>{1899, 12, 29, 6}));
    DecodeDate(EncodeDate(2024, 3, 5) + 0.99999999999, y, m, d);
    EXPECT_EQ(d, 6) << "rounded to the millisecond first";
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3) << "Tuesday; Sunday is 1";
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 15), -13), EncodeDate(2022, 12, 15));
    EXPECT_EQ(StartOfTheMonth(EncodeDateTime(2024, 3, 5, 10, 0, 0, 0)), EncodeDate(2024, 3, 1));
    EXPECT_EQ(EndOfTheMonth(EncodeDate(2023, 2, 10)), EncodeDateTime(2023, 2, 28, 23, 59, 59, 999));
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

TEST_F(PolishFormats, FormatDateTimePictures)
{
    const TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    struct Case {
        const char16_t *picture;
        const char *expected;
    } cases[] = {
        {u"yyyy-mm-dd hh:nn:ss", "2024-03-05 14:07:09"},
        {u"d.m.yy", "5.3.24"},
        {u"dddd, d mmmm yyyy", "wtorek, 5 marzec 2024"},
        {u"ddd mmm", "wt. mar"},
        {u"hh:mm", "14:07"},
        {u"h:nn am/pm", "2:07 pm"},
        {u"h:nn AM/PM", "2:07 PM"},
        {u"hh a/p", "02 p"},
        {u"hh:nn:ss.zzz", "14:07:09.045"},
        {u"'Data:' yyyy \"r.\"", "Data: 2024 r."},
        {u"yyyy/mm/dd", "2024-03-05"},
        {u"ddddd", "2024-03-05"},
        {u"dddddd", "5 marzec 2024"},
        {u"c", "2024-03-05 14:07:09"},
        {u"t", "14:07"},
        {u"tt", "14:07:09"},
        {u"YYYY-MM-DD", "2024-03-05"},
        {u"mmmm", "marzec"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(c.picture, dt).utf8(), c.expected) << String(c.picture).utf8();
    EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2024, 3, 5)).utf8(), "2024-03-05");
    EXPECT_EQ(FormatDateTime(u"h:nn am/pm", EncodeTime(0, 5, 0, 0)).utf8(), "12:05 am");
    EXPECT_EQ(FormatDateTime(u"mmm", EncodeDate(2024, 10, 1)).utf8(), "paź");
    EXPECT_EQ(DateToStr(EncodeDate(1899, 12, 30)).utf8(), "1899-12-30");
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 12, 31, 0, 0, 1, 0)).utf8(),
              "2024-12-31 00:00:01");
}

// Pictures are analysed once and the analyses of the last few kept: the table runs twice, and
// it holds more pictures than are kept, so the second round finds some analyses again and
// replaces others. The same picture under other settings must follow those settings, and
// pictures that name others (c, ddddd, tt) or themselves must keep their texts.
TEST_F(PolishFormats, FormatDateTimeKeptPicturesFollowTheirSettings)
{
    TFormatSettings polish = TFormatSettings::Polish();
    TFormatSettings dotted = TFormatSettings::Polish();
    dotted.ShortDateFormat = u"dd.mm.yyyy";
    dotted.DateSeparator = u'.';
    dotted.TimeSeparator = u'.';
    dotted.LongTimeFormat = u"hh:nn";
    TFormatSettings selfNaming = TFormatSettings::Polish();
    selfNaming.ShortDateFormat = u"c";
    selfNaming.LongDateFormat = u"dddddd";
    selfNaming.LongTimeFormat = u"'<'tt'>'";
    const TFormatSettings *settings[] = {&polish, &dotted, &selfNaming};
    const TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    struct Case {
        const char16_t *picture;
        int settings;
        TDateTime value;
        const char *expected;
    } cases[] = {
        {u"yyyy-mm-dd", 0, dt, "2024-03-05"},
        {u"h x mm", 0, dt, "14 x 03"}, // a letter between: m is the month again
        {u"hh'x'mm", 0, dt, "14x07"},  // a quoted text is no letter: minutes
        {u"hh:nn:mm", 0, dt, "14:07:03"},
        {u"'unterminated", 0, dt, "unterminated"},
        {u"h am/pm h", 0, dt, "2 pm 14"}, // the marker counts up to the next hour only
        {u"h h am/pm", 0, dt, "14 2 pm"},
        {u"hh ampm", 0, dt, "02 PM"},
        {u"ax a", 0, dt, "ax a"},
        {u"AMPM aM/Pm A/p", 0, EncodeTime(9, 0, 0, 0), "AM aM A"},
        {u"y yyy mmmmm", 0, dt, "24 2024 marzec"},
        {u"z zz zzz", 0, EncodeTime(1, 2, 3, 5), "5 5 005"},
        {u"dd/mm/yyyy", 0, dt, "05-03-2024"},
        {u"dd/mm/yyyy", 1, dt, "05.03.2024"},
        {u"c", 1, dt, "05.03.2024 14.07"},
        {u"c", 1, EncodeDate(2024, 3, 5), "05.03.2024"},
        {u"c", 0, dt, "2024-03-05 14:07:09"},
        {u"hh:nn", 1, dt, "14.07"},
        {u"ddddd", 2, dt, "  <>"}, // names nest three deep, then stop
        {u"c", 2, dt, "  <> <<>>"},
        {u"dddddd", 2, dt, ""},
        {u"tt", 2, dt, "<<>>"},
        {u"hh\"h\"nn", 0, dt, "14h07"},
        {u"yyyy-mm-dd hh:nn", 0, -1.25, "1899-12-29 06:00"},
        {u"", 0, dt, "2024-03-05 14:07:09"},
        {u"ddd dddd", 0, EncodeDate(2024, 3, 3), "niedz. niedziela"},
        {u"Hh:Mm", 0, dt, "14:07"},
        {u"dd.mm.yyyy hh:nn", 0, dt, "05.03.2024 14:07"},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case &c : cases)
            EXPECT_EQ(FormatDateTime(c.picture, c.value, *settings[c.settings]).utf8(), c.expected)
                << String(c.picture).utf8() << " settings " << c.settings << " round " << round;
}

// Before the year 1 a value has no month or weekday: its names print as nothing (they were
// read from outside the name tables).
TEST_F(PolishFormats, FormatDateTimeOutsideTheCalendarHasNoNames)
{
    const TDateTime early = -700000;
    EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd[mmm|mmmm|ddd|dddd]", early).utf8(), "0000-00-00[|||]");
}

TEST_F(PolishFormats, ParsingDates)
{
    struct Case {
        const char16_t *text;
        bool ok;
        TDateTime value;
    } cases[] = {
        {u"2024-03-05", true, EncodeDate(2024, 3, 5)},
        {u" 2024-3-5 ", true, EncodeDate(2024, 3, 5)},
        {u"24-03-05", true, EncodeDate(2024, 3, 5)},
        {u"2024-02-30", false, 0},
        {u"05.03.2024", false, 0},
        {u"", false, 0},
    };
    for (const Case &c : cases) {
        TDateTime v = -1;
        EXPECT_EQ(TryStrToDate(c.text, v), c.ok) << String(c.text).utf8();
        if (c.ok) {
            EXPECT_EQ(v, c.value) << String(c.text).utf8();
        }
    }
    EXPECT_EQ(StrToDate(u"3-5"), EncodeDate(YearOf(Date()), 3, 5)) << "two numbers: month-day";
    EXPECT_EQ(StrToDateTime(u"2024-03-05 14:07"), EncodeDateTime(2024, 3, 5, 14, 7, 0, 0));
    EXPECT_EQ(StrToDateTime(u"2024-03-05 14:07:09,045"), EncodeDateTime(2024, 3, 5, 14, 7, 9, 45));
    EXPECT_EQ(StrToDateTime(u"14:07"), EncodeTime(14, 7, 0, 0)) << "a time alone";
    EXPECT_EQ(StrToTime(u"2:05 PM"), EncodeTime(14, 5, 0, 0));
    EXPECT_EQ(StrToTime(u"12:00 am"), 0);
    EXPECT_EQ(errorOf([] { StrToDate(u"05.03.2024"); }), "'05.03.2024' is not a valid date");
    EXPECT_EQ(errorOf([] { StrToDateTime(u"2024-03-05 25:00"); }),
              "'2024-03-05 25:00' is not a valid date and time");
    EXPECT_EQ(errorOf([] { StrToTime(u"13:00 PM"); }), "'13:00 PM' is not a valid time");

    TFormatSettings dmy = TFormatSettings::Polish();
    dmy.ShortDateFormat = u"dd.mm.yyyy";
    dmy.DateSeparator = u'.';
    EXPECT_EQ(StrToDate(u"05.03.2024", dmy), EncodeDate(2024, 3, 5));
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5), dmy).utf8(), "05.03.2024");
}

TEST_F(PolishFormats, ThreadLocaleReinstallsPolishSettings)
{
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ShortDateFormat = u"mm/dd/yyyy";
    SetThreadLocalePolish();
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
    EXPECT_EQ(FormatSettings().DateSeparator, u'-');
    EXPECT_EQ(FormatSettings().ShortDateFormat.utf8(), "yyyy-mm-dd");
    EXPECT_EQ(FormatSettings().LongTimeFormat.utf8(), "hh:nn:ss");
    EXPECT_EQ(FormatSettings().LongDayNames[1].utf8(), "poniedziałek");
    EXPECT_EQ(FormatSettings().ShortMonthNames[11].utf8(), "gru");
}

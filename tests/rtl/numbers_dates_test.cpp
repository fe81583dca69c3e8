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
    // The settings belong to the thread and outlive a test, so a test that changes them must not
    // pass the change on.
    void TearDown() override { SetThreadLocalePolish(); }
};

// Returns the message and lets any other exception type through, so an error of the wrong class
// fails the test instead of being compared as text.
std::string errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EConvertError &e) {
        return e.what();
    }
    return "(no error)";
}

// Two bytes in UTF-8, hence a string and not a char.
const char *const NBSP = "\u00A0";

std::string nb(std::string s)
{
    // '_' in the expectations below stands for the no-break thousands separator.
    std::string out;
    // Going byte by byte is fine for UTF-8: the bytes of a letter such as "ł" are all above the
    // ASCII range and cannot be taken for '_'.
    for (char c : s)
        out += c == '_' ? std::string(NBSP) : std::string(1, c);
    return out;
}

} // namespace

// Rounding works on the decimal digits, halves away from zero. 1.005 is stored slightly below that
// value, yet it shows "1,01", and 2.5 with "0" gives "3". A value that rounds to zero loses its
// minus: -0.4 gives "0".
TEST_F(PolishFormats, FormatFloatPictures)
{
    struct Case {
        // In a picture '.' marks the decimal place and ',' asks for grouping; the characters shown
        // come from the settings. Sections split by ';' serve positive, negative and zero values.
        // With three of them 0.001 rounds to zero and takes the third; an empty second section
        // falls back to the first with a minus, so -3 gives "-3,00".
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
    // Fifteen significant digits are shown. 123456789012345 fits and is written out; one digit
    // more is rounded to 1,23456789012346E15. Small values change to an exponent between 0.0001
    // and 0.000015.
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
    // Here 15 is the precision and 2 the number of decimals. In the exponent form below, precision
    // 4 gives four digits, 1,235, and the 2 is the least number of exponent digits.
    EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 2).utf8(), nb("1_234,57"));
    EXPECT_EQ(FloatToStrF(-1234.5678, ffCurrency, 15, 2).utf8(), nb("-1_234,57 zł"));
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2).utf8(), "1,235E+03");
    // Settings passed in take the place of the thread's, which stay Polish.
    EXPECT_EQ(FloatToStr(1.5, TFormatSettings::Invariant()).utf8(), "1.5");
}

TEST_F(PolishFormats, CurrencyIsFormattedExactly)
{
    // A unit is a ten-thousandth: 15000 units are 1,5.
    EXPECT_EQ(CurrToStr(Currency::fromUnits(15000)).utf8(), "1,5");
    EXPECT_EQ(CurrToStr(Currency::fromUnits(-1)).utf8(), "-0,0001");
    // Nineteen digits are more than a double can hold, so the text must be made from the integer
    // itself.
    EXPECT_EQ(CurrToStr(Currency::fromUnits(INT64_MAX)).utf8(), "922337203685477,5807");
    EXPECT_EQ(CurrToStrF(Currency::fromUnits(12345678), ffCurrency, 2).utf8(), nb("1_234,57 zł"));
    // The units stand for 9 999 999 999,9995. Rounding to two places carries through all the
    // digits and adds one, which needs a new group as well.
    EXPECT_EQ(FormatCurr(u"#,##0.00", Currency::fromUnits(99999999999995)).utf8(),
              nb("10_000_000_000,00"));
    // 0,00005 is half a unit and goes to the even 0; 0,00015 is one and a half and goes to the
    // even 2. FormatFloat rounds halves the other way, up in size.
    EXPECT_EQ(StrToCurr(u"0,00005"), Currency::fromUnits(0)) << "half to even";
    EXPECT_EQ(StrToCurr(u"0,00015"), Currency::fromUnits(2)) << "half to even";
    EXPECT_EQ(StrToCurr(u"-12,34567"), Currency::fromUnits(-123457));
    EXPECT_EQ(StrToCurr(u"1E3"), Currency::fromUnits(10000000));
}

TEST_F(PolishFormats, FormatDirectives)
{
    EXPECT_EQ(Format(u"%d-%s", {5, u"x"}).utf8(), "5-x");
    // A width pads on the left, with '-' on the right; a precision pads an integer with zeros;
    // hexadecimal digits are upper case without a prefix.
    EXPECT_EQ(Format(u"[%5d|%-4s|%.3d|%x]", {5, u"ab", 7, 255}).utf8(), "[    5|ab  |007|FF]");
    // The number before ':' picks the argument, counted from 0.
    EXPECT_EQ(Format(u"%1:s %0:s", {u"a", u"b"}).utf8(), "b a");
    EXPECT_EQ(Format(u"%.2f %n %m %%", {1.005, 1234567.5, 1234.5}).utf8(),
              nb("1,01 1_234_567,50 1_234,50 zł %"));
    // '*' takes the width from the arguments: 4 is used up as the width and 1 is the value shown.
    EXPECT_EQ(Format(u"%*d", {4, 1}).utf8(), "   1");
    EXPECT_EQ(errorOf([] { Format(u"%d", {u"x"}); }),
              "Format '%d' invalid or incompatible with argument");
    // An argument that is missing gives the same error as one of the wrong type, and the whole
    // format text is quoted, not just the directive.
    EXPECT_EQ(errorOf([] { Format(u"%s %s", {u"x"}); }),
              "Format '%s %s' invalid or incompatible with argument");
}

TEST_F(PolishFormats, ParsingNumbers)
{
    // Blanks are allowed before an integer but not after it, and '$' or "0x" introduces
    // hexadecimal. The limits are lopsided: -2147483648 fits in 32 bits, 2147483648 does not.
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
        // The value is compared only after success; what a failed call leaves in v is not laid
        // down here.
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    EXPECT_EQ(errorOf([] { StrToInt(u"12a"); }), "'12a' is not a valid integer value");

    // Unlike integers, these may have blanks on both sides. The comma is the only decimal mark, so
    // "1.5" fails, and so does a thousands space. Digits may be missing on one side of the comma,
    // but not after an 'e'.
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
    // Any number other than 0 should count as true, hence a 2 and not a 1. The words are the
    // English ones, so "tak" is refused.
    EXPECT_TRUE(StrToBool(u"2"));
    EXPECT_FALSE(StrToBool(u"0"));
}

TEST(DateArithmetic, EncodeDecodeAndCalendar)
{
    // A date is a count of days from 1899-12-30, so that day is 0 and 1900-01-01 is 2.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2024, 3, 5), 45356);
    int y, m, d, h, n, s, ms;
    DecodeDateTime(EncodeDateTime(2024, 2, 29, 23, 59, 59, 999), y, m, d, h, n, s, ms);
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}),
              (std::vector<int>{2024, 2, 29, 23, 59, 59, 999}));
    // Day and time are read separately: -1 is 1899-12-29, and the .25 counts forward within that
    // day, giving 6 o'clock. Plain arithmetic would land on the day before at 18:00.
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms); // before the epoch: the fraction is still the time
    EXPECT_EQ((std::vector<int>{y, m, d, h}), (std::vector<int>{1899, 12, 29, 6}));
    // This is less than a microsecond short of midnight. If the day were cut off before rounding,
    // the date would be the 5th with a time that rounds to 24:00.
    DecodeDate(EncodeDate(2024, 3, 5) + 0.99999999999, y, m, d);
    EXPECT_EQ(d, 6) << "rounded to the millisecond first";
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 5)), 3) << "Tuesday; Sunday is 1";
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);
    // There is no 31 February, so the day is cut to the last one of the target month, here the
    // 29th of a leap year.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 15), -13), EncodeDate(2022, 12, 15));
    EXPECT_EQ(StartOfTheMonth(EncodeDateTime(2024, 3, 5, 10, 0, 0, 0)), EncodeDate(2024, 3, 1));
    // The last millisecond of the month, the smallest step of a date value, so a range up to it
    // includes the whole last day.
    EXPECT_EQ(EndOfTheMonth(EncodeDate(2023, 2, 10)), EncodeDateTime(2023, 2, 28, 23, 59, 59, 999));
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
}

TEST_F(PolishFormats, FormatDateTimePictures)
{
    // Month 3, minute 7 and day 5 differ, so the text shows which meaning an 'm' was given.
    const TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    struct Case {
        // An 'm' counts as minutes right after an hour and as the month elsewhere, while 'n' is
        // always minutes. '/' and ':' print the separators of the settings, which is why
        // yyyy/mm/dd shows dashes.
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
    // "c" leaves the time out when it is exactly midnight; one second later, as in the last check,
    // it is shown.
    EXPECT_EQ(FormatDateTime(u"c", EncodeDate(2024, 3, 5)).utf8(), "2024-03-05");
    // Hour 0 is 12 on a twelve-hour clock, and a plain remainder of 12 would show "0:05".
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
    // "ddddd" and "c" take their date from this picture, so the same picture gives another text
    // under these settings. An analysis kept under the picture alone would return the Polish one.
    dotted.ShortDateFormat = u"dd.mm.yyyy";
    dotted.DateSeparator = u'.';
    dotted.TimeSeparator = u'.';
    // No seconds here, so "c" ends in "14.07".
    dotted.LongTimeFormat = u"hh:nn";
    // Each picture here names itself, which would never end without a limit. For "tt" the first
    // level prints '<', the second '<' and '>', and the third nothing, then the outer '>' closes:
    // "<<>>".
    TFormatSettings selfNaming = TFormatSettings::Polish();
    selfNaming.ShortDateFormat = u"c";
    selfNaming.LongDateFormat = u"dddddd";
    selfNaming.LongTimeFormat = u"'<'tt'>'";
    // The table's settings column is an index into this array: 0 Polish, 1 dotted, 2 self-naming.
    const TFormatSettings *settings[] = {&polish, &dotted, &selfNaming};
    const TDateTime dt = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
    struct Case {
        const char16_t *picture;
        int settings;
        // Given for each row, because some need another moment: a morning hour for the AM forms,
        // milliseconds of 5 to show that only "zzz" pads, midnight to make "c" drop the time.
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
    // 0001-01-01 is day -693593, so this value lies before it. Numbers then print as zeros, while
    // names, which would need an index into a table, print as nothing.
    const TDateTime early = -700000;
    EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd[mmm|mmmm|ddd|dddd]", early).utf8(), "0000-00-00[|||]");
}

TEST_F(PolishFormats, ParsingDates)
{
    struct Case {
        // Order and separator come from the settings, so a dotted date fails under the Polish
        // ones. Single digits and blanks around the text are accepted, and a two-digit year 24 is
        // read as 2024.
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
    // The missing year is the current one, so the expected value has to be worked out at run time.
    EXPECT_EQ(StrToDate(u"3-5"), EncodeDate(YearOf(Date()), 3, 5)) << "two numbers: month-day";
    EXPECT_EQ(StrToDateTime(u"2024-03-05 14:07"), EncodeDateTime(2024, 3, 5, 14, 7, 0, 0));
    // Milliseconds follow the decimal separator, a comma here.
    EXPECT_EQ(StrToDateTime(u"2024-03-05 14:07:09,045"), EncodeDateTime(2024, 3, 5, 14, 7, 9, 45));
    // The result is a bare fraction, a time on day 0, and not today at 14:07.
    EXPECT_EQ(StrToDateTime(u"14:07"), EncodeTime(14, 7, 0, 0)) << "a time alone";
    EXPECT_EQ(StrToTime(u"2:05 PM"), EncodeTime(14, 5, 0, 0));
    EXPECT_EQ(StrToTime(u"12:00 am"), 0);
    EXPECT_EQ(errorOf([] { StrToDate(u"05.03.2024"); }), "'05.03.2024' is not a valid date");
    EXPECT_EQ(errorOf([] { StrToDateTime(u"2024-03-05 25:00"); }),
              "'2024-03-05 25:00' is not a valid date and time");
    // With a PM marker the hour must be one of a twelve-hour clock, though 13:00 alone would be a
    // valid time.
    EXPECT_EQ(errorOf([] { StrToTime(u"13:00 PM"); }), "'13:00 PM' is not a valid time");

    TFormatSettings dmy = TFormatSettings::Polish();
    // The picture decides that the day comes first, the separator below how the parts are split;
    // both have to change for this text to be read.
    dmy.ShortDateFormat = u"dd.mm.yyyy";
    dmy.DateSeparator = u'.';
    EXPECT_EQ(StrToDate(u"05.03.2024", dmy), EncodeDate(2024, 3, 5));
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5), dmy).utf8(), "05.03.2024");
}

TEST_F(PolishFormats, ThreadLocaleReinstallsPolishSettings)
{
    // FormatSettings() gives access to the thread's live settings, so these assignments change
    // what later calls of this thread see until they are reinstalled.
    FormatSettings().DecimalSeparator = u'.';
    FormatSettings().ShortDateFormat = u"mm/dd/yyyy";
    SetThreadLocalePolish();
    EXPECT_EQ(FormatSettings().DecimalSeparator, u',');
    EXPECT_EQ(FormatSettings().DateSeparator, u'-');
    EXPECT_EQ(FormatSettings().ShortDateFormat.utf8(), "yyyy-mm-dd");
    EXPECT_EQ(FormatSettings().LongTimeFormat.utf8(), "hh:nn:ss");
    // Day names start at 0 with Sunday, so an index is DayOfWeek - 1 and Monday is 1. Month names
    // start at 0 too, which makes 11 December.
    EXPECT_EQ(FormatSettings().LongDayNames[1].utf8(), "poniedziałek");
    EXPECT_EQ(FormatSettings().ShortMonthNames[11].utf8(), "gru");
}

// Pictures of every shape with values of every size: placeholders after an exponent (they once
// read digits past the integer part), a second exponent, an exponent at the very end, long
// runs of placeholders, sections. What shows is the number's own text, nothing from elsewhere.
TEST_F(PolishFormats, PicturesOfAnyShapeStayInsideTheirDigits)
{
    // For 1234.5 the first picture shows one digit and the exponent, "1e+3"; the zeros further on
    // have no digits left and print nothing. "E-" shows a sign only for negative exponents. Seven
    // zeros after "E+" still pad to just four digits: "E-0300".
    struct Case {
        const char16_t *picture;
        double value;
        const char *expected;
    } cases[] = {
        {u"0e+0#000000000000000", 1234.5, "1e+3"},
        {u"0e+0#000000000000000", -0.00042, "-4e-4"},
        {u"0.00E+00 'zł'#.#", 12345, "1,23E+04 zł"},
        {u"0E+0E+0", 5, "5E+0E+"}, // a second exponent is text; its zero no placeholder
        {u"0E+", 50, "5E+1"},
        {u"#E-0;(#E-0)", -0.5, "(5E-1)"},
        {u"0.0E+0000000", 1e-300, "1,0E-0300"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatFloat(c.picture, c.value).utf8(), nb(c.expected))
            << String(c.picture).utf8() << " " << c.value;
    }
    // Shapes without a fixed expectation: every character shown is a digit, a sign, a
    // separator or a character of the picture.
    const std::u16string longRun(2000, u'0');
    // The long runs of 2000 zeros ask for far more digits than a number has: before the decimal
    // mark, after it, on both sides of an exponent and in a section of its own.
    const std::u16string pictures[] = {
        u"0e+0#000000000000000",
        u"#,##0.00e-00#,#.#0",
        longRun,
        u"0." + longRun,
        longRun + u"E+0" + longRun,
        u"0E+0;" + longRun + u";0.0E-0",
        u"'E+'0\"e-\"#E+",
        u"#.#.#,#E+0.0",
    };
    // Covers zero, both signs, numbers of many digits and the smallest double above zero,
    // 4.9e-324.
    const double values[] = {0, 1, -1, 0.5, 123456789.125, -1e17, 9.99e17, 1e-300, 4.9e-324};
    for (const std::u16string &picture : pictures)
        for (double v : values) {
            const String shown = FormatFloat(picture, v);
            const String curr =
                FormatCurr(picture, Currency::fromUnits(int64_t(v * 1e4) % 1000000));
            // Both results go through the same check. Literal text from the picture is allowed by
            // looking the character up there, so a character from anywhere else shows as a
            // failure. The message is cut to 40 characters because some pictures are thousands
            // long.
            for (const String &s : {shown, curr})
                for (char16_t ch : s.view())
                    ASSERT_TRUE((ch >= u'0' && ch <= u'9') || ch == u'-' || ch == u'+' ||
                                ch == u',' || ch == u'\u00A0' || ch == u'E' ||
                                picture.find(ch) != std::u16string::npos)
                        << String(picture.substr(0, 40)).utf8() << " " << v << ": " << s.utf8();
        }
}

// A value outside the calendar (before the year 1, after 9999, far beyond any integer, not a
// number) has no date: it shows as the day outside the calendar, 0000-00-00, at every size.
TEST_F(PolishFormats, DatesOutsideTheCalendarShowAsNoDayAtAnySize)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    // 2958466 is the first day after 9999-12-31, so it tests the limit itself, and 3e6 lies a
    // little beyond. 1e300 and the infinities fit no integer, and comparisons with a NaN are
    // false, so a plain range check can miss it.
    for (double v : {1e300, -1e300, nan, inf, -inf, 3e6, 1e12, -700000.0, 2958466.0}) {
        EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss", v).utf8(), "0000-00-00 00:00:00") << v;
        // Starting from -1 shows that DecodeDate really writes the zeros.
        int y = -1, m = -1, d = -1;
        DecodeDate(v, y, m, d);
        EXPECT_EQ((std::vector<int>{y, m, d}), (std::vector<int>{0, 0, 0})) << v;
    }
    // The first and last day of the calendar still have their dates, so the limits are not drawn
    // too tight.
    EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd", EncodeDate(9999, 12, 31)).utf8(), "9999-12-31");
    EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd", EncodeDate(1, 1, 1)).utf8(), "0001-01-01");
    // Months counted past the calendar are an encode error, not an overflow.
    EXPECT_THROW(IncMonth(EncodeDate(2024, 1, 1), 2147483647), EConvertError);
    // Written as a subtraction because 2147483648 alone does not fit an int.
    EXPECT_THROW(IncMonth(EncodeDate(2024, 1, 1), -2147483647 - 1), EConvertError);
    // As months this would be 4.8 thousand million, more than 32 bits hold.
    EXPECT_THROW(IncYear(EncodeDate(2024, 1, 1), 400000000), EConvertError);
    // January 2024 plus 7975 years is January 9999, and 11 months more make December: the last
    // month that can be reached, with the 31st kept.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), 12 * 7975 + 11), EncodeDate(9999, 12, 31));
}

// Floating point into an integer or currency: a value the type cannot hold is a conversion
// error naming the value, never an undefined conversion.
TEST_F(PolishFormats, FloatingPointIntoIntegersAndCurrencyIsChecked)
{
    const double nan = std::nan("");
    // The largest currency value is 922337203685477,5807, so ...477.6 is just past it and -...478
    // just past the lower end. Both are far smaller than what a double can hold, so the limit must
    // be checked on the scaled value.
    for (double v : {nan, HUGE_VAL, -HUGE_VAL, 1e300, 922337203685477.6, -922337203685478.0}) {
        EXPECT_THROW(Currency::fromDouble(v), EConvertError) << v;
    }
    EXPECT_EQ(errorOf([] { Currency::fromDouble(1e300); }),
              "Wartość 1E300 nie mieści się w zakresie typu walutowego");
    // Near 9.2e18 neighbouring doubles are 1024 apart, so the units are only checked against a
    // lower bound.
    EXPECT_GT(Currency::fromDouble(922337203685477.0).units, 9223372036854000000);
    // -123456.5 units lie halfway between two values and go to the even one.
    EXPECT_EQ(Currency::fromDouble(-12.34565).units, -123456);
    // The first number is 2 to the power 63, one more than the largest 64-bit integer. Its
    // negative, checked below, is still in range.
    for (double v : {nan, 9223372036854775808.0, -1e19})
        EXPECT_THROW(roundBankers(v), EConvertError) << v;
    EXPECT_EQ(roundBankers(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(roundBankers(2.5), 2);

    Currency c;
    EXPECT_FALSE(TryStrToCurr(u"1e99999999999", c)) << "an exponent no int holds is too large";
    // The opposite sign is no error: a number this small simply rounds to 0 units.
    ASSERT_TRUE(TryStrToCurr(u"1e-99999999999", c));
    EXPECT_EQ(c.units, 0);
    ASSERT_TRUE(TryStrToCurr(u"0000000000000000000000001,5", c));
    EXPECT_EQ(c.units, 15000) << "leading zeros take no digit positions";
    ASSERT_TRUE(TryStrToCurr(u"000,05", c));
    // 0,05 is 500 units; the zeros before the comma add nothing, but the one after it must count
    // as a place.
    EXPECT_EQ(c.units, 500);
    // More than the roughly 9.2e14 that a currency can hold, with an exponent that is itself quite
    // ordinary.
    EXPECT_FALSE(TryStrToCurr(u"1e15", c));
}

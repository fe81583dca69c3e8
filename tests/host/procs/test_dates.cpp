/*
 * Relative dates around the ends of weeks, months, quarters and years (leap years
 * included), and the calendar words.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kxrb/object.hpp"
#include "procs/dates.h"

namespace
{

using namespace std::chrono;
using namespace kxhost;

// The parts are combined without any normalising, so an impossible day such as 31 April would stay
// an invalid date and not move to 1 May.
year_month_day ymd(int y, unsigned m, unsigned d)
{
    return year(y) / month(m) / day(d);
}

// Turns a date number back into year-month-day text, so that a failed comparison shows a readable
// date. A four-digit year needs 10 characters and the terminator, which fits the 16-byte buffer.
std::string text(KxDateTime v)
{
    year_month_day d = fromDateTime(v);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()),
                  unsigned(d.day()));
    return buf;
}

// Both ends are inclusive, so a one-day period has the same text in first and last.
struct PeriodCase {
    year_month_day today;
    int32_t code;
    const char *first, *last;
};

TEST(RelativeDate, PeriodFormsGiveFirstAndLastDay)
{
    // The two cases in March 2024 are neighbouring days. The 3rd is a Sunday whose week began on
    // 26 February, so the previous week is 19 to 25 February; on Monday the 4th it moves on by
    // seven days. For quarters, 1 January has to step back into October of the year before.
    const PeriodCase cases[] = {
        // today and yesterday as periods: one day
        {ymd(2022, 6, 13), rdToday, "2022-06-13", "2022-06-13"},
        {ymd(2023, 1, 1), rdYesterday, "2022-12-31", "2022-12-31"},
        // weeks run Monday to Sunday
        {ymd(2022, 6, 13), rdCurrentWeek, "2022-06-13", "2022-06-19"}, // a Monday
        {ymd(2022, 6, 19), rdCurrentWeek, "2022-06-13", "2022-06-19"}, // a Sunday
        {ymd(2021, 1, 1), rdCurrentWeek, "2020-12-28", "2021-01-03"},  // across New Year
        {ymd(2022, 6, 13), rdPreviousWeek, "2022-06-06", "2022-06-12"},
        {ymd(2024, 3, 3), rdPreviousWeek, "2024-02-19", "2024-02-25"},
        {ymd(2024, 3, 4), rdPreviousWeek, "2024-02-26", "2024-03-03"}, // over a leap day
        // months
        {ymd(2022, 6, 13), rdCurrentMonth, "2022-06-01", "2022-06-30"},
        {ymd(2024, 2, 29), rdCurrentMonth, "2024-02-01", "2024-02-29"},
        {ymd(2023, 2, 1), rdCurrentMonth, "2023-02-01", "2023-02-28"},
        {ymd(2022, 12, 31), rdCurrentMonth, "2022-12-01", "2022-12-31"},
        {ymd(2023, 1, 15), rdPreviousMonth, "2022-12-01", "2022-12-31"},
        {ymd(2024, 3, 31), rdPreviousMonth, "2024-02-01", "2024-02-29"},
        {ymd(2100, 3, 1), rdPreviousMonth, "2100-02-01", "2100-02-28"}, // not a leap year
        // quarters
        {ymd(2022, 3, 31), rdCurrentQuarter, "2022-01-01", "2022-03-31"},
        {ymd(2022, 4, 1), rdCurrentQuarter, "2022-04-01", "2022-06-30"},
        {ymd(2022, 9, 30), rdCurrentQuarter, "2022-07-01", "2022-09-30"},
        {ymd(2022, 12, 31), rdCurrentQuarter, "2022-10-01", "2022-12-31"},
        {ymd(2023, 1, 1), rdPreviousQuarter, "2022-10-01", "2022-12-31"},
        {ymd(2022, 4, 1), rdPreviousQuarter, "2022-01-01", "2022-03-31"},
        {ymd(2022, 7, 15), rdPreviousQuarter, "2022-04-01", "2022-06-30"},
    };
    for (const auto &c : cases) {
        // The trace is added to both checks below, since the expected dates alone do not tell
        // which code and day were used.
        SCOPED_TRACE(testing::Message()
                     << "code " << c.code << " on " << text(toDateTime(c.today)));
        // The second argument asks for the period form, and the third picks its first day when
        // true and its last day when false. The count is not needed by these codes, so it is 0.
        EXPECT_EQ(text(relativeDate(c.code, true, true, 0, c.today)), c.first);
        EXPECT_EQ(text(relativeDate(c.code, true, false, 0, c.today)), c.last);
    }
}

// The count matters to the two count codes; the other rows carry 0.
struct DayCase {
    year_month_day today;
    int32_t code, count;
    const char *expected;
};

TEST(RelativeDate, DayAndCountForms)
{
    // Months are subtracted first and the day is then fitted to the new month: 31 March less one
    // month is February, so the day drops to 28, or 29 in 2024. Thirty months before June 2022 is
    // two years and six months, which gives December 2019. The 366 days back from 1 March 2024
    // span 29 February and so land on 1 March 2023.
    const DayCase cases[] = {
        {ymd(2022, 6, 13), rdToday, 0, "2022-06-13"},
        {ymd(2022, 3, 1), rdYesterday, 0, "2022-02-28"},
        {ymd(2024, 3, 1), rdYesterday, 0, "2024-02-29"},
        {ymd(2022, 12, 31), rdTomorrow, 0, "2023-01-01"},
        {ymd(2022, 6, 13), rdDaysBack, 7, "2022-06-06"},
        {ymd(2022, 6, 13), rdDaysBack, 0, "2022-06-13"},
        {ymd(2023, 1, 5), rdDaysBack, 10, "2022-12-26"},
        {ymd(2024, 3, 1), rdDaysBack, 366, "2023-03-01"},
        {ymd(2022, 6, 13), rdMonthsBack, 1, "2022-05-13"},
        {ymd(2022, 6, 13), rdMonthsBack, 0, "2022-06-13"},
        {ymd(2022, 3, 31), rdMonthsBack, 1, "2022-02-28"}, // shorter month: its last day
        {ymd(2024, 3, 31), rdMonthsBack, 1, "2024-02-29"},
        {ymd(2022, 5, 31), rdMonthsBack, 1, "2022-04-30"},
        {ymd(2023, 1, 31), rdMonthsBack, 2, "2022-11-30"}, // across the year
        {ymd(2024, 2, 29), rdMonthsBack, 12, "2023-02-28"},
        {ymd(2022, 6, 13), rdMonthsBack, 30, "2019-12-13"},
        {ymd(2022, 6, 13), 99, 0, "2022-06-13"}, // unknown code: today
    };
    for (const auto &c : cases) {
        // The second argument of relativeDate has two uses: with the period codes it asks for a
        // whole period, with these two codes it goes with the count. For the plain day codes it is
        // false, which gives the single day.
        bool countForm = c.code == rdDaysBack || c.code == rdMonthsBack;
        EXPECT_EQ(text(relativeDate(c.code, countForm, false, c.count, c.today)), c.expected)
            << "code " << c.code << " count " << c.count;
    }
}

TEST(RelativeDate, DatesCarryNoTime)
{
    KxDateTime d = relativeDate(rdCurrentMonth, true, false, 0, ymd(2022, 6, 13));
    // The last day of a period is the start of that day. An end such as 23:59:59 would leave a
    // fraction, and the value would no longer equal its floor.
    EXPECT_EQ(d, std::floor(d));
    // Date numbers count whole days from 30 December 1899, which is day 0; 13 June 2022 is day
    // 44725.
    EXPECT_EQ(toDateTime(ymd(1899, 12, 30)), 0.0);
    EXPECT_EQ(toDateTime(ymd(2022, 6, 13)), 44725.0);
}

// The words are compared as UTF-8 so that they match the narrow literals and print legibly when a
// check fails.
std::string u8(const std::u16string &s)
{
    return kxrb::utf16ToUtf8(s);
}

TEST(CalendarWords, NamesAndAbbreviations)
{
    EXPECT_EQ(u8(monthName(1)), "styczeń");
    EXPECT_EQ(u8(monthName(10)), "październik");
    EXPECT_EQ(u8(monthName(12)), "grudzień");
    // Months run from 1 to 12, and the numbers just outside, 0 and 13, give an empty text and no
    // error.
    EXPECT_EQ(u8(monthName(0)), "");
    EXPECT_EQ(u8(monthName(13)), "");
    EXPECT_EQ(u8(weekdayName(1)), "poniedziałek");
    EXPECT_EQ(u8(weekdayName(3)), "środa");
    // Days are numbered from Monday as 1 to Sunday as 7, so 0 and 8 have no name.
    EXPECT_EQ(u8(weekdayName(7)), "niedziela");
    EXPECT_EQ(u8(weekdayName(8)), "");
    EXPECT_EQ(u8(weekdayAbbreviation(3)), "śr.");
    EXPECT_EQ(u8(weekdayAbbreviation(7)), "niedz.");
    EXPECT_EQ(u8(weekdayAbbreviation(0)), "");
    EXPECT_EQ(u8(romanMonth(4)), "IV");
    EXPECT_EQ(u8(romanMonth(9)), "IX");
    EXPECT_EQ(u8(romanMonth(12)), "XII");
    EXPECT_EQ(u8(romanMonth(-1)), "");
}

TEST(CalendarWords, DaysWord)
{
    // The singular goes with 1 and -1 alone. 21 ends in 1 but still takes the plural, and the sign
    // is kept in front of the number.
    const std::tuple<int32_t, bool, const char *> cases[] = {
        {1, false, "dzień"}, {1, true, "1 dzień"}, {2, true, "2 dni"},     {5, true, "5 dni"},
        {0, true, "0 dni"},  {21, true, "21 dni"}, {-1, true, "-1 dzień"}, {22, false, "dni"},
    };
    for (const auto &[n, withNumber, expected] : cases)
        EXPECT_EQ(u8(daysWord(n, withNumber)), expected) << n;
}

TEST(CalendarWords, TimeAmount)
{
    // The value is in days, and the hours are not wrapped at 24: 1.5 days is 36:00. Minutes are
    // rounded before they are split into hours: 0.9993 x 1440 = 1438.99 gives 1439, or 23:59, and
    // 0.999999 x 1440 = 1439.9986 gives 1440, or 24:00 and not 23:60.
    const std::pair<double, const char *> cases[] = {
        {0, "0:00"},          {1.5, "36:00"},    {0.0625, "1:30"},    {-0.25, "-6:00"},
        {1.0 / 1440, "0:01"}, {0.9993, "23:59"}, {0.999999, "24:00"}, {10.0, "240:00"},
    };
    for (const auto &[v, expected] : cases)
        EXPECT_EQ(u8(timeAmountText(v)), expected) << v;
}

} // namespace

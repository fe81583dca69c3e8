/*
 * Calendar services of the host (see dates.h).
 */
#include "procs/dates.h"

#include <cmath>
#include <ctime>

namespace kxhost
{

using namespace std::chrono;

namespace
{

// 1899-12-30 is day 0 of date-time values; 1970-01-01 is day 25569.
constexpr int kUnixEpochDay = 25569;

// Both ends are inclusive. A single-day code has first equal to last, so relativeDate can take
// either end without knowing which kind of code it was given.
struct DayRange {
    sys_days first, last;
};

sys_days mondayOf(sys_days d)
{
    // iso_encoding runs from 1 for Monday to 7 for Sunday, so a Monday stays put and a Sunday goes
    // back six days.
    return d - days(weekday(d).iso_encoding() - 1);
}

DayRange monthRange(year_month ym)
{
    return {sys_days(ym / 1), sys_days(ym / last)};
}

year_month quarterStart(year_month ym)
{
    unsigned m = unsigned(ym.month());
    // Integer division groups the months in threes: August gives (8 - 1) / 3 * 3 + 1 = 7, so July.
    return ym.year() / month((m - 1) / 3 * 3 + 1);
}

DayRange rangeOf(int32_t code, int32_t count, year_month_day today)
{
    sys_days t(today);
    year_month ym = today.year() / today.month();
    switch (code) {
    case rdYesterday:
        return {t - days(1), t - days(1)};
    case rdTomorrow:
        return {t + days(1), t + days(1)};
    case rdMonthsBack: {
        year_month target = ym - months(count);
        year_month_day_last end = target / last;
        // The day is clamped before conversion because sys_days carries a day past the month's end
        // into the next month: 31 February 2023 would become 3 March. From 31 March 2023, one
        // month back, d is 28.
        day d = today.day() < end.day() ? today.day() : end.day();
        sys_days result(target / d);
        return {result, result};
    }
    case rdDaysBack:
        return {t - days(count), t - days(count)};
    case rdCurrentWeek:
        return {mondayOf(t), mondayOf(t) + days(6)};
    case rdPreviousWeek:
        return {mondayOf(t) - days(7), mondayOf(t) - days(1)};
    case rdCurrentMonth:
        return monthRange(ym);
    case rdPreviousMonth:
        return monthRange(ym - months(1));
    case rdCurrentQuarter: {
        year_month q = quarterStart(ym);
        return {sys_days(q / 1), sys_days((q + months(2)) / last)};
    }
    case rdPreviousQuarter: {
        // Subtracting months from a year_month also carries into the year: February 2024 has
        // quarter start January 2024, and three months earlier is October 2023.
        year_month q = quarterStart(ym) - months(3);
        return {sys_days(q / 1), sys_days((q + months(2)) / last)};
    }
    default: // rdToday and unknown codes
        return {t, t};
    }
}

} // namespace

KxDateTime toDateTime(year_month_day date)
{
    return KxDateTime(sys_days(date).time_since_epoch().count() + kUnixEpochDay);
}

year_month_day fromDateTime(KxDateTime value)
{
    // floor drops the time of day, so 25569.75 gives 1970-01-01.
    return year_month_day(sys_days(days(int64_t(std::floor(value)) - kUnixEpochDay)));
}

year_month_day localToday()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    return year(local.tm_year + 1900) / month(unsigned(local.tm_mon + 1)) /
           day(unsigned(local.tm_mday));
}

KxDateTime relativeDate(int32_t code, bool period, bool periodStart, int32_t count,
                        year_month_day today)
{
    constexpr int32_t kMaxCount = 100000;
    // The limit keeps the month arithmetic inside the year range of chrono, which ends at 32767:
    // 100,000 months are about 8,333 years either way from today.
    if (count > kMaxCount)
        count = kMaxCount;
    if (count < -kMaxCount)
        count = -kMaxCount;
    DayRange r = rangeOf(code, count, today);
    sys_days d = (!period || periodStart) ? r.first : r.last;
    return KxDateTime(d.time_since_epoch().count() + kUnixEpochDay);
}

std::u16string monthName(int32_t m)
{
    static const char16_t *const names[] = {u"styczeń",  u"luty",        u"marzec",   u"kwiecień",
                                            u"maj",      u"czerwiec",    u"lipiec",   u"sierpień",
                                            u"wrzesień", u"październik", u"listopad", u"grudzień"};
    return m >= 1 && m <= 12 ? names[m - 1] : u"";
}

std::u16string weekdayName(int32_t d)
{
    static const char16_t *const names[] = {u"poniedziałek", u"wtorek", u"środa",    u"czwartek",
                                            u"piątek",       u"sobota", u"niedziela"};
    return d >= 1 && d <= 7 ? names[d - 1] : u"";
}

std::u16string weekdayAbbreviation(int32_t d)
{
    static const char16_t *const names[] = {u"pon.", u"wt.",  u"śr.",   u"czw.",
                                            u"pt.",  u"sob.", u"niedz."};
    return d >= 1 && d <= 7 ? names[d - 1] : u"";
}

std::u16string daysWord(int32_t n, bool withNumber)
{
    std::u16string word = (n == 1 || n == -1) ? u"dzień" : u"dni";
    if (!withNumber)
        return word;
    // The digits and a minus sign are ASCII, so widening them char by char gives correct UTF-16.
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end()) + u' ' + word;
}

std::u16string romanMonth(int32_t m)
{
    static const char16_t *const names[] = {u"I",   u"II",   u"III", u"IV", u"V",  u"VI",
                                            u"VII", u"VIII", u"IX",  u"X",  u"XI", u"XII"};
    return m >= 1 && m <= 12 ? names[m - 1] : u"";
}

std::u16string timeAmountText(KxDateTime amount)
{
    // NaN, infinities and huge amounts give an empty text. Within the limit the minutes reach at
    // most 1.44e12, which llround can return.
    if (!std::isfinite(amount) || std::fabs(amount) > 1e9)
        return {};
    long long minutes = std::llround(amount * 1440.0);
    // The sign is taken after rounding, so -0.0001 days, about -0.14 minutes, prints "0:00" and
    // not "-0:00".
    bool negative = minutes < 0;
    if (negative)
        minutes = -minutes;
    // The hours take as many digits as they need, the minutes two: 0.0625 days are 90 minutes, 90
    // / 60 = 1 and 90 % 60 = 30, so "1:30".
    std::string s = (negative ? "-" : "") + std::to_string(minutes / 60) + ':' +
                    char('0' + minutes % 60 / 10) + char('0' + minutes % 10);
    return std::u16string(s.begin(), s.end());
}

} // namespace kxhost

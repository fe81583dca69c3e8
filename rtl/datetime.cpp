/*
 * Date-time arithmetic, FormatDateTime and the date/time text scanners.
 */
#include "rtl/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "rtl/casemap.h"
#include "rtl/exceptions.h"
#include "rtl/format.h"
#include "rtl/textscan.h"

namespace rtl
{

namespace
{

constexpr int64_t kMSecsPerDay = 86400000;
constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

struct Stamp {
    int64_t date; // days since 0001-01-01, that day being 1
    int64_t time; // milliseconds of the day
};

// 9999-12-31 as a stamp date: the last day of the calendar.
constexpr int64_t kLastDay = 3652059;

// The whole value is rounded to the millisecond first, so 0.9999999999 is the next midnight.
// A value far outside the calendar (or not a number) has no milliseconds an integer holds: it
// is the stamp of day 0, outside the calendar as every value before the year 1 is.
Stamp stampOf(TDateTime dt)
{
    if (!(std::fabs(dt) < 1e8))
        return {0, 0};
    int64_t ms = std::llround(dt * MSecsPerDay);
    int64_t days = ms / kMSecsPerDay; // truncates toward zero, as the day part of a negative value
    return {DateDelta + days, (ms < 0 ? -ms : ms) % kMSecsPerDay};
}

} // namespace

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    return kMonthDays[IsLeapYear(year)][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime &value)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInAMonth(year, month))
        return false;
    const int *table = kMonthDays[IsLeapYear(year)];
    int64_t d = day;
    for (int m = 0; m < month - 1; ++m)
        d += table[m];
    int64_t i = year - 1;
    value = double(i * 365 + i / 4 - i / 100 + i / 400 + d - DateDelta);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &value)
{
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
        msec >= 1000)
        return false;
    value = double(((int64_t(hour) * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime v;
    if (!TryEncodeDate(year, month, day, v))
        throw EConvertError(u"Invalid argument to date encode");
    return v;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime v;
    if (!TryEncodeTime(hour, min, sec, msec, v))
        throw EConvertError(u"Invalid argument to time encode");
    return v;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec)
{
    TDateTime d = EncodeDate(year, month, day);
    TDateTime t = EncodeTime(hour, min, sec, msec);
    return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime dt, int &year, int &month, int &day)
{
    int64_t t = stampOf(dt).date;
    if (t <= 0 || t > kLastDay) {
        year = month = day = 0;
        return;
    }
    constexpr int64_t D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
    --t;
    int64_t y = 1;
    y += (t / D400) * 400;
    t %= D400;
    int64_t i = t / D100, d = t % D100;
    if (i == 4) {
        --i;
        d += D100;
    }
    y += i * 100;
    y += (d / D4) * 4;
    d %= D4;
    i = d / D1;
    d %= D1;
    if (i == 4) {
        --i;
        d += D1;
    }
    y += i;
    const int *table = kMonthDays[IsLeapYear(int(y))];
    int m = 0;
    while (d >= table[m])
        d -= table[m++];
    year = int(y);
    month = m + 1;
    day = int(d) + 1;
}

void DecodeTime(TDateTime dt, int &hour, int &min, int &sec, int &msec)
{
    int64_t t = stampOf(dt).time;
    hour = int(t / 3600000);
    min = int(t / 60000 % 60);
    sec = int(t / 1000 % 60);
    msec = int(t % 1000);
}

void DecodeDateTime(TDateTime dt, int &year, int &month, int &day, int &hour, int &min, int &sec,
                    int &msec)
{
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
}

TDateTime Now()
{
    auto now = std::chrono::system_clock::now();
    std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&tt, &tm);
    int ms =
        int(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
            1000);
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, ms < 0 ? 0 : ms);
}

TDateTime Date()
{
    return DateOf(Now());
}
TDateTime Time()
{
    return TimeOf(Now());
}
TDateTime DateOf(TDateTime dt)
{
    return double(stampOf(dt).date - DateDelta);
}
TDateTime TimeOf(TDateTime dt)
{
    return double(stampOf(dt).time) / MSecsPerDay;
}

int DayOfWeek(TDateTime dt)
{
    // 0001-01-01 (stamp date 1) was a Monday.
    return int(stampOf(dt).date % 7) + 1;
}

int YearOf(TDateTime dt)
{
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return y;
}

int MonthOf(TDateTime dt)
{
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return m;
}

int DayOf(TDateTime dt)
{
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return d;
}

TDateTime IncDay(TDateTime dt, int days)
{
    return dt + days;
}

TDateTime IncMonth(TDateTime dt, int months)
{
    int y, m, d;
    DecodeDate(dt, y, m, d);
    // In 64 bits: any count of months a caller passes moves a date of the calendar without
    // overflow (a result outside the calendar is the encode error below).
    const int64_t total = int64_t(y) * 12 + (m - 1) + months;
    if (total < 12 || total >= 10000 * 12)
        throw EConvertError(u"Invalid argument to date encode");
    y = int(total / 12);
    m = int(total % 12) + 1;
    if (d > DaysInAMonth(y, m))
        d = DaysInAMonth(y, m);
    TDateTime r = EncodeDate(y, m, d);
    TDateTime t = TimeOf(dt);
    return r >= 0 ? r + t : r - t;
}

TDateTime IncYear(TDateTime dt, int years)
{
    if (years > 10000 || years < -10000)
        throw EConvertError(u"Invalid argument to date encode");
    return IncMonth(dt, years * 12);
}

TDateTime StartOfTheMonth(TDateTime dt)
{
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime dt)
{
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}

TDateTime StartOfTheYear(TDateTime dt)
{
    return EncodeDate(YearOf(dt), 1, 1);
}

TDateTime EndOfTheYear(TDateTime dt)
{
    return EncodeDateTime(YearOf(dt), 12, 31, 23, 59, 59, 999);
}

TDateTime StartOfTheDay(TDateTime dt)
{
    return DateOf(dt);
}

TDateTime EndOfTheDay(TDateTime dt)
{
    int y, m, d;
    DecodeDate(dt, y, m, d);
    return EncodeDateTime(y, m, d, 23, 59, 59, 999);
}

// ---- FormatDateTime
// ------------------------------------------------------------------------------

namespace
{

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

bool startsWithNoCase(std::u16string_view s, size_t i, std::u16string_view what)
{
    return s.size() - i >= what.size() && CompareText(s.substr(i, what.size()), what) == 0;
}

// The decimal text of value, padded in front with zeros to digits (in front of a minus too,
// as the padding counts the sign). Written straight into out: every date printed comes here
// once per field.
void appendNumber(std::u16string &out, int value, int digits)
{
    // The parts of a date in the calendar are below 10,000: their few digits go in one at a
    // time, which in the thread's buffer (its room kept between values) costs less than the
    // call of an append.
    if (unsigned(value) < 10000 && digits <= 4) {
        const unsigned u = unsigned(value);
        if (u >= 1000 || digits >= 4)
            out.push_back(char16_t(u'0' + u / 1000));
        if (u >= 100 || digits >= 3)
            out.push_back(char16_t(u'0' + u / 100 % 10));
        if (u >= 10 || digits >= 2)
            out.push_back(char16_t(u'0' + u / 10 % 10));
        out.push_back(char16_t(u'0' + u % 10));
        return;
    }
    // Composed from the right in a buffer and appended at once: one append, where a unit at
    // a time checks the string's room for every digit.
    char16_t text[16];
    int at = 16;
    const bool negative = value < 0;
    unsigned u = negative ? 0u - unsigned(value) : unsigned(value);
    do {
        text[--at] = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u);
    const int length = 16 - at + (negative ? 1 : 0);
    if (length < digits)
        out.append(size_t(digits - length), u'0');
    if (negative)
        text[--at] = u'-';
    out.append(text + at, size_t(16 - at));
}

// What a picture asks for, one section at a time. The analysis depends on the picture's text
// alone: separators, names and the pictures named by c, ddddd, t... come from the settings
// of each call.
enum class DatePart : uint8_t {
    Literal, // the picture's own text between at and at + length
    DateSeparator,
    TimeSeparator,
    Year,  // digits 2: the year of the century; 4: the whole year
    Month, // digits 1 or 2
    ShortMonthName,
    LongMonthName,
    Day, // digits 1 or 2
    ShortDayName,
    LongDayName,
    ShortDate,
    LongDate,
    ShortTime,
    LongTime,
    DateAndTime, // c: the short date, and the long time when the value has one
    // From here on the parts of the time of day (kept last: a picture needs the time decoded
    // when it has one of them).
    Hour, // digits 1 or 2, on a 24-hour clock
    Hour12,
    Minute,       // digits 1 or 2
    Second,       // digits 1 or 2
    MSec,         // digits 1 or 3
    AmPmText,     // am/pm as spelled at at: its first two letters before noon, last two after
    APText,       // a/p as spelled at at
    AmPmSettings, // ampm: the settings' texts
};

struct DateSection {
    DatePart part = DatePart::Literal;
    uint8_t digits = 0;
    uint32_t at = 0;
    uint32_t length = 0;
};

// A picture and its sections. The text is the entry's own copy, which literal sections point
// into. An entry in use by a formatting under way (a picture formats the pictures it names
// through entries of their own) is never replaced.
struct AnalysedDatePicture {
    std::u16string text;
    std::vector<DateSection> sections;
    bool needsTime = false; // a section shows a part of the time of day
    bool analysed = false;
    int inUse = 0;
};

void addLiteral(std::vector<DateSection> &sections, size_t at, size_t length)
{
    if (length == 0)
        return;
    if (!sections.empty()) {
        DateSection &last = sections.back();
        if (last.part == DatePart::Literal && last.at + last.length == at) {
            last.length += uint32_t(length);
            return;
        }
    }
    sections.push_back({DatePart::Literal, 0, uint32_t(at), uint32_t(length)});
}

void analyseDatePicture(std::u16string_view pic, std::vector<DateSection> &sections)
{
    sections.clear();
    auto add = [&](DatePart part, int digits = 0) {
        sections.push_back({part, uint8_t(digits), 0, 0});
    };
    char16_t lastToken = 0;
    size_t i = 0;
    while (i < pic.size()) {
        char16_t c = pic[i];
        char16_t token = lowerAscii(c);
        // m right after an hour is minutes.
        if (token == u'm' && lastToken == u'h')
            token = u'n';
        auto count = [&] {
            size_t j = i;
            while (j < pic.size() && lowerAscii(pic[j]) == lowerAscii(c))
                ++j;
            size_t n = j - i;
            i = j;
            return int(n);
        };
        switch (token) {
        case u'y':
            add(DatePart::Year, count() <= 2 ? 2 : 4);
            break;
        case u'm': {
            int n = count();
            if (n <= 2)
                add(DatePart::Month, n);
            else
                add(n == 3 ? DatePart::ShortMonthName : DatePart::LongMonthName);
            break;
        }
        case u'd': {
            int n = count();
            if (n <= 2)
                add(DatePart::Day, n);
            else if (n == 3)
                add(DatePart::ShortDayName);
            else if (n == 4)
                add(DatePart::LongDayName);
            else
                add(n == 5 ? DatePart::ShortDate : DatePart::LongDate);
            break;
        }
        case u'h': {
            size_t at = i;
            int n = count();
            // A 12-hour clock when an am/pm marker follows before the next hour.
            bool twelve = false;
            char16_t quote = 0;
            for (size_t j = at + size_t(n); j < pic.size(); ++j) {
                char16_t p = pic[j];
                if (quote) {
                    if (p == quote)
                        quote = 0;
                    continue;
                }
                if (p == u'\'' || p == u'"') {
                    quote = p;
                } else if (p == u'a' || p == u'A') {
                    twelve = startsWithNoCase(pic, j, u"am/pm") ||
                             startsWithNoCase(pic, j, u"a/p") || startsWithNoCase(pic, j, u"ampm");
                    break;
                } else if (p == u'h' || p == u'H') {
                    break;
                }
            }
            add(twelve ? DatePart::Hour12 : DatePart::Hour, n >= 2 ? 2 : 1);
            break;
        }
        case u'n':
            add(DatePart::Minute, count() >= 2 ? 2 : 1);
            break;
        case u's':
            add(DatePart::Second, count() >= 2 ? 2 : 1);
            break;
        case u'z':
            add(DatePart::MSec, count() >= 3 ? 3 : 1);
            break;
        case u't':
            add(count() == 1 ? DatePart::ShortTime : DatePart::LongTime);
            break;
        case u'c':
            count();
            add(DatePart::DateAndTime);
            break;
        case u'a':
            if (startsWithNoCase(pic, i, u"am/pm")) {
                sections.push_back({DatePart::AmPmText, 0, uint32_t(i), 5});
                i += 5;
            } else if (startsWithNoCase(pic, i, u"a/p")) {
                sections.push_back({DatePart::APText, 0, uint32_t(i), 3});
                i += 3;
            } else if (startsWithNoCase(pic, i, u"ampm")) {
                add(DatePart::AmPmSettings);
                i += 4;
            } else {
                addLiteral(sections, i, 1);
                ++i;
            }
            break;
        case u'/':
            add(DatePart::DateSeparator);
            ++i;
            break;
        case u':':
            add(DatePart::TimeSeparator);
            ++i;
            break;
        case u'\'':
        case u'"': {
            size_t end = pic.find(c, i + 1);
            if (end == std::u16string_view::npos)
                end = pic.size();
            addLiteral(sections, i + 1, end - i - 1);
            i = end < pic.size() ? end + 1 : end;
            break;
        }
        default:
            addLiteral(sections, i, 1);
            ++i;
            break;
        }
        if (token >= u'a' && token <= u'z')
            lastToken = token;
    }
}

// The analysis of a picture, kept for the few pictures a thread lately used: a report formats
// every date of a column through the same picture. Found by comparing the whole text.
AnalysedDatePicture &analysedDatePicture(std::u16string_view picture)
{
    // A formatting holds at most three entries at once (the picture and two it names, see
    // formatInto), so one is always free to be replaced.
    constexpr size_t kKept = 4;
    thread_local AnalysedDatePicture kept[kKept];
    thread_local size_t next = 0;
    for (AnalysedDatePicture &a : kept)
        if (a.analysed && sameUnits(a.text, picture))
            return a;
    while (kept[next].inUse)
        next = (next + 1) % kKept;
    AnalysedDatePicture &a = kept[next];
    next = (next + 1) % kKept;
    a.analysed = false;
    a.text.assign(picture);
    analyseDatePicture(a.text, a.sections);
    a.needsTime = false;
    for (const DateSection &s : a.sections)
        a.needsTime |= s.part >= DatePart::Hour;
    a.analysed = true;
    return a;
}

// The parts of the value, decoded once for the picture and every picture it names; the time
// of day only when a picture shows it (most show a date alone).
struct DateParts {
    TDateTime dt;
    int year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
    bool timeKnown = false;
};

// A name of a month or a day; none for a value outside the calendar (before the year 1),
// which has no month or weekday.
void appendName(std::u16string &out, const String *names, int count, int index)
{
    if (index >= 1 && index <= count)
        out += names[index - 1].view();
}

void formatInto(std::u16string &out, std::u16string_view pic, DateParts &v,
                const TFormatSettings &fs, int depth)
{
    if (depth > 2)
        return; // a picture that names itself (c inside ShortDateFormat) stops here
    AnalysedDatePicture &analysed = analysedDatePicture(pic);
    struct Hold {
        AnalysedDatePicture &a;
        explicit Hold(AnalysedDatePicture &entry) : a(entry) { ++a.inUse; }
        ~Hold() { --a.inUse; }
    } hold(analysed);
    if (analysed.needsTime && !v.timeKnown) {
        DecodeTime(v.dt, v.hour, v.min, v.sec, v.msec);
        v.timeKnown = true;
    }
    const char16_t *text = analysed.text.data();
    for (const DateSection &s : analysed.sections) {
        switch (s.part) {
        case DatePart::Literal:
            out.append(text + s.at, s.length);
            break;
        case DatePart::DateSeparator:
            out.push_back(fs.DateSeparator);
            break;
        case DatePart::TimeSeparator:
            out.push_back(fs.TimeSeparator);
            break;
        case DatePart::Year:
            appendNumber(out, s.digits == 2 ? v.year % 100 : v.year, s.digits);
            break;
        case DatePart::Month:
            appendNumber(out, v.month, s.digits);
            break;
        case DatePart::ShortMonthName:
            appendName(out, fs.ShortMonthNames, 12, v.month);
            break;
        case DatePart::LongMonthName:
            appendName(out, fs.LongMonthNames, 12, v.month);
            break;
        case DatePart::Day:
            appendNumber(out, v.day, s.digits);
            break;
        case DatePart::ShortDayName:
            appendName(out, fs.ShortDayNames, 7, DayOfWeek(v.dt));
            break;
        case DatePart::LongDayName:
            appendName(out, fs.LongDayNames, 7, DayOfWeek(v.dt));
            break;
        case DatePart::ShortDate:
            formatInto(out, fs.ShortDateFormat.view(), v, fs, depth + 1);
            break;
        case DatePart::LongDate:
            formatInto(out, fs.LongDateFormat.view(), v, fs, depth + 1);
            break;
        case DatePart::Hour:
            appendNumber(out, v.hour, s.digits);
            break;
        case DatePart::Hour12:
            appendNumber(out, v.hour % 12 == 0 ? 12 : v.hour % 12, s.digits);
            break;
        case DatePart::Minute:
            appendNumber(out, v.min, s.digits);
            break;
        case DatePart::Second:
            appendNumber(out, v.sec, s.digits);
            break;
        case DatePart::MSec:
            appendNumber(out, v.msec, s.digits);
            break;
        case DatePart::ShortTime:
            formatInto(out, fs.ShortTimeFormat.view(), v, fs, depth + 1);
            break;
        case DatePart::LongTime:
            formatInto(out, fs.LongTimeFormat.view(), v, fs, depth + 1);
            break;
        case DatePart::DateAndTime:
            formatInto(out, fs.ShortDateFormat.view(), v, fs, depth + 1);
            if (TimeOf(v.dt) != 0) {
                out.push_back(u' ');
                formatInto(out, fs.LongTimeFormat.view(), v, fs, depth + 1);
            }
            break;
        case DatePart::AmPmText:
            out.append(text + s.at + (v.hour >= 12 ? 3 : 0), 2);
            break;
        case DatePart::APText:
            out.append(text + s.at + (v.hour >= 12 ? 2 : 0), 1);
            break;
        case DatePart::AmPmSettings:
            out += (v.hour >= 12 ? fs.TimePMString : fs.TimeAMString).view();
            break;
        }
    }
}

} // namespace

String FormatDateTime(std::u16string_view picture, TDateTime dt, const TFormatSettings &fs)
{
    // Built in a buffer kept by the thread, so that the only allocation is the result's: a
    // date is formatted for every record that prints one.
    thread_local std::u16string out;
    out.clear();
    DateParts parts;
    parts.dt = dt;
    DecodeDate(dt, parts.year, parts.month, parts.day);
    formatInto(out, picture.empty() ? std::u16string_view(u"c") : picture, parts, fs, 0);
    return String(out);
}

String FormatDateTime(std::u16string_view picture, TDateTime dt)
{
    return FormatDateTime(picture, dt, FormatSettings());
}

String DateToStr(TDateTime dt, const TFormatSettings &fs)
{
    return FormatDateTime(fs.ShortDateFormat.view(), dt, fs);
}
String DateToStr(TDateTime dt)
{
    return DateToStr(dt, FormatSettings());
}

String TimeToStr(TDateTime dt, const TFormatSettings &fs)
{
    return FormatDateTime(fs.LongTimeFormat.view(), dt, fs);
}
String TimeToStr(TDateTime dt)
{
    return TimeToStr(dt, FormatSettings());
}

String DateTimeToStr(TDateTime dt, const TFormatSettings &fs)
{
    return FormatDateTime(u"c", dt, fs);
}
String DateTimeToStr(TDateTime dt)
{
    return DateTimeToStr(dt, FormatSettings());
}

// ---- Scanning
// ------------------------------------------------------------------------------------

namespace
{

struct Scanner {
    std::u16string_view s;
    size_t pos = 0;

    void blanks()
    {
        while (pos < s.size() && s[pos] == u' ')
            ++pos;
    }
    bool atEnd()
    {
        blanks();
        return pos >= s.size();
    }
    bool number(int &value, int &digits)
    {
        blanks();
        size_t start = pos;
        int64_t v = 0;
        while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && pos - start < 9)
            v = v * 10 + (s[pos++] - u'0');
        digits = int(pos - start);
        value = int(v);
        return digits > 0;
    }
    bool ch(char16_t c)
    {
        blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool word(std::u16string_view w)
    {
        blanks();
        if (!w.empty() && startsWithNoCase(s, pos, w)) {
            pos += w.size();
            return true;
        }
        return false;
    }
};

enum DateOrder { doMDY, doDMY, doYMD };

DateOrder dateOrder(std::u16string_view fmt)
{
    char16_t quote = 0;
    for (char16_t c : fmt) {
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        switch (lowerAscii(c)) {
        case u'y':
            return doYMD;
        case u'm':
            return doMDY;
        case u'd':
            return doDMY;
        default:
            break;
        }
    }
    return doYMD;
}

bool scanDate(Scanner &sc, TDateTime &value, const TFormatSettings &fs)
{
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    if (!(sc.number(n1, l1) && sc.ch(fs.DateSeparator) && sc.number(n2, l2)))
        return false;
    bool three = false;
    if (sc.ch(fs.DateSeparator)) {
        if (!sc.number(n3, l3))
            return false;
        three = true;
    }
    int y, m, d, yearDigits = 4;
    int currentYear = YearOf(Date());
    DateOrder order = dateOrder(fs.ShortDateFormat.view());
    if (!three) {
        y = currentYear;
        if (order == doDMY) {
            d = n1;
            m = n2;
        } else {
            m = n1;
            d = n2;
        }
    } else {
        switch (order) {
        case doMDY:
            y = n3;
            yearDigits = l3;
            m = n1;
            d = n2;
            break;
        case doDMY:
            y = n3;
            yearDigits = l3;
            m = n2;
            d = n1;
            break;
        default:
            y = n1;
            yearDigits = l1;
            m = n2;
            d = n3;
            break;
        }
        if (y <= 99 && yearDigits <= 2) {
            int base = currentYear - fs.TwoDigitYearCenturyWindow;
            y += base / 100 * 100;
            if (fs.TwoDigitYearCenturyWindow > 0 && y < base)
                y += 100;
        }
    }
    return TryEncodeDate(y, m, d, value);
}

bool scanTime(Scanner &sc, TDateTime &value, const TFormatSettings &fs)
{
    int baseHour = -1;
    auto marker = [&] {
        if (sc.word(fs.TimeAMString.view()) || sc.word(u"AM"))
            baseHour = 0;
        else if (sc.word(fs.TimePMString.view()) || sc.word(u"PM"))
            baseHour = 12;
    };
    marker();
    int hour, min = 0, sec = 0, msec = 0, len;
    if (!sc.number(hour, len))
        return false;
    if (sc.ch(fs.TimeSeparator)) {
        if (!sc.number(min, len))
            return false;
        if (sc.ch(fs.TimeSeparator)) {
            if (!sc.number(sec, len))
                return false;
            if (sc.ch(fs.DecimalSeparator) && !sc.number(msec, len))
                return false;
        }
    }
    if (baseHour < 0)
        marker();
    if (baseHour >= 0) {
        if (hour == 0 || hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
        hour += baseHour;
    }
    return TryEncodeTime(hour, min, sec, msec, value);
}

} // namespace

bool TryStrToDate(std::u16string_view s, TDateTime &value, const TFormatSettings &fs)
{
    Scanner sc{s};
    TDateTime d;
    if (!scanDate(sc, d, fs) || !sc.atEnd())
        return false;
    value = d;
    return true;
}

bool TryStrToTime(std::u16string_view s, TDateTime &value, const TFormatSettings &fs)
{
    Scanner sc{s};
    TDateTime t;
    if (!scanTime(sc, t, fs) || !sc.atEnd())
        return false;
    value = t;
    return true;
}

bool TryStrToDateTime(std::u16string_view s, TDateTime &value, const TFormatSettings &fs)
{
    Scanner sc{s};
    TDateTime d, t = 0;
    if (!scanDate(sc, d, fs))
        return TryStrToTime(s, value, fs);
    if (!sc.atEnd() && !(scanTime(sc, t, fs) && sc.atEnd()))
        return false;
    value = d >= 0 ? d + t : d - t;
    return true;
}

bool TryStrToDate(std::u16string_view s, TDateTime &value)
{
    return TryStrToDate(s, value, FormatSettings());
}
bool TryStrToTime(std::u16string_view s, TDateTime &value)
{
    return TryStrToTime(s, value, FormatSettings());
}
bool TryStrToDateTime(std::u16string_view s, TDateTime &value)
{
    return TryStrToDateTime(s, value, FormatSettings());
}

TDateTime StrToDate(std::u16string_view s, const TFormatSettings &fs)
{
    TDateTime v;
    if (!TryStrToDate(s, v, fs))
        throw EConvertError(Format(u"'%s' is not a valid date", {s}));
    return v;
}

TDateTime StrToTime(std::u16string_view s, const TFormatSettings &fs)
{
    TDateTime v;
    if (!TryStrToTime(s, v, fs))
        throw EConvertError(Format(u"'%s' is not a valid time", {s}));
    return v;
}

TDateTime StrToDateTime(std::u16string_view s, const TFormatSettings &fs)
{
    TDateTime v;
    if (!TryStrToDateTime(s, v, fs))
        throw EConvertError(Format(u"'%s' is not a valid date and time", {s}));
    return v;
}

TDateTime StrToDate(std::u16string_view s)
{
    return StrToDate(s, FormatSettings());
}
TDateTime StrToTime(std::u16string_view s)
{
    return StrToTime(s, FormatSettings());
}
TDateTime StrToDateTime(std::u16string_view s)
{
    return StrToDateTime(s, FormatSettings());
}

} // namespace rtl

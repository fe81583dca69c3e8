/*
 * Date-time values and texts.
 *
 * TDateTime is a double: days since 1899-12-30, the time of day as the fraction (negative
 * values count days backwards; their fraction is still the time of day). FormatDateTime takes
 * the classic picture notation: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after
 * an hour), yy yyyy, h hh, n nn, s ss, z zzz, c, t tt, am/pm a/p ampm, '/' and ':' for the
 * separators of the settings, and literals in '...' or "...".
 */
#ifndef RTL_DATETIME_H
#define RTL_DATETIME_H

#include <cstdint>
#include <string_view>

#include "rtl/formatsettings.h"
#include "rtl/ustring.h"

namespace rtl
{

using TDateTime = double;

constexpr int32_t DateDelta = 693594; // days from 0001-01-01 to 1899-12-30
constexpr double MSecsPerDay = 86400000.0;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

// EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime &value);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime &value);
// A value outside 0001-01-01..9999-12-31 (or not a number) decodes as year, month and day 0,
// and prints so ("0000-00-00"); one far outside any calendar as the time 00:00 too.
void DecodeDate(TDateTime dt, int &year, int &month, int &day);
void DecodeTime(TDateTime dt, int &hour, int &min, int &sec, int &msec);
void DecodeDateTime(TDateTime dt, int &year, int &month, int &day, int &hour, int &min, int &sec,
                    int &msec);

TDateTime Now();
TDateTime Date();
TDateTime Time();
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
int DayOfWeek(TDateTime dt); // 1 = Sunday ... 7 = Saturday
int YearOf(TDateTime dt);
int MonthOf(TDateTime dt);
int DayOf(TDateTime dt);
TDateTime IncDay(TDateTime dt, int days = 1);
TDateTime IncMonth(TDateTime dt, int months = 1); // day clipped to the month's length
TDateTime IncYear(TDateTime dt, int years = 1);
TDateTime StartOfTheMonth(TDateTime dt);
TDateTime EndOfTheMonth(TDateTime dt); // last day, 23:59:59.999
TDateTime StartOfTheYear(TDateTime dt);
TDateTime EndOfTheYear(TDateTime dt);
TDateTime StartOfTheDay(TDateTime dt);
TDateTime EndOfTheDay(TDateTime dt);

String FormatDateTime(std::u16string_view picture, TDateTime dt);
String FormatDateTime(std::u16string_view picture, TDateTime dt, const TFormatSettings &fs);
String DateToStr(TDateTime dt);
String DateToStr(TDateTime dt, const TFormatSettings &fs);
String TimeToStr(TDateTime dt);
String TimeToStr(TDateTime dt, const TFormatSettings &fs);
String DateTimeToStr(TDateTime dt); // the time only when not midnight
String DateTimeToStr(TDateTime dt, const TFormatSettings &fs);

// Dates are read in the order of ShortDateFormat (y-m-d, m-d-y or d-m-y) with DateSeparator;
// two numbers mean the current year; two-digit years follow TwoDigitYearCenturyWindow. Times
// are h:n[:s[.z]] with an optional AM/PM marker. EConvertError "'%s' is not a valid date",
// "... valid time", "... valid date and time".
TDateTime StrToDate(std::u16string_view s);
TDateTime StrToDate(std::u16string_view s, const TFormatSettings &fs);
TDateTime StrToTime(std::u16string_view s);
TDateTime StrToTime(std::u16string_view s, const TFormatSettings &fs);
TDateTime StrToDateTime(std::u16string_view s);
TDateTime StrToDateTime(std::u16string_view s, const TFormatSettings &fs);
bool TryStrToDate(std::u16string_view s, TDateTime &value);
bool TryStrToDate(std::u16string_view s, TDateTime &value, const TFormatSettings &fs);
bool TryStrToTime(std::u16string_view s, TDateTime &value);
bool TryStrToTime(std::u16string_view s, TDateTime &value, const TFormatSettings &fs);
bool TryStrToDateTime(std::u16string_view s, TDateTime &value);
bool TryStrToDateTime(std::u16string_view s, TDateTime &value, const TFormatSettings &fs);

} // namespace rtl

#endif // RTL_DATETIME_H

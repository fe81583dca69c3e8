/*
 * Calendar services of the host: the dates behind the relative-date keywords of search
 * texts ("GetDateRF"), Polish month and weekday names ("Miesiac", "DzienTygodnia",
 * "DzienTygodniaSkrot"), the word for a number of days ("SlowoDni"), Roman month numbers
 * ("GetRomanMonthName") and an amount of time as text ("IloscCzasToStr").
 *
 * Dates are date-time values: days since 30 December 1899, the time as the fraction. The
 * functions take "today" as an argument so that they can be checked on any day; the
 * host procedures pass the local date of the clock.
 */
#ifndef KXHOST_PROCS_DATES_H
#define KXHOST_PROCS_DATES_H

#include <chrono>
#include <cstdint>
#include <string>

#include "kxrb/types.h"

namespace kxhost
{

// Relative-date codes.
enum RelativeDateCode : int32_t {
    rdToday = 1,           // DZISIAJ
    rdYesterday = 2,       // WCZORAJ
    rdTomorrow = 3,        // JUTRO
    rdMonthsBack = 4,      // N_MIES_WSTECZ: count months back
    rdDaysBack = 5,        // N_DNI_WSTECZ: count days back
    rdCurrentWeek = 11,    // AKT_TYDZIEN
    rdPreviousWeek = 12,   // POP_TYDZIEN
    rdCurrentMonth = 13,   // AKT_MIESIAC
    rdPreviousMonth = 14,  // POP_MIESIAC
    rdCurrentQuarter = 15, // AKT_KWARTAL
    rdPreviousQuarter = 16 // POP_KWARTAL
};

// Every code stands for a range of days; codes 1 to 5 for a single day. Weeks run Monday
// to Sunday, quarters are January-March, April-June, July-September, October-December.
// "count months back" keeps the day of the month, or takes the last day of a shorter
// month (31 March, one month back: 28 or 29 February). Negative counts go forward;
// counts are limited to 100,000.
//
// The answer is the first day of the range when both period and periodStart are set, or
// when period is not set (a day form); otherwise its last day. Dates carry no time
// (midnight). An unknown code answers today.
KxDateTime relativeDate(int32_t code, bool period, bool periodStart, int32_t count,
                        std::chrono::year_month_day today);

KxDateTime toDateTime(std::chrono::year_month_day date);
std::chrono::year_month_day fromDateTime(KxDateTime value);
// The local date of the system clock.
std::chrono::year_month_day localToday();

// Names in Polish, lower case as in running text; empty for a number out of range.
// Months 1 (styczeń) to 12 (grudzień); days 1 (poniedziałek) to 7 (niedziela), the Polish
// week starting on Monday. Abbreviations "pon.", "wt.", "śr.", "czw.", "pt.", "sob.",
// "niedz.".
std::u16string monthName(int32_t month);
std::u16string weekdayName(int32_t day);
std::u16string weekdayAbbreviation(int32_t day);

// "dzień" for one day (1 or -1), "dni" for any other number; with the number in front
// when withNumber: "1 dzień", "5 dni".
std::u16string daysWord(int32_t days, bool withNumber);

// I to XII; empty for a number out of range.
std::u16string romanMonth(int32_t month);

// An amount of time (in days, as date-time values are) as hours and minutes, the hours
// not wrapping at 24: 1.5 -> "36:00", 0.0625 -> "1:30", -0.25 -> "-6:00". Rounded to the
// nearest minute.
std::u16string timeAmountText(KxDateTime amount);

} // namespace kxhost

#endif

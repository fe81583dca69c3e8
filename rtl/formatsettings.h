/*
 * TFormatSettings: separators, date and time pictures and month/day names used by every
 * number and date text of the library.
 *
 * The settings are built in (Polish), never read from the operating system: a report prints
 * the same on every machine. FormatSettings() is the current set that the conversion routines
 * use by default; SetThreadLocalePolish() installs the Polish set as the current one (every
 * report construction calls it). The library runs on the host's main thread only, so one
 * process-wide current set stands for the classic thread locale.
 *
 * Thousands separator: U+00A0 (no-break space), as the Polish locale of the host's platform
 * has it; it keeps an amount on one line when a memo wraps and exists in code page 1250.
 */
#ifndef RTL_FORMATSETTINGS_H
#define RTL_FORMATSETTINGS_H

#include <cstdint>

#include "rtl/ustring.h"

namespace rtl
{

struct TFormatSettings {
    char16_t DecimalSeparator = u'.';
    char16_t ThousandSeparator = u',';
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    char16_t ListSeparator = u',';
    String CurrencyString;
    uint8_t CurrencyFormat = 0; // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    uint8_t NegCurrFormat = 0;  // 0..15, the classic table
    uint8_t CurrencyDecimals = 2;
    String ShortDateFormat;
    String LongDateFormat;
    String ShortTimeFormat;
    String LongTimeFormat;
    String TimeAMString;
    String TimePMString;
    String ShortMonthNames[12];
    String LongMonthNames[12];
    String ShortDayNames[7]; // Sunday first
    String LongDayNames[7];
    uint16_t TwoDigitYearCenturyWindow = 50;

    static TFormatSettings Polish();
    // Locale-independent settings for machine-readable texts ('.' decimal point, ISO dates).
    static TFormatSettings Invariant();
};

// The current settings (default: Polish).
TFormatSettings &FormatSettings();
void SetThreadLocalePolish();

} // namespace rtl

#endif // RTL_FORMATSETTINGS_H

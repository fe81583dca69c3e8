/*
 * The built-in Polish and invariant format settings.
 */
#include "rtl/formatsettings.h"

namespace rtl
{

// Builds two complete sets of settings in code and keeps one current set for the process.
// FormatSettings() hands out that set by reference, so a change made through it reaches every
// later conversion that uses the defaults. SetThreadLocalePolish() overwrites the same object, so
// references held elsewhere stay valid but see the new values.
TFormatSettings TFormatSettings::Polish()
{
    TFormatSettings f;
    f.DecimalSeparator = u',';
    f.ThousandSeparator = u'\u00A0';
    f.DateSeparator = u'-';
    f.TimeSeparator = u':';
    f.ListSeparator = u';';
    f.CurrencyString = u"zł";
    f.CurrencyFormat = 3; // "1 zł"
    f.NegCurrFormat = 8;  // "-1 zł"
    f.CurrencyDecimals = 2;
    f.ShortDateFormat = u"yyyy-mm-dd";
    f.LongDateFormat = u"d mmmm yyyy";
    f.ShortTimeFormat = u"hh:nn";
    f.LongTimeFormat = u"hh:nn:ss";
    f.TimeAMString = u"AM";
    f.TimePMString = u"PM";
    static const char16_t *const shortMonths[12] = {u"sty", u"lut", u"mar", u"kwi", u"maj", u"cze",
                                                    u"lip", u"sie", u"wrz", u"paź", u"lis", u"gru"};
    static const char16_t *const longMonths[12] = {
        u"styczeń", u"luty",     u"marzec",   u"kwiecień",    u"maj",      u"czerwiec",
        u"lipiec",  u"sierpień", u"wrzesień", u"październik", u"listopad", u"grudzień"};
    // Index 0 is Sunday, while DayOfWeek counts from 1: Monday is 2 there and index 1 here.
    static const char16_t *const shortDays[7] = {u"niedz.", u"pon.", u"wt.", u"śr.",
                                                 u"czw.",   u"pt.",  u"sob."};
    static const char16_t *const longDays[7] = {u"niedziela", u"poniedziałek", u"wtorek", u"środa",
                                                u"czwartek",  u"piątek",       u"sobota"};
    for (int i = 0; i < 12; ++i) {
        f.ShortMonthNames[i] = shortMonths[i];
        f.LongMonthNames[i] = longMonths[i];
    }
    for (int i = 0; i < 7; ++i) {
        f.ShortDayNames[i] = shortDays[i];
        f.LongDayNames[i] = longDays[i];
    }
    return f;
}

// CurrencyDecimals and TwoDigitYearCenturyWindow are not set here and keep the defaults of the
// struct, 2 and 50.
TFormatSettings TFormatSettings::Invariant()
{
    TFormatSettings f;
    f.DecimalSeparator = u'.';
    f.ThousandSeparator = u',';
    f.DateSeparator = u'-';
    f.TimeSeparator = u':';
    f.ListSeparator = u',';
    // The generic currency sign; with both formats 0 it stands right before the number, and a
    // negative amount goes in parentheses.
    f.CurrencyString = u"\u00A4";
    f.CurrencyFormat = 0;
    f.NegCurrFormat = 0;
    f.ShortDateFormat = u"yyyy-mm-dd";
    f.LongDateFormat = u"dddd, dd mmmm yyyy";
    f.ShortTimeFormat = u"hh:nn";
    f.LongTimeFormat = u"hh:nn:ss";
    f.TimeAMString = u"AM";
    f.TimePMString = u"PM";
    static const char16_t *const months[12] = {u"January",   u"February", u"March",    u"April",
                                               u"May",       u"June",     u"July",     u"August",
                                               u"September", u"October",  u"November", u"December"};
    static const char16_t *const days[7] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                            u"Thursday", u"Friday", u"Saturday"};
    for (int i = 0; i < 12; ++i) {
        f.LongMonthNames[i] = months[i];
        // Short names are the first three letters: "September" gives "Sep", and "May" stays whole.
        f.ShortMonthNames[i] = String(std::u16string_view(months[i]).substr(0, 3));
    }
    for (int i = 0; i < 7; ++i) {
        f.LongDayNames[i] = days[i];
        f.ShortDayNames[i] = String(std::u16string_view(days[i]).substr(0, 3));
    }
    return f;
}

TFormatSettings &FormatSettings()
{
    // Built on the first call, so static initialisers in other units can already use it.
    static TFormatSettings current = TFormatSettings::Polish();
    return current;
}

void SetThreadLocalePolish()
{
    // Replaces the whole set, so earlier changes to single fields are lost.
    FormatSettings() = TFormatSettings::Polish();
}

} // namespace rtl

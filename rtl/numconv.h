/*
 * Number texts: integers, floating point and currency to and from text in the classic
 * notations (FloatToStr's general format, FloatToStrF's formats, FormatFloat pictures such
 * as "#,##0.00"), using the separators of a TFormatSettings (the current ones by default).
 *
 * Floating-point values are first taken to 15 significant digits, what a double holds
 * reliably, and then rounded half away from zero at the requested position; so 1.005 shows as
 * "1,01" with two decimals, as a user expects. Currency values are formatted exactly.
 */
#ifndef RTL_NUMCONV_H
#define RTL_NUMCONV_H

#include <cstdint>
#include <string>
#include <string_view>

#include "rtl/currency.h"
#include "rtl/formatsettings.h"
#include "rtl/ustring.h"

namespace rtl
{

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

String IntToStr(int32_t v);
String IntToStr(int64_t v);
String UIntToStr(uint64_t v);
String IntToHex(int64_t v, int digits);

// "'%s' is not a valid integer value" (EConvertError) on a bad text or one out of range.
// Accepted: optional blanks in front, a sign, decimal digits or '$' / "0x" hexadecimal.
int32_t StrToInt(std::u16string_view s);
int64_t StrToInt64(std::u16string_view s);
int32_t StrToIntDef(std::u16string_view s, int32_t def);
int64_t StrToInt64Def(std::u16string_view s, int64_t def);
bool TryStrToInt(std::u16string_view s, int32_t &value);
bool TryStrToInt64(std::u16string_view s, int64_t &value);

// "'%s' is not a valid floating point value" (EConvertError). Blanks around the number are
// allowed; no thousands separators; the decimal separator of the settings.
double StrToFloat(std::u16string_view s);
double StrToFloat(std::u16string_view s, const TFormatSettings &fs);
double StrToFloatDef(std::u16string_view s, double def);
bool TryStrToFloat(std::u16string_view s, double &value);
bool TryStrToFloat(std::u16string_view s, double &value, const TFormatSettings &fs);
Currency StrToCurr(std::u16string_view s);
Currency StrToCurr(std::u16string_view s, const TFormatSettings &fs);
bool TryStrToCurr(std::u16string_view s, Currency &value);
bool TryStrToCurr(std::u16string_view s, Currency &value, const TFormatSettings &fs);

// "0" is false, any other integer true, and the words True/False (any case).
// "'%s' is not a valid boolean value" (EConvertError).
bool StrToBool(std::u16string_view s);
bool TryStrToBool(std::u16string_view s, bool &value);
String BoolToStr(bool b, bool useBoolStrs = false); // "-1"/"0" or "True"/"False"

String FloatToStr(double v);
String FloatToStr(double v, const TFormatSettings &fs);
String FloatToStrF(double v, TFloatFormat format, int precision, int digits);
String FloatToStrF(double v, TFloatFormat format, int precision, int digits,
                   const TFormatSettings &fs);
String FormatFloat(std::u16string_view picture, double v);
String FormatFloat(std::u16string_view picture, double v, const TFormatSettings &fs);
String CurrToStr(Currency c);
String CurrToStr(Currency c, const TFormatSettings &fs);
String CurrToStrF(Currency c, TFloatFormat format, int digits);
String CurrToStrF(Currency c, TFloatFormat format, int digits, const TFormatSettings &fs);
String FormatCurr(std::u16string_view picture, Currency c);
String FormatCurr(std::u16string_view picture, Currency c, const TFormatSettings &fs);

namespace detail
{

// A finite value as decimal digits: value = 0.d1d2d3... x 10^exponent; no leading zero
// digit, no trailing zero digits; zero is an empty digit string.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};
Decimal decimalOf(double v, int significant);
Decimal decimalOf(Currency c);
// Rounds half away from zero so that at most `decimals` digits follow the decimal point.
Decimal roundToDecimals(Decimal d, int decimals);

} // namespace detail

} // namespace rtl

#endif // RTL_NUMCONV_H

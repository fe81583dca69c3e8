// Display formats of numbers and dates, with the rounding for display through the hook.
#include "engine/formats/DisplayFormat.h"

#include <cmath>

#include "engine/registry/EngineHooks.h"
#include "rtl/datetime.h"
#include "rtl/exceptions.h"
#include "rtl/formatsettings.h"
#include "rtl/numconv.h"

namespace engine
{

namespace
{

// Beyond this a double has no digits left to round.
constexpr int kGeneralPlaces = 15;

long double numberOf(const rtl::Variant &value, TppDataType type)
{
    switch (type) {
    case dtInteger:
    case dtLongint:
    case dtLargeInt:
        if (value.VarType() == kxvarInteger || value.VarType() == kxvarInt64 ||
            value.VarType() == kxvarSmallint || value.VarType() == kxvarByte)
            return (long double)value.toInt64();
        return value.toDouble();
    case dtCurrency:
        return (long double)value.toCurrency().units / rtl::Currency::Scale;
    default:
        return value.toDouble();
    }
}

rtl::Currency currencyOf(long double v)
{
    return rtl::Currency::fromDouble(double(v));
}

bool hasDollar(std::u16string_view format)
{
    return format.find(u'$') != std::u16string_view::npos;
}

} // namespace

bool IsNumericDataType(TppDataType type)
{
    switch (type) {
    case dtInteger:
    case dtSingle:
    case dtDouble:
    case dtExtended:
    case dtCurrency:
    case dtLargeInt:
    case dtLongint:
        return true;
    default:
        return false;
    }
}

int DisplayFormatDecimalPlaces(std::u16string_view format)
{
    // One pass: the first point of the first section, then that section's end.
    size_t i = 0;
    while (i < format.size() && format[i] != u'.' && format[i] != u';')
        ++i;
    if (i == format.size() || format[i] == u';')
        return 0; // no point, or one in a later section only
    const size_t point = i;
    while (i < format.size() && format[i] != u';')
        ++i;
    return int(i - point - 1);
}

rtl::String FormatNumber(const rtl::String &displayFormat, const rtl::Variant &value,
                         TppDataType type)
{
    if (value.isNull() || value.isEmpty())
        return rtl::String();
    auto round = engineHooks().roundForDisplay;
    const long double v = numberOf(value, type);
    const std::u16string_view format = displayFormat.view();

    if (!format.empty()) {
        const int places = DisplayFormatDecimalPlaces(format);
        const long double r = round(v, places);
        if (hasDollar(format))
            return rtl::FloatToStrF(double(r), rtl::ffCurrency, 15, places);
        if (type == dtCurrency)
            return rtl::FormatCurr(format, currencyOf(r));
        return rtl::FormatFloat(format, double(r));
    }
    if (type == dtCurrency) {
        const int places = rtl::FormatSettings().CurrencyDecimals;
        return rtl::CurrToStrF(currencyOf(round(v, places)), rtl::ffCurrency, places);
    }
    const double r = double(round(v, kGeneralPlaces));
    // A whole number of fewer than 15 digits shows in general format as its digits alone
    // (no exponent, no point): spared the decimal conversion, as every id is printed so.
    if (r == std::floor(r) && std::fabs(r) < 1e15)
        return rtl::IntToStr(int64_t(r));
    return rtl::FloatToStrF(r, rtl::ffGeneral, 15, 0);
}

rtl::String FormatDate(const rtl::String &displayFormat, double dateTime, TppDataType type)
{
    if (!displayFormat.isEmpty())
        return rtl::FormatDateTime(displayFormat.view(), dateTime);
    switch (type) {
    case dtDate:
        return rtl::DateToStr(dateTime);
    case dtTime:
        return rtl::TimeToStr(dateTime);
    default:
        return rtl::DateTimeToStr(dateTime);
    }
}

rtl::String FormatValue(const rtl::String &displayFormat, const rtl::Variant &value,
                        TppDataType type)
{
    if (value.isNull() || value.isEmpty())
        return rtl::String();
    try {
        if (IsNumericDataType(type))
            return FormatNumber(displayFormat, value, type);
        if (type == dtDate || type == dtTime || type == dtDateTime)
            return FormatDate(displayFormat, value.toDate(), type);
    } catch (const rtl::EVariantError &) {
        // A value that is not of its declared type prints as it stands.
    } catch (const rtl::EConvertError &) {
    }
    return rtl::VarToStr(value);
}

} // namespace engine

// Display formats: how the engine turns a field or variable value into printed text.
//
// Numbers use the classic picture notation ("#,##0.00", "0.00 zł", "0.###", sections
// positive;negative;zero, literal text in quotes, "%"), dates and times theirs
// ("yyyy-mm-dd", "dd.mm.yyyy hh:nn", "mmmm yyyy" with Polish month names). Every number is
// first rounded for display through engineHooks().roundForDisplay to the format's decimal
// places, so printed output follows the embedding application's rounding rule:
//   - the decimal places of a format: 0 without a "."; otherwise the number of characters
//     after the first "." within the first section ("0.00 zł" counts 5);
//   - a format containing "$": rounded to those places, then shown as a currency amount
//     with that many decimals (15 significant digits);
//   - another format: rounded, then formatted with the picture (currency values exactly);
//   - no format: a currency value rounded to the currency decimals of the format settings
//     and shown with them; any other number rounded to 15 places, shown in the general form
//     with 15 significant digits.
#pragma once

#include <string_view>

#include "kxrb/rbmgr.h"
#include "rtl/variant.h"

namespace engine
{

// dtInteger, dtSingle, dtDouble, dtExtended, dtCurrency, dtLargeInt, dtLongint.
bool IsNumericDataType(TppDataType type);

rtl::String FormatNumber(const rtl::String &displayFormat, const rtl::Variant &value,
                         TppDataType type);
// Without a format: dtDate the short date, dtTime the long time, dtDateTime both (the time
// only when not midnight).
rtl::String FormatDate(const rtl::String &displayFormat, double dateTime, TppDataType type);
// Any value by its data type: numbers and dates as above, Booleans and texts as they are
// (null and empty give ""). A text that is a picture-formatted type's value is converted
// first; one that does not convert prints as it stands.
rtl::String FormatValue(const rtl::String &displayFormat, const rtl::Variant &value,
                        TppDataType type);
int DisplayFormatDecimalPlaces(std::u16string_view format);

} // namespace engine

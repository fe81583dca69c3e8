// Reading boundary variants by kind, without the conversions of rtl::Variant.
//
// The late-bound call layer must know what kind of value an argument carries (an integer
// for an integer parameter, a text for a string parameter) rather than convert anything
// to anything; these helpers classify and extract.
#pragma once

#include <cstdint>
#include <string>

#include "kxrb/types.h"
#include "rtl/ustring.h"

namespace kx::variants
{

bool isIntegerType(uint16_t vt);
bool isFloatLikeType(uint16_t vt); // double, single, currency, date
bool isTextType(uint16_t vt);      // UTF-16, OLE and single-byte strings

// The integer value of an integer-typed variant; false (and 0) for other kinds.
bool integerValue(const KxVariant &v, int64_t &out);
long double floatValue(const KxVariant &v);
std::u16string textValue(const KxVariant &v);
std::string ansiValue(const KxVariant &v); // code page 1250

} // namespace kx::variants

namespace kx::variants
{
// Parses a whole decimal (or $hex) integer text, surrounding blanks allowed.
bool parseInteger(std::u16string_view text, int64_t &out);
} // namespace kx::variants

namespace kx::variants
{
namespace detail
{
// The conversions below for the kinds their inline part does not take.
int32_t toInt32Other(const KxVariant &v);
bool toBoolOther(const KxVariant &v);
double toDoubleOther(const KxVariant &v);
KxDateTime toDateTimeOther(const KxVariant &v);
void *toPointerOther(const KxVariant &v);
} // namespace detail

// The usual variant conversions (raising the variant conversion error where they fail). The
// kind the host usually answers with is taken inline: every property read ends in one.
inline int32_t toInt32(const KxVariant &v)
{
    return v.vt == kxvarInteger ? v.vInteger : detail::toInt32Other(v);
}
int64_t toInt64(const KxVariant &v);
inline bool toBool(const KxVariant &v)
{
    return v.vt == kxvarBoolean ? v.vBoolean != 0 : detail::toBoolOther(v);
}
inline double toDouble(const KxVariant &v)
{
    return v.vt == kxvarDouble ? v.vDouble : detail::toDoubleOther(v);
}
KxCurrency toCurrency(const KxVariant &v);
inline KxDateTime toDateTime(const KxVariant &v)
{
    return v.vt == kxvarDate ? v.vDate : detail::toDateTimeOther(v);
}
std::u16string toText(const KxVariant &v);
// The same as a String: a UTF-16 text variant hands over its text without a copy.
rtl::String toString(const KxVariant &v);
// An address carried as an integer (objects and pointers); 0 for empty.
inline void *toPointer(const KxVariant &v)
{
    if (v.vt == kxvarNativeInt)
#if UINTPTR_MAX > 0xFFFFFFFFu
        return reinterpret_cast<void *>(intptr_t(v.vInt64));
#else
        return reinterpret_cast<void *>(intptr_t(v.vInteger));
#endif
    return detail::toPointerOther(v);
}
} // namespace kx::variants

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
// The usual variant conversions (raising the variant conversion error where they fail).
int32_t toInt32(const KxVariant &v);
int64_t toInt64(const KxVariant &v);
bool toBool(const KxVariant &v);
double toDouble(const KxVariant &v);
KxCurrency toCurrency(const KxVariant &v);
KxDateTime toDateTime(const KxVariant &v);
std::u16string toText(const KxVariant &v);
// The same as a String: a UTF-16 text variant hands over its text without a copy.
rtl::String toString(const KxVariant &v);
// An address carried as an integer (objects and pointers); 0 for empty.
void *toPointer(const KxVariant &v);
} // namespace kx::variants

/*
 * Casing and comparison of texts.
 *
 * Two families, as the report code expects them: UpperCase/LowerCase/CompareText change and
 * compare ASCII letters only (fast, for identifiers and keys); the Ansi* functions and
 * SameText follow the Polish locale: full simple case mapping of the Basic Multilingual Plane
 * from a built-in table, and a collation in which the Polish letters sort after their base
 * letters (a < ą < b, l < ł < m, z < ź < ż), accents weigh less than letters and case least.
 * Nothing depends on the operating system's locales.
 */
#ifndef RTL_CASEMAP_H
#define RTL_CASEMAP_H

#include <string_view>

#include "rtl/ustring.h"

// Routines that code redirection may patch at run time: they must keep a real entry point of
// their own (no inlining, cloning or identical-code folding).
#if defined(__GNUC__) && !defined(__clang__)
#define RTL_PATCHABLE __attribute__((noinline, noipa, used))
#else
#define RTL_PATCHABLE __attribute__((noinline, used))
#endif

namespace rtl
{

// Simple (one-to-one) Unicode case mapping of one UTF-16 code unit.
char16_t unicodeUpper(char16_t c);
char16_t unicodeLower(char16_t c);

RTL_PATCHABLE String UpperCase(const String &s);
RTL_PATCHABLE String LowerCase(const String &s);
int CompareStr(std::u16string_view a, std::u16string_view b);  // ordinal
int CompareText(std::u16string_view a, std::u16string_view b); // ASCII case-insensitive
bool SameStr(std::u16string_view a, std::u16string_view b);

String AnsiUpperCase(const String &s);
String AnsiLowerCase(const String &s);
// Locale collation; results are -1, 0 or 1.
int AnsiCompareStr(std::u16string_view a, std::u16string_view b);
int AnsiCompareText(std::u16string_view a, std::u16string_view b);
bool AnsiSameStr(std::u16string_view a, std::u16string_view b);
// Case-insensitive equality under the full case mapping ("ŁÓDŹ" equals "łódź").
bool SameText(std::u16string_view a, std::u16string_view b);
bool AnsiSameText(std::u16string_view a, std::u16string_view b);
bool StartsText(std::u16string_view prefix, std::u16string_view s);
bool EndsText(std::u16string_view suffix, std::u16string_view s);
bool ContainsText(std::u16string_view s, std::u16string_view sub);

} // namespace rtl

#endif // RTL_CASEMAP_H

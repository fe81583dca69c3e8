/*
 * Text services of the host: comparison in Polish alphabetical order ("kxAnsiCompareStr",
 * "kxAnsiCompareTxt"), conversion to and from code page 1250 ("convertToString",
 * "convertToAnsiString"), separated items ("GetIloscPol", "GetNazwaPola"), replacement
 * ("Zastap", "ZastapF") and lenient integer reading ("StrToInt0").
 */
#ifndef KXHOST_PROCS_TEXT_H
#define KXHOST_PROCS_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>

namespace kxhost
{

// Polish alphabetical order: a ą b c ć d e ę f g h i j k l ł m n ń o ó p q r s ś t u v w x
// y z ź ż. Texts compare first by their letters regardless of case; only texts that are
// equal that way are told apart by case, at the first difference, lower case first (the
// order of a dictionary: "ala" < "Ala" < "alb"). Characters that are not letters of that
// alphabet: ASCII ones (blanks, digits, punctuation) come before all letters, the others
// after all letters, each group in code-point order. A text that is a prefix of another
// comes first. Results are -1, 0 or 1.
int comparePolish(std::u16string_view a, std::u16string_view b);
// The same without regard to case: 0 for texts that differ only in case.
int comparePolishIgnoreCase(std::u16string_view a, std::u16string_view b);

// Code page 1250 (Central European). Bytes the code page leaves undefined map to the C1
// control of the same value, so every byte string survives a round trip; characters
// outside the code page become "?".
std::u16string fromCp1250(std::string_view bytes);
std::string toCp1250(std::u16string_view text);

// Number of items of a text separated by separator: 0 for the empty text, otherwise the
// number of separators plus one (empty items count).
int32_t itemCount(std::u16string_view text, char16_t separator);
// The item at index (from 1), unchanged (not trimmed); empty when there is no such item.
std::u16string itemAt(std::u16string_view text, int32_t index, char16_t separator);

// Every occurrence of what (case-sensitive, left to right, not overlapping) replaced by
// with; the number of replacements is stored in *count when given. An empty what replaces
// nothing.
std::u16string replaceAll(std::u16string_view where, std::u16string_view what,
                          std::u16string_view with, int32_t *count = nullptr);

// A decimal integer with optional sign and surrounding blanks; 0 for anything else and
// for numbers outside the 32-bit range.
int32_t parseInt0(std::u16string_view text);

} // namespace kxhost

#endif

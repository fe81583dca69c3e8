/*
 * Rounding of numbers to currency ("ZAOK", "ZaokGora", "ZaokDol") and the reading of an
 * amount typed or printed as text ("StrStToCurr").
 *
 * Rounding works on the decimal form of the value, not on its binary one: 2.675 is stored
 * as 2.67499999999999982236431605997495353221893310546875, yet a user who typed 2.675
 * expects 2.68, and 0.1 + 0.2 rounded up to one place should stay 0.3. A double that lies
 * next to the double of its 15-significant-digit decimal (what a double holds reliably) is
 * taken as that decimal; other doubles as their shortest exact decimal; a genuine 80-bit
 * value with the 19 digits of that format, which keeps every currency amount converted to
 * it exact.
 *
 * The precision is a byte. 0 to 4 are decimal places; more than 4 places round to 4, the
 * most a currency value holds. Bytes 128 to 255 are negative precisions (the report code
 * passes a negative integer's low byte): -1 rounds to tens, -2 to hundreds, and so on.
 * Results outside the currency range saturate at its ends; a NaN gives 0.
 */
#ifndef KXHOST_PROCS_ROUNDING_H
#define KXHOST_PROCS_ROUNDING_H

#include <cstdint>
#include <optional>
#include <string_view>

#include "kxrb/types.h"

namespace kxhost
{

enum class RoundingMode {
    HalfAwayFromZero, // ordinary rounding: 2.5 -> 3, -2.5 -> -3
    Up,               // towards plus infinity: 2.01 -> 3, -2.99 -> -2
    Down              // towards minus infinity: 2.99 -> 2, -2.01 -> -3
};

KxCurrency roundToCurrency(uint8_t precision, KxExtended value, RoundingMode mode);

// Reads an amount written in Polish or plain form: an optional sign, digits with optional
// thousands separators (blank, no-break space, "." or "," in groups of three) and a
// decimal separator ("," or "."), optionally followed by "zł", "zl" or "PLN". When both
// "." and "," occur, the last one is the decimal separator; a single "." or "," is the
// decimal separator; one that occurs more than once groups thousands. Digits beyond the
// fourth decimal place round half away from zero. Blank text is 0. Anything else, or an
// amount outside the currency range, gives nothing.
std::optional<KxCurrency> parseAmount(std::u16string_view text);

} // namespace kxhost

#endif

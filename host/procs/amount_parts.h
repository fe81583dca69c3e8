/*
 * Splitting of a currency amount into sign, whole units and hundredths for the amounts in
 * words. Words follow the amount as it is printed in digits, so the hundredths are rounded
 * half away from zero rather than cut.
 */
#ifndef KXHOST_PROCS_AMOUNT_PARTS_H
#define KXHOST_PROCS_AMOUNT_PARTS_H

#include <cstdint>
#include <string>

#include "kxrb/types.h"

namespace kxhost
{

struct AmountParts {
    bool negative = false;  // only when the rounded amount is not zero
    int64_t whole = 0;      // whole units, not negative
    int32_t hundredths = 0; // 0..99
};

inline AmountParts splitAmount(KxCurrency amount)
{
    // Round x 10,000 to x 100 without overflow: work on the magnitude as unsigned.
    uint64_t mag = amount < 0 ? 0 - uint64_t(amount) : uint64_t(amount);
    uint64_t cents = mag / 100 + (mag % 100 >= 50 ? 1 : 0);
    AmountParts p;
    p.negative = amount < 0 && cents != 0;
    p.whole = int64_t(cents / 100);
    p.hundredths = int32_t(cents % 100);
    return p;
}

// "05", "56": the hundredths as two digits.
inline std::u16string twoDigitFraction(int32_t hundredths)
{
    return {char16_t(u'0' + hundredths / 10), char16_t(u'0' + hundredths % 10)};
}

} // namespace kxhost

#endif

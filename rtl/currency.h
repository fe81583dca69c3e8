/*
 * Currency: 64-bit fixed point holding the value times 10,000, the boundary's money type.
 *
 * A distinct type (not a bare int64_t) so that a Variant or an overload never mistakes an
 * amount for a count. Conversion from floating point rounds half to even at the fourth
 * decimal, as the classic platform's FPU store did.
 */
#ifndef RTL_CURRENCY_H
#define RTL_CURRENCY_H

#include <compare>
#include <cstdint>

namespace rtl
{

struct Currency {
    int64_t units = 0; // value x 10,000

    static constexpr int64_t Scale = 10000;
    static constexpr Currency fromUnits(int64_t u) { return Currency{u}; }
    // EConvertError for a value outside the type's range, infinite or not a number.
    static Currency fromDouble(double v);
    static constexpr Currency fromInt(int64_t v) { return Currency{v * Scale}; }
    double toDouble() const { return double(units) / double(Scale); }

    friend constexpr Currency operator+(Currency a, Currency b) { return {a.units + b.units}; }
    friend constexpr Currency operator-(Currency a, Currency b) { return {a.units - b.units}; }
    friend constexpr Currency operator-(Currency a) { return {-a.units}; }
    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;
};

// Round half to even, the classic float-to-integer rounding; EConvertError for a value no
// int64_t holds (infinite or not a number included).
int64_t roundBankers(double v);

} // namespace rtl

#endif // RTL_CURRENCY_H

/*
 * Currency conversions and the shared banker's rounding.
 */
#include "rtl/currency.h"

#include <cmath>

#include "rtl/exceptions.h"
#include "rtl/numconv.h"

namespace rtl
{

namespace
{

// 2^63: an int64_t holds -2^63 up to just below 2^63.
constexpr double kInt64Bound = 9223372036854775808.0;

[[noreturn]] void outOfRange(double v, const char16_t *what)
{
    throw EConvertError(u"Wartość " + FloatToStr(v) + u" nie mieści się w zakresie " + what);
}

} // namespace

int64_t roundBankers(double v)
{
    if (!(v >= -kInt64Bound && v < kInt64Bound))
        outOfRange(v, u"liczby całkowitej");
    // Explicit rather than nearbyint: the result must not depend on the FPU rounding mode.
    double f = std::floor(v);
    double d = v - f;
    if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0))
        f += 1.0;
    return int64_t(f);
}

Currency Currency::fromDouble(double v)
{
    const double units = v * double(Scale);
    if (!(units >= -kInt64Bound && units < kInt64Bound))
        outOfRange(v, u"typu walutowego");
    return Currency{roundBankers(units)};
}

} // namespace rtl

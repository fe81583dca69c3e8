/*
 * Currency conversions and the shared banker's rounding.
 */
#include "rtl/currency.h"

#include <cmath>

namespace rtl
{

int64_t roundBankers(double v)
{
    // Explicit rather than nearbyint: the result must not depend on the FPU rounding mode.
    double f = std::floor(v);
    double d = v - f;
    if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0))
        f += 1.0;
    return int64_t(f);
}

Currency Currency::fromDouble(double v)
{
    return Currency{roundBankers(v * double(Scale))};
}

} // namespace rtl

/*
 * Hours on the second and third shift (see working_time.h).
 */
#include "procs/working_time.h"

#include <cmath>

namespace kxhost
{

namespace
{

constexpr int64_t kMinutesPerDay = 1440;

WorkingDayLookup &lookupSlot()
{
    static WorkingDayLookup lookup;
    return lookup;
}

int64_t overlap(int64_t a1, int64_t a2, int64_t b1, int64_t b2)
{
    int64_t lo = a1 > b1 ? a1 : b1, hi = a2 < b2 ? a2 : b2;
    return hi > lo ? hi - lo : 0;
}

} // namespace

void setWorkingDayLookup(WorkingDayLookup lookup)
{
    lookupSlot() = std::move(lookup);
}

const WorkingDayLookup &workingDayLookup()
{
    return lookupSlot();
}

KxCurrency shiftHours(const WorkingTime &time, int shift)
{
    if (shift != 2 && shift != 3)
        return 0;
    if (!std::isfinite(time.start) || !std::isfinite(time.end) || std::fabs(time.start) > 1e7 ||
        std::fabs(time.end) > 1e7)
        return 0;
    int64_t s = std::llround(time.start * kMinutesPerDay);
    int64_t e = std::llround(time.end * kMinutesPerDay);
    if (e <= s)
        return 0;
    if (e - s > 366 * kMinutesPerDay)
        e = s + 366 * kMinutesPerDay;
    // Shift windows in minutes from midnight; the third shift starts the day before the
    // first day it could reach.
    int64_t from = shift == 2 ? 14 * 60 : 22 * 60, to = shift == 2 ? 22 * 60 : 30 * 60;
    int64_t minutes = 0;
    int64_t firstDay =
        (s >= 0 ? s / kMinutesPerDay : -((-s + kMinutesPerDay - 1) / kMinutesPerDay));
    for (int64_t day = firstDay - 1; day * kMinutesPerDay <= e; ++day) {
        int64_t base = day * kMinutesPerDay;
        minutes += overlap(s, e, base + from, base + to);
    }
    // minutes / 60 hours, x 10,000, rounded half up (never negative).
    return (minutes * 10000 * 2 + 60) / 120;
}

KxCurrency shiftHoursOfWorkingDay(int32_t workingDayId, int shift)
{
    const WorkingDayLookup &lookup = lookupSlot();
    if (!lookup)
        return 0;
    std::optional<WorkingTime> time = lookup(workingDayId);
    return time ? shiftHours(*time, shift) : 0;
}

} // namespace kxhost

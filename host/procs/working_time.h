/*
 * Hours worked on the second and the third shift of a working day
 * ("zgGodzinyUtil2Zmiana", "zgGodzinyUtil3Zmiana").
 *
 * The rule of the reference host: the second shift runs from 14:00 to 22:00 and the third
 * from 22:00 to 6:00 of the next day; the hours of a working day on a shift are the part
 * of its working time (start to end, both date-times, rounded to whole minutes) that falls
 * into that shift's hours, on any day. Working days are kept by the host's database: the
 * code that owns them supplies a lookup from the working-day identifier to its working
 * time; without a lookup, or for an unknown identifier, the hours are 0.
 */
#ifndef KXHOST_PROCS_WORKING_TIME_H
#define KXHOST_PROCS_WORKING_TIME_H

#include <cstdint>
#include <functional>
#include <optional>

#include "kxrb/types.h"

namespace kxhost
{

struct WorkingTime {
    KxDateTime start = 0, end = 0;
};

using WorkingDayLookup = std::function<std::optional<WorkingTime>(int32_t workingDayId)>;

// Replaces the lookup; an empty function removes it.
void setWorkingDayLookup(WorkingDayLookup lookup);
const WorkingDayLookup &workingDayLookup();

// Hours (as currency, 4 decimal places) of the working time that fall on the given shift
// (2 or 3; other shifts give 0). Working time longer than a year counts its first year.
KxCurrency shiftHours(const WorkingTime &time, int shift);

// The hours of the identified working day on that shift, through the lookup.
KxCurrency shiftHoursOfWorkingDay(int32_t workingDayId, int shift);

} // namespace kxhost

#endif

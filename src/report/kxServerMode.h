// The report-server switch: a library-wide flag the host turns on once with
// RB_GoSerwerRaportowMode and that stays on until the library is unloaded.
//
// While it is on, every report tells the host's UTF-8 connection manager after printing that
// it may force a disconnect (see TkxReport::DoAfterPrint).
#pragma once

namespace kxServerMode
{

// True once RB_GoSerwerRaportowMode has been called.
bool SerwerRaportowMode();

// Turns the switch on (there is no way back). The export calls it; tests may too.
void GoSerwerRaportowMode();

namespace detail
{
// Tests only: the switch as it was at load, so that one test's mode does not leak into the
// next. The library itself never calls it.
void resetForTests();
} // namespace detail

} // namespace kxServerMode

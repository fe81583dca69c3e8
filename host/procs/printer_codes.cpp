/*
 * ESC/P control sequences (see printer_codes.h).
 */
#include "procs/printer_codes.h"

#include "kxrb/hostprocs.h"

namespace kxhost
{

namespace
{

// Maps a control code to its ESC/P sequence in a single switch; the sequence is only returned as
// text, and nothing is sent to a printer here.
constexpr char16_t ESC = 0x1B, SI = 0x0F, DC2 = 0x12;

} // namespace

std::u16string printerControlSequence(int32_t code)
{
    switch (code) {
    case zs10CPI:
        return {DC2, ESC, u'P'};
    case zs12CPI:
        return {DC2, ESC, u'M'};
    case zs15CPI:
        return {DC2, ESC, u'g'};
    case zs17CPI:
        // DC2 is not needed first, since SI selects condensed printing whether or not it was
        // already on.
        return {ESC, u'P', SI};
    case zs20CPI:
        return {ESC, u'M', SI};
    case zsBoldOn:
        return {ESC, u'E'};
    case zsBoldOff:
        return {ESC, u'F'};
    case zsItalicOn:
        return {ESC, u'4'};
    case zsItalicOff:
        return {ESC, u'5'};
    default:
        return {};
    }
}

} // namespace kxhost

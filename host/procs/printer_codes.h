/*
 * Control sequences of text printers for the control codes of text labels
 * ("GetZnakSterujacy"), in the ESC/P command set of dot-matrix printers.
 *
 * Each pitch sequence sets the pitch completely, whatever was selected before: 10, 12 and
 * 15 CPI cancel condensed printing (DC2) and select pica (ESC P), elite (ESC M) or 15 CPI
 * (ESC g); 17 and 20 CPI are condensed pica and condensed elite (ESC P or ESC M, then SI).
 * Bold is ESC E / ESC F, italic ESC 4 / ESC 5.
 */
#ifndef KXHOST_PROCS_PRINTER_CODES_H
#define KXHOST_PROCS_PRINTER_CODES_H

#include <cstdint>
#include <string>

namespace kxhost
{

// The sequence of a control code (a TZnakiSterujace ordinal, 0 to 8); empty for any other
// number.
std::u16string printerControlSequence(int32_t code);

} // namespace kxhost

#endif

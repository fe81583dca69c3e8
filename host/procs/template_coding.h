/*
 * The coding of read-only templates ("KodujDekodujRF"): a reversible transformation of the
 * template bytes so that a template marked read-only cannot be opened, changed and saved
 * back by the report engine alone.
 *
 * Every byte is XORed with a keystream byte that depends only on the seed and the byte's
 * position: the state starts at the seed and advances by the 32-bit linear congruential
 * step state = state * 1664525 + 1013904223 before each byte; the keystream byte is the
 * top 8 bits of the state. Applying the coding twice gives the input back, so the same
 * function codes and decodes. This keeps casual editing out; it is not encryption.
 */
#ifndef KXHOST_PROCS_TEMPLATE_CODING_H
#define KXHOST_PROCS_TEMPLATE_CODING_H

#include <cstddef>
#include <cstdint>

namespace kxhost
{

void kodujDekoduj(uint8_t *data, size_t n, uint32_t seed);
// With the seed of the host settings.
void kodujDekoduj(uint8_t *data, size_t n);

} // namespace kxhost

#endif

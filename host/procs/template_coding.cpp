/*
 * Coding of read-only templates (see template_coding.h).
 */
#include "procs/template_coding.h"

#include "procs/settings.h"

namespace kxhost
{

// XORs the buffer in place, restarting the keystream from the seed on each call, so a template
// must be passed whole, not in pieces.
void kodujDekoduj(uint8_t *data, size_t n, uint32_t seed)
{
    uint32_t state = seed;
    for (size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        data[i] ^= uint8_t(state >> 24);
    }
}

void kodujDekoduj(uint8_t *data, size_t n)
{
    kodujDekoduj(data, n, hostSettings().templateCodingSeed);
}

} // namespace kxhost

/*
 * Quick scans of UTF-16 text: for the units a printer or a layout must treat specially, and
 * the equality of short names.
 *
 * Every printed value is checked for line breaks (layout) and control characters (the text
 * devices) before it is placed; nearly all have neither, so the scan's cost is the whole cost.
 * With SSE2 (every x86-64) eight units are tested at once; elsewhere one at a time.
 */
#ifndef RTL_TEXTSCAN_H
#define RTL_TEXTSCAN_H

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtl
{

// True when some unit of s is below limit (limit 1..0xFFFF).
inline bool anyUnitBelow(std::u16string_view s, char16_t limit)
{
    const char16_t *p = s.data();
    const size_t n = s.size();
    size_t i = 0;
#if defined(__SSE2__)
    // An unsigned saturating subtraction leaves zero exactly in the lanes below limit.
    const __m128i floor = _mm_set1_epi16(short(limit - 1)), zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(v, floor), zero)) != 0)
            return true;
    }
#endif
    for (; i < n; ++i)
        if (p[i] < limit)
            return true;
    return false;
}

// a == b, for the short names looked up per record: four units compared at a time, without
// the ordering comparison a string_view's == goes through.
inline bool sameUnits(std::u16string_view a, std::u16string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        if (x != y)
            return false;
    }
    for (; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace rtl

#endif

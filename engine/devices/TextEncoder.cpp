// Encoding of the text devices' output.
#include "engine/devices/TextEncoder.h"

#include <memory>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/ansistring.h"

namespace engine
{

namespace detail
{
namespace
{ // file-local: other engine files have their own helpers

// Turns UTF-16 text into CP1250 or UTF-8 bytes appended to the caller's string. The constructor
// fixes the path: for CP1250 it takes a shared lookup table, otherwise the pointer stays null, and
// append() branches on that pointer alone. The byte-order mark is never added by append(); callers
// fetch it from bom(). Nothing is remembered between calls, so both halves of a surrogate pair
// must arrive in the same call.
const unsigned char *cp1250Table()
{
    // Built when the first CP1250 encoder is constructed and kept for the process; the language
    // makes this initialisation run once even with several threads.
    static const std::unique_ptr<unsigned char[]> table = [] {
        auto t = std::make_unique<unsigned char[]>(0x10000);
        // The counter is wider than char16_t, which would wrap at 0xFFFF and never end the loop.
        for (uint32_t c = 0; c < 0x10000; ++c)
            t[c] = rtl::unicodeToCp1250(char16_t(c));
        return t;
    }();
    return table.get();
}

} // namespace
} // namespace detail

TextEncoder::TextEncoder(TextEncoding encoding)
    : m_encoding(encoding),
      m_table(encoding == TextEncoding::Cp1250 ? detail::cp1250Table() : nullptr)
{
}

std::string_view TextEncoder::bom() const
{
    return m_encoding == TextEncoding::Utf8Bom ? std::string_view("\xEF\xBB\xBF", 3)
                                               : std::string_view();
}

void TextEncoder::append(std::string &out, char16_t c) const
{
    append(out, std::u16string_view(&c, 1));
}

void TextEncoder::append(std::string &out, std::u16string_view text) const
{
    if (m_table) {
        // One byte per code unit, so the final size is known up front; a surrogate pair takes two
        // bytes.
        size_t at = out.size();
        out.resize(at + text.size());
        char *p = out.data() + at;
        const char16_t *s = text.data();
        const size_t n = text.size();
        size_t i = 0;
#if defined(__SSE2__)
        // Eight units at a time: narrowed at once (CP1250 keeps every code below 0x80 as it
        // is), then the few others (a report's national letters) looked up one by one.
        const __m128i high = _mm_set1_epi16(short(0xFF80)), zero = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(p + i), _mm_packus_epi16(v, v));
            // The mask has two bits per unit: if only unit 3 is not ASCII, bits 6 and 7 are set,
            // ctz gives 6, k is 3, and 3 << 6 clears both.
            unsigned other =
                ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero))) &
                0xFFFFu;
            while (other) {
                const unsigned k = unsigned(__builtin_ctz(other)) / 2;
                p[i + k] = char(m_table[s[i + k]]);
                other &= ~(3u << (2 * k));
            }
        }
#endif
        // Handles the last units, or the whole text without SSE2.
        for (; i < n; ++i)
            p[i] = char(m_table[s[i]]);
        return;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; an unpaired half becomes
        // U+FFFD below.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

} // namespace engine

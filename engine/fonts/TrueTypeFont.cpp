// TrueType parsing and subsetting.
#include "engine/fonts/TrueTypeFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "rtl/exceptions.h"

namespace engine
{

namespace detail
{
namespace
{ // file-local: other engine files have their own helpers

// Parses TrueType files, measures text and writes reduced fonts holding only chosen glyphs. load
// looks in a cache shared by all threads and otherwise passes the file's bytes to fromBytes, which
// runs parse once to fill the metrics and the character maps. After that the font is handed out as
// const: advanceOf works from the prepared tables, while subset goes back to the raw bytes in
// m_data. Reads of font data go through Reader, which reports a position past the end by throwing
// from badFont.
constexpr uint32_t tagOf(const char t[4])
{
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
           uint32_t(uint8_t(t[2])) << 8 | uint32_t(uint8_t(t[3]));
}

[[noreturn]] void badFont(const std::string &path, const char *what)
{
    std::string msg = "Nieprawidłowy plik czcionki \"" + path + "\": " + what;
    throw rtl::EReadError(rtl::String::fromUtf8(msg).view());
}

// Bounds-checked big-endian reads over the file bytes.
struct Reader {
    // Both members are references, so a Reader must not outlive the strings it was made from.
    const std::string &data;
    const std::string &path;
    void need(size_t off, size_t n) const
    {
        // Subtracting from the size, instead of adding off and n, keeps a huge n from wrapping
        // round and passing the check.
        if (off > data.size() || n > data.size() - off)
            badFont(path, "dane poza końcem pliku");
    }
    uint8_t u8(size_t off) const
    {
        need(off, 1);
        return uint8_t(data[off]);
    }
    uint16_t u16(size_t off) const
    {
        need(off, 2);
        return uint16_t(uint8_t(data[off]) << 8 | uint8_t(data[off + 1]));
    }
    int16_t s16(size_t off) const { return int16_t(u16(off)); }
    uint32_t u32(size_t off) const
    {
        need(off, 4);
        return uint32_t(uint8_t(data[off])) << 24 | uint32_t(uint8_t(data[off + 1])) << 16 |
               uint32_t(uint8_t(data[off + 2])) << 8 | uint32_t(uint8_t(data[off + 3]));
    }
};

void put16(std::string &s, uint16_t v)
{
    s += char(v >> 8);
    s += char(v & 0xFF);
}
void put32(std::string &s, uint32_t v)
{
    put16(s, uint16_t(v >> 16));
    put16(s, uint16_t(v & 0xFFFF));
}
void set32(std::string &s, size_t off, uint32_t v)
{
    // Overwrites four bytes in place, so they must already exist in s.
    s[off] = char(v >> 24);
    s[off + 1] = char(v >> 16);
    s[off + 2] = char(v >> 8);
    s[off + 3] = char(v);
}

uint32_t checksum(std::string_view s)
{
    // Sums big-endian 32-bit words modulo 2^32, treating a short tail as if padded with zeros. The
    // bytes 00 00 00 01 02 give 1 + 0x02000000 = 0x02000001, so a table has the same sum with or
    // without its padding.
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 4 <= s.size(); i += 4)
        sum += uint32_t(uint8_t(s[i])) << 24 | uint32_t(uint8_t(s[i + 1])) << 16 |
               uint32_t(uint8_t(s[i + 2])) << 8 | uint32_t(uint8_t(s[i + 3]));
    uint32_t last = 0;
    for (int k = 0; i < s.size(); ++i, ++k)
        last |= uint32_t(uint8_t(s[i])) << (24 - 8 * k);
    return sum + last;
}

std::mutex g_cacheMutex;
// Keyed by path and face index. Entries are not removed here, so a loaded font stays alive even
// when no caller holds it.
std::map<std::pair<std::string, int>, std::shared_ptr<const TrueTypeFont>> g_cache;

} // namespace
} // namespace detail

using detail::Reader;
using detail::tagOf;

std::shared_ptr<const TrueTypeFont> TrueTypeFont::load(const std::string &path, int faceIndex)
{
    // Held through reading and parsing too, so two threads asking for the same font parse it once.
    // If parsing throws, nothing is stored and the next call tries again.
    std::lock_guard lock(detail::g_cacheMutex);
    auto key = std::make_pair(path, faceIndex);
    auto it = detail::g_cache.find(key);
    if (it != detail::g_cache.end())
        return it->second;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw rtl::EFOpenError(
            rtl::String::fromUtf8("Nie można otworzyć pliku czcionki \"" + path + "\"").view());
    std::ostringstream ss;
    ss << in.rdbuf();
    auto font = fromBytes(ss.str(), faceIndex, path);
    detail::g_cache.emplace(key, font);
    return font;
}

std::shared_ptr<const TrueTypeFont> TrueTypeFont::fromBytes(std::string bytes, int faceIndex,
                                                            const std::string &nameForErrors)
{
    std::shared_ptr<TrueTypeFont> f(new TrueTypeFont());
    f->m_path = nameForErrors;
    f->m_data = std::move(bytes);
    // m_data and m_path must be set first: parse reads the one and names the other in its errors.
    f->parse(faceIndex);
    return f;
}

TrueTypeFont::Table TrueTypeFont::table(const char tag[4]) const
{
    uint32_t t = tagOf(tag);
    for (auto &[k, v] : m_tables)
        if (k == t)
            return v;
    // A missing table comes back with length 0, which is how callers recognise it.
    return {};
}

void TrueTypeFont::parse(int faceIndex)
{
    Reader r{m_data, m_path};
    size_t dir = 0;
    // A collection lists the directory offset of each face from byte 12, four bytes apiece, so
    // face 2 is found at byte 20. A plain font ignores faceIndex and keeps its directory at 0.
    if (r.u32(0) == tagOf("ttcf")) {
        uint32_t count = r.u32(8);
        if (faceIndex < 0 || uint32_t(faceIndex) >= count)
            detail::badFont(m_path, "brak kroju o podanym numerze w kolekcji");
        dir = r.u32(12 + 4 * size_t(faceIndex));
    }
    uint32_t version = r.u32(dir);
    if (version == tagOf("OTTO"))
        detail::badFont(m_path, "czcionka z konturami CFF nie jest obsługiwana");
    if (version != 0x00010000 && version != tagOf("true"))
        detail::badFont(m_path, "to nie jest czcionka TrueType");
    uint16_t numTables = r.u16(dir + 4);
    for (uint16_t i = 0; i < numTables; ++i) {
        size_t e = dir + 12 + 16 * size_t(i);
        Table t{r.u32(e + 8), r.u32(e + 12)};
        // Checks the whole table against the file here, so later code can copy it by offset and
        // length.
        r.need(t.offset, t.length);
        m_tables.emplace_back(r.u32(e), t);
    }
    // The minimum lengths cover the fixed fields read below; hhea, for example, needs 36 bytes
    // because its last field starts at 34.
    auto required = [&](const char *tag, uint32_t minLen) {
        Table t = table(tag);
        if (t.length < minLen)
            detail::badFont(m_path, (std::string("brak tabeli ") + tag).c_str());
        return t;
    };
    Table head = required("head", 54), hhea = required("hhea", 36), maxp = required("maxp", 6);
    Table hmtx = required("hmtx", 4), cmap = required("cmap", 4);
    required("glyf", 0);
    required("loca", 2);

    m_unitsPerEm = r.u16(head.offset + 18);
    if (m_unitsPerEm < 16 || m_unitsPerEm > 16384)
        detail::badFont(m_path, "nieprawidłowa liczba jednostek na firet");
    m_xMin = r.s16(head.offset + 36);
    m_yMin = r.s16(head.offset + 38);
    m_xMax = r.s16(head.offset + 40);
    m_yMax = r.s16(head.offset + 42);
    m_bold = (r.u16(head.offset + 44) & 1) != 0;
    m_indexToLocFormat = r.s16(head.offset + 50);
    m_numGlyphs = r.u16(maxp.offset + 4);
    if (m_numGlyphs == 0)
        detail::badFont(m_path, "brak glifów");

    m_ascender = r.s16(hhea.offset + 4);
    // The file gives depths below the baseline as negative numbers; they are stored with the sign
    // turned, so -400 becomes 400.
    m_descender = -r.s16(hhea.offset + 6);
    // These hhea values stand in when OS/2 is absent or too short.
    m_winAscent = m_ascender;
    m_winDescent = m_descender;
    m_capHeight = m_ascender;
    // 78 bytes reach the end of the field at 76. The capital height at 88 needs both table version
    // 2 and 90 bytes.
    if (Table os2 = table("OS/2"); os2.length >= 78) {
        m_weightClass = r.u16(os2.offset + 4);
        m_ascender = r.s16(os2.offset + 68);
        m_descender = -r.s16(os2.offset + 70);
        m_winAscent = r.u16(os2.offset + 74);
        m_winDescent = r.u16(os2.offset + 76);
        if (r.u16(os2.offset) >= 2 && os2.length >= 90)
            m_capHeight = r.s16(os2.offset + 88);
    }
    if (Table post = table("post"); post.length >= 16) {
        // A signed 16.16 fixed-point number: 0xFFF40000 gives -12.0.
        m_italicAngle = int32_t(r.u32(post.offset + 4)) / 65536.0;
        m_fixedPitch = r.u32(post.offset + 12) != 0;
    }

    // Advance widths: glyphs past numberOfHMetrics repeat the last advance.
    uint16_t numHMetrics = r.u16(hhea.offset + 34);
    // With zero metrics the index numHMetrics - 1 below would be -1.
    if (numHMetrics == 0 || size_t(numHMetrics) * 4 > hmtx.length)
        detail::badFont(m_path, "nieprawidłowa tabela hmtx");
    m_advances.resize(size_t(m_numGlyphs));
    // Ascending order matters, as later glyphs copy an entry already filled. With 3 metrics and 5
    // glyphs, glyphs 3 and 4 take the advance of glyph 2.
    for (int g = 0; g < m_numGlyphs; ++g)
        m_advances[size_t(g)] = g < numHMetrics ? r.u16(hmtx.offset + 4 * size_t(g))
                                                : m_advances[size_t(numHMetrics - 1)];

    // Character map: the best Unicode subtable, format 12 over format 4.
    m_bmpGlyph.assign(0x10000, 0);
    size_t best = 0;
    int bestScore = 0;
    bool symbol = false;
    uint16_t nSub = r.u16(cmap.offset + 2);
    for (uint16_t i = 0; i < nSub; ++i) {
        size_t e = cmap.offset + 4 + 8 * size_t(i);
        uint16_t platform = r.u16(e), encoding = r.u16(e + 2);
        size_t sub = cmap.offset + r.u32(e + 4);
        uint16_t format = r.u16(sub);
        int score = 0;
        if (format == 12 && (platform == 0 || (platform == 3 && encoding == 10)))
            score = 4;
        else if (format == 4 && (platform == 0 || (platform == 3 && encoding == 1)))
            score = 3;
        else if (format == 4 && platform == 3 && encoding == 0)
            score = 1;
        // Strictly greater, so the first of equally good subtables wins. A symbol map scores 1 and
        // is used only when there is no other.
        if (score > bestScore) {
            bestScore = score;
            best = sub;
            symbol = platform == 3 && encoding == 0;
        }
    }
    if (bestScore == 0)
        detail::badFont(m_path, "brak mapy znaków Unicode");
    auto setGlyph = [&](uint32_t c, uint32_t g) {
        // Glyph numbers outside the font become 0, the missing glyph, so values stored in
        // m_bmpGlyph are valid indexes into m_advances.
        if (g >= uint32_t(m_numGlyphs))
            g = 0;
        if (c < 0x10000)
            m_bmpGlyph[c] = uint16_t(g);
    };
    // Only formats 4 and 12 can score above 0, so the else branch is format 12.
    if (r.u16(best) == 4) {
        // segX2 is twice the segment count, the byte size of each of the four parallel arrays; the
        // extra 2 skips a padding word after the first. With segX2 = 8 they start at best + 14,
        // 24, 32 and 40.
        uint16_t segX2 = r.u16(best + 6);
        size_t ends = best + 14, starts = ends + segX2 + 2, deltas = starts + segX2,
               rangeOffs = deltas + segX2;
        for (size_t s = 0; s < segX2 / 2u; ++s) {
            uint16_t end = r.u16(ends + 2 * s), start = r.u16(starts + 2 * s);
            uint16_t delta = r.u16(deltas + 2 * s), ro = r.u16(rangeOffs + 2 * s);
            if (start > end)
                continue;
            // c is 32 bits wide so that c++ cannot wrap when end is 0xFFFF; that code itself is
            // skipped.
            for (uint32_t c = start; c <= end && c != 0xFFFF; ++c) {
                uint32_t g;
                // The sum is taken modulo 65536, which lets delta act as a negative number: 0x41 +
                // 0xFFE3 gives glyph 0x24.
                if (ro == 0)
                    g = uint16_t(c + delta);
                else {
                    // The offset counts from the segment's own slot in rangeOffs. For s = 1, ro =
                    // 6 and the third character, the glyph is at rangeOffs + 2 + 6 + 4.
                    size_t at = rangeOffs + 2 * s + ro + 2 * (c - start);
                    g = r.u16(at);
                    // A zero entry means no glyph and must stay 0, so delta is not added.
                    if (g)
                        g = uint16_t(g + delta);
                }
                setGlyph(c, g);
            }
        }
        if (symbol) // symbol fonts map their characters at U+F000 + code
            for (uint32_t c = 0x20; c < 0x100; ++c)
                if (!m_bmpGlyph[c])
                    m_bmpGlyph[c] = m_bmpGlyph[0xF000 + c];
    } else {
        uint32_t nGroups = r.u32(best + 12);
        // Rejects an oversized group count before the loop starts.
        r.need(best + 16, size_t(nGroups) * 12);
        for (uint32_t i = 0; i < nGroups; ++i) {
            size_t e = best + 16 + 12 * size_t(i);
            uint32_t first = r.u32(e), last = r.u32(e + 4), g = r.u32(e + 8);
            if (first > last || last > 0x10FFFF)
                continue;
            // A group may cross U+10000 and is then split. For 0xFFF0 to 0x1000F starting at glyph
            // 100, the flat table gets glyphs 100 to 115 and the supplementary range starts at
            // 116.
            for (uint32_t c = first; c <= last && c < 0x10000; ++c)
                setGlyph(c, g + (c - first));
            if (last >= 0x10000)
                m_supplementary.push_back(
                    {std::max(first, 0x10000u), last, g + (std::max(first, 0x10000u) - first)});
        }
        // supplementaryGlyph does a binary search and needs this order.
        std::sort(m_supplementary.begin(), m_supplementary.end(),
                  [](const Range &a, const Range &b) { return a.first < b.first; });
    }
    // One width per UTF-16 unit, so advanceOf needs a single lookup for most text; control
    // characters below 32 get width 0.
    m_bmpAdvance.resize(0x10000);
    for (uint32_t c = 0; c < 0x10000; ++c)
        m_bmpAdvance[c] = c < 32 ? 0 : advance(m_bmpGlyph[c]);
    // Surrogates are measured as pairs by advanceOf; alone they take no room.
    for (uint32_t c = 0xD800; c < 0xE000; ++c)
        m_bmpAdvance[c] = 0;

    // PostScript name: name id 6, Windows Unicode or Mac Roman.
    if (Table name = table("name"); name.length >= 6) {
        uint16_t count = r.u16(name.offset + 2);
        size_t strings = name.offset + r.u16(name.offset + 4);
        // Stops at the first record that leaves a usable name.
        for (uint16_t i = 0; i < count && m_postScriptName.empty(); ++i) {
            size_t e = name.offset + 6 + 12 * size_t(i);
            uint16_t platform = r.u16(e), id = r.u16(e + 6), len = r.u16(e + 8),
                     off = r.u16(e + 10);
            if (id != 6)
                continue;
            r.need(strings + off, len);
            std::string s;
            // These platforms store UTF-16 big-endian, and only the low byte of each unit is kept.
            // The filter below then drops blanks, non-ASCII bytes and the delimiters PostScript
            // does not allow in a name.
            if (platform == 3 || platform == 0) {
                for (size_t k = 0; k + 1 < len; k += 2)
                    s += char(r.u8(strings + off + k + 1));
            } else
                s.assign(m_data, strings + off, len);
            for (char ch : s)
                if (ch > 32 && ch < 127 && !std::strchr("[](){}<>/%", ch))
                    m_postScriptName += ch;
        }
    }
    if (m_postScriptName.empty())
        m_postScriptName = "Font";
}

uint16_t TrueTypeFont::supplementaryGlyph(char32_t c) const
{
    // Finds the first range starting after c; the one before it is the only range that can hold c,
    // provided ranges do not overlap.
    auto it = std::upper_bound(m_supplementary.begin(), m_supplementary.end(), uint32_t(c),
                               [](uint32_t v, const Range &r) { return v < r.first; });
    if (it == m_supplementary.begin())
        return 0;
    --it;
    if (c > it->last)
        return 0;
    uint32_t g = it->glyph + (uint32_t(c) - it->first);
    // Range ends are not checked against the glyph count while parsing, so it is done here.
    return g < uint32_t(m_numGlyphs) ? uint16_t(g) : 0;
}

int64_t TrueTypeFont::advanceOf(std::u16string_view text) const
{
    int64_t sum = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        char16_t c = text[i];
        // The i + 1 < n test keeps a high surrogate at the end of the text from reading past it.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The sum is in font
            // units, not scaled to a size.
            char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            sum += advance(glyphOf(cp));
            ++i;
        } else
            sum += m_bmpAdvance[c];
    }
    return sum;
}

// Glyph numbers do not change: dropped glyphs become empty entries in loca. This is why hmtx and
// maxp can be copied as they are and the references inside composite glyphs still hold.
std::string TrueTypeFont::subset(const std::vector<uint16_t> &glyphs) const
{
    Reader r{m_data, m_path};
    Table glyf = table("glyf"), loca = table("loca");
    auto glyphRange = [&](uint32_t g) -> std::pair<uint32_t, uint32_t> {
        uint32_t a, b;
        // The short format stores half the byte offset: entries 50 and 80 mean bytes 100 to 160 of
        // glyf. A glyph ends where the next one starts.
        if (m_indexToLocFormat == 0) {
            a = 2u * r.u16(loca.offset + 2 * size_t(g));
            b = 2u * r.u16(loca.offset + 2 * size_t(g) + 2);
        } else {
            a = r.u32(loca.offset + 4 * size_t(g));
            b = r.u32(loca.offset + 4 * size_t(g) + 4);
        }
        if (b < a || b > glyf.length)
            detail::badFont(m_path, "nieprawidłowa tabela loca");
        return {a, b};
    };

    // The glyphs to keep: the requested ones, glyph 0 and the parts of composites.
    std::vector<bool> keep(size_t(m_numGlyphs), false);
    std::vector<uint16_t> todo(glyphs);
    todo.push_back(0);
    while (!todo.empty()) {
        uint16_t g = todo.back();
        todo.pop_back();
        // Skipping glyphs already kept also ends the loop when composites refer to each other in a
        // circle.
        if (g >= m_numGlyphs || keep[g])
            continue;
        keep[g] = true;
        auto [a, b] = glyphRange(g);
        // A negative contour count marks a composite; other glyphs have no parts to follow.
        if (b - a < 10 || r.s16(glyf.offset + a) >= 0)
            continue;
        size_t p = glyf.offset + a + 10, end = glyf.offset + b;
        for (int guard = 0; guard < 1000 && p + 4 <= end; ++guard) {
            uint16_t flags = r.u16(p);
            todo.push_back(r.u16(p + 2));
            // The flags decide the record's length: two word or byte arguments, then an optional
            // scale of 2, 4 or 8 bytes. Flags 0x0023 mean word arguments, no scale and another
            // part to come, so p moves on by 8.
            p += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                p += 2;
            else if (flags & 0x0040)
                p += 4;
            else if (flags & 0x0080)
                p += 8;
            if (!(flags & 0x0020))
                break;
        }
    }

    std::string newGlyf, newLoca;
    newLoca.reserve(4 * size_t(m_numGlyphs + 1));
    for (int g = 0; g < m_numGlyphs; ++g) {
        // Written for dropped glyphs too, whose start then equals the next start, giving them
        // length 0.
        detail::put32(newLoca, uint32_t(newGlyf.size()));
        if (!keep[size_t(g)])
            continue;
        auto [a, b] = glyphRange(uint32_t(g));
        newGlyf.append(m_data, glyf.offset + a, b - a);
        // Keeps each glyph on a 4-byte boundary; 13 bytes of data take up 16.
        while (newGlyf.size() % 4)
            newGlyf += '\0';
    }
    // The extra entry after the last glyph marks where that glyph ends.
    detail::put32(newLoca, uint32_t(newGlyf.size()));

    auto copyOf = [&](const char *tag) {
        Table t = table(tag);
        return std::string(m_data, t.offset, t.length);
    };
    std::string head = copyOf("head");
    // The field must be 0 while the sums are taken, both for the head table and for the whole
    // file.
    detail::set32(head, 8, 0);  // checkSumAdjustment, set below
    // newLoca is written with 32-bit offsets whatever format the source used, so head has to say
    // so.
    head[50] = 0, head[51] = 1; // long loca offsets
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("head", head);
    out.emplace_back("hhea", copyOf("hhea"));
    out.emplace_back("maxp", copyOf("maxp"));
    out.emplace_back("hmtx", copyOf("hmtx"));
    out.emplace_back("loca", newLoca);
    out.emplace_back("glyf", newGlyf);
    // Optional tables are copied only when present. No cmap is written, so users of the result
    // must address glyphs by number.
    for (const char *tag : {"cvt ", "fpgm", "prep", "OS/2"})
        if (table(tag).length)
            out.emplace_back(tag, copyOf(tag));
    // The table directory must be in ascending tag order; capitals sort first, so "OS/2" leads.
    std::sort(out.begin(), out.end());

    std::string font;
    uint16_t n = uint16_t(out.size());
    uint16_t pow2 = 1, log2 = 0;
    // Finds the largest power of two not above n for the directory's search fields. Ten tables
    // give pow2 = 8 and log2 = 3, and so the values 128, 3 and 32.
    while (pow2 * 2 <= n)
        pow2 *= 2, ++log2;
    detail::put32(font, 0x00010000);
    detail::put16(font, n);
    detail::put16(font, uint16_t(pow2 * 16));
    detail::put16(font, log2);
    detail::put16(font, uint16_t(n * 16 - pow2 * 16));
    // Data starts right after the directory, at byte 172 for ten tables.
    uint32_t offset = 12 + 16u * n;
    for (auto &[tag, data] : out) {
        font.append(tag, 0, 4);
        detail::put32(font, detail::checksum(data));
        detail::put32(font, offset);
        detail::put32(font, uint32_t(data.size()));
        // Rounds up to a multiple of 4, so 54 bytes advance the offset by 56. This must match the
        // padding written in the next loop, or the directory would point to the wrong places.
        offset += uint32_t((data.size() + 3) & ~size_t(3));
    }
    size_t headAt = 0;
    for (auto &[tag, data] : out) {
        if (tag == "head")
            headAt = font.size();
        font += data;
        while (font.size() % 4)
            font += '\0';
    }
    // Must come last, when all other bytes are final. The sum of the finished file, this field
    // included, then wraps to 0xB1B0AFBA.
    detail::set32(font, headAt + 8, 0xB1B0AFBAu - detail::checksum(font));
    return font;
}

} // namespace engine

// A TrueType font file read by our own small parser.
//
// Reads what layout and the PDF writer need: the header tables (head, hhea, maxp, OS/2,
// post), advance widths (hmtx), the character map (cmap formats 4 and 12), the PostScript
// name (name) and the outlines (glyf/loca) for subsetting. Fonts with CFF outlines are
// refused: the PDF writer embeds TrueType subsets only, and a refused face falls back to
// another font at resolution time.
//
// Every read is bounds-checked; a damaged file raises EReadError naming the file. A loaded
// font is immutable and shared (load() caches by path and face index).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class TrueTypeFont
{
  public:
    // Parses the face (index into a collection file, 0 for a single font); cached.
    static std::shared_ptr<const TrueTypeFont> load(const std::string &path, int faceIndex = 0);
    // Parses font bytes held in memory (tests, fonts stored elsewhere); not cached.
    static std::shared_ptr<const TrueTypeFont> fromBytes(std::string bytes, int faceIndex,
                                                         const std::string &nameForErrors);

    const std::string &path() const { return m_path; }
    const std::string &postScriptName() const { return m_postScriptName; }
    int unitsPerEm() const { return m_unitsPerEm; }
    int numGlyphs() const { return m_numGlyphs; }
    // Vertical metrics in font units (descent positive, below the baseline).
    int winAscent() const { return m_winAscent; }
    int winDescent() const { return m_winDescent; }
    int typoAscender() const { return m_ascender; }
    int typoDescender() const { return m_descender; }
    int capHeight() const { return m_capHeight; }
    double italicAngle() const { return m_italicAngle; }
    bool isFixedPitch() const { return m_fixedPitch; }
    bool isBold() const { return m_bold; }
    int weightClass() const { return m_weightClass; }
    int xMin() const { return m_xMin; }
    int yMin() const { return m_yMin; }
    int xMax() const { return m_xMax; }
    int yMax() const { return m_yMax; }

    // Glyph of a character (0: the font lacks it).
    uint16_t glyphOf(char32_t c) const
    {
        return c < 0x10000 ? m_bmpGlyph[c] : supplementaryGlyph(c);
    }
    uint16_t advance(uint16_t glyph) const
    {
        return glyph < m_advances.size() ? m_advances[glyph] : m_advances.back();
    }
    // Advance of a BMP code unit, zero for control characters (they take no room).
    uint16_t advanceOfUnit(char16_t c) const { return m_bmpAdvance[c]; }
    // Sum of the advances of a UTF-16 text in font units.
    int64_t advanceOf(std::u16string_view text) const;

    // A TrueType font holding only the given glyphs' outlines (plus the composite parts they
    // use and glyph 0); glyph ids are kept, so the subset is addressed with the same ids.
    std::string subset(const std::vector<uint16_t> &glyphs) const;

    struct Table {
        uint32_t offset = 0, length = 0;
    };

  private:
    TrueTypeFont() = default;
    void parse(int faceIndex);
    uint16_t supplementaryGlyph(char32_t c) const;
    Table table(const char tag[4]) const;

    std::string m_path;
    std::string m_data;
    std::vector<std::pair<uint32_t, Table>> m_tables; // tag -> place
    std::string m_postScriptName;
    int m_unitsPerEm = 1000, m_numGlyphs = 0, m_indexToLocFormat = 0;
    int m_winAscent = 0, m_winDescent = 0, m_ascender = 0, m_descender = 0, m_capHeight = 0;
    int m_weightClass = 400;
    int m_xMin = 0, m_yMin = 0, m_xMax = 0, m_yMax = 0;
    double m_italicAngle = 0;
    bool m_fixedPitch = false, m_bold = false;
    std::vector<uint16_t> m_advances;
    std::vector<uint16_t> m_bmpGlyph;   // 65536 entries
    std::vector<uint16_t> m_bmpAdvance; // 65536 entries
    struct Range {
        uint32_t first, last, glyph;
    };
    std::vector<Range> m_supplementary; // sorted, non-overlapping
};

} // namespace engine

// Text metrics of the report fonts, shared by layout and every device.
//
// A FontSpec (family name, size, style) is resolved to a real font file through fontconfig,
// with the usual Windows families mapped to their metric-compatible Liberation fonts ("Arial"
// and "Helvetica" to Liberation Sans, "Times New Roman" to Liberation Serif, "Courier New" to
// Liberation Mono) and DejaVu Sans as the last resort. The metrics come from the font's own
// tables (our TrueType reader), never from a toolkit, so that the widths generation lays out
// with are exactly the widths the PDF writer embeds and the printer draws.
//
// Vertical metrics follow the Windows convention the templates were designed with: ascent and
// descent are the font's usWinAscent / usWinDescent, and the line height is their sum (no
// external leading).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/pages/Page.h"

namespace engine
{

class TrueTypeFont;

class FontMetrics
{
  public:
    // Cached per spec (name compared as given, size and style; colour does not matter).
    // The reference stays valid for the life of the process.
    static const FontMetrics &of(const FontSpec &spec);

    // Advance width of the text at the FontSpec's size (no kerning; control characters below
    // 32 take no room).
    Micron textWidth(std::u16string_view text) const;
    Micron ascent() const { return m_ascent; }
    Micron descent() const { return m_descent; }
    Micron lineHeight() const { return m_ascent + m_descent; }
    // Path of the resolved font file.
    const std::string &fontFile() const;

    // For devices: the parsed font file (shared by all sizes of one face) and the size.
    const TrueTypeFont &font() const { return *m_font; }
    double size() const { return m_size; }
    // Width of a sum of advance widths in font units, at this size.
    Micron unitsToMicron(int64_t units) const;
    // Micrometres per font unit at this size.
    double unitScale() const { return m_unitScale; }

    FontMetrics(std::shared_ptr<const TrueTypeFont> font, double size);

  private:
    std::shared_ptr<const TrueTypeFont> m_font;
    double m_size;
    double m_unitScale; // micrometres per font unit
    Micron m_ascent, m_descent;
};

// Resolves a family name and style bits (fsBold, fsItalic) to a font file path and face index.
struct ResolvedFont {
    std::string file;
    int index = 0;
};
ResolvedFont resolveFontFile(std::u16string_view family, uint8_t style);

// Breaks text into lines that fit width (word wrap at blanks, hard breaks at CR LF / LF;
// a word longer than the width is broken by characters). Without wordWrap only the hard
// breaks split the text. Blanks at a soft break are dropped.
std::vector<rtl::String> wrapText(const FontSpec &font, std::u16string_view text, Micron width,
                                  bool wordWrap);

} // namespace engine

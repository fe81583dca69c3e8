// Generated pages: what generation produces and every device consumes.
//
// A page is a list of draw commands in page coordinates (micrometres from the top-left
// corner of the paper, y growing downwards), so that the PDF writer, the printer, the
// preview, the archive and the character-grid text device all render the same pages.
// Fonts are interned in a FontTable shared by the pages of one job: commands refer to a
// font by its index, which lets devices cache what they derive from a font (embedded font
// objects, metrics, glyph runs) once per job instead of once per text.
//
// Generation hands pages to the devices one at a time; nothing here requires that all pages
// of a job stay in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "rtl/ustring.h"

namespace engine
{

// Lengths in micrometres; 1 mm = 1000.
using Micron = int32_t;

// What a page can hold. A PDF 1.x page is 3 to 14,400 units of 1/72 inch in each direction
// (14,400 units are 200 inches); no length of a page, a margin, a band or a component goes
// beyond the largest one, which also keeps the sums generation makes of a few such lengths
// far inside a Micron.
constexpr Micron kMinPaperMicron = 1059;    // 3/72 inch, rounded up
constexpr Micron kMaxPaperMicron = 5080000; // 200 inches
constexpr double kMaxFontPoints = 14400;    // a letter as high as the highest page
constexpr double kMinFontPoints = 0.1;      // below it no text can be read (nor measured)
// The tallest a component may grow when its text stretches it (268 m, some 900 pages): beyond
// it the sums of placing it over pages would leave a Micron.
constexpr Micron kMaxLaidOutMicron = 1 << 28;
// Rounded to the micrometre; a length no Micron holds saturates (and is then refused where
// lengths are checked), one that is not a number is 0.
constexpr Micron saturatedMicron(double um)
{
    if (!(um == um))
        return 0;
    if (um >= 2147483647.0)
        return 2147483647;
    if (um <= -2147483648.0)
        return -2147483647 - 1;
    return Micron(um + (um >= 0 ? 0.5 : -0.5));
}
constexpr Micron mmToMicron(double mm)
{
    return saturatedMicron(mm * 1000.0);
}
constexpr double micronToMm(Micron m)
{
    return m / 1000.0;
}
constexpr double micronToPt(Micron m)
{
    return m * 72.0 / 25400.0;
}

// Colours as 0x00BBGGRR (the host's colour values); clNone for "no colour".
using Colour = uint32_t;
constexpr Colour clBlack = 0x000000;
constexpr Colour clWhite = 0xFFFFFF;
constexpr Colour clNone = 0x1FFFFFFF;

enum FontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

namespace detail
{
// The default font name as a constant text (reference count -1): each FontSpec made starts
// with it, and a constant is shared without an allocation or a count.
struct ConstantFontName {
    KxStrRec rec;
    char16_t chars[6];
};
inline ConstantFontName g_defaultFontName = {{-1, 5}, {u'A', u'r', u'i', u'a', u'l', 0}};
} // namespace detail

struct FontSpec {
    rtl::String name = rtl::String::adopt(detail::g_defaultFontName.chars);
    double size = 10.0; // points
    uint8_t style = 0;  // FontStyle bits
    Colour colour = clBlack;
    friend bool operator==(const FontSpec &a, const FontSpec &b)
    {
        return a.name == b.name && a.size == b.size && a.style == b.style && a.colour == b.colour;
    }
};

// The fonts of one job; index stable for the job's life.
class FontTable
{
  public:
    int32_t intern(const FontSpec &f);
    const FontSpec &at(int32_t index) const { return m_fonts[size_t(index)]; }
    int32_t size() const { return int32_t(m_fonts.size()); }

  private:
    std::vector<FontSpec> m_fonts;
    size_t m_last = 0; // the index intern answered last
};

enum class HAlign : uint8_t { Left, Center, Right, Justify };
enum class VAlign : uint8_t { Top, Middle, Bottom };

// One line of text laid out by generation: devices draw it as it is (no re-wrapping), so
// every device shows the same line breaks. x/y is the top-left of the line's box; the
// baseline lies at y + the font's ascent.
struct TextCmd {
    Micron x = 0, y = 0, width = 0, height = 0;
    int32_t font = 0;
    HAlign align = HAlign::Left;
    rtl::String text;
    // False when whoever made the command knows the text has no unit below 32 (no control
    // character, no line break): devices then need not scan it for those.
    bool mayHoldControls = true;
};

struct LineCmd {
    Micron x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Micron penWidth = 250; // 0.25 mm
    Colour colour = clBlack;
    uint8_t style = 0; // 0 solid, 1 dash, 2 dot
};

enum class ShapeKind : uint8_t { Rectangle, RoundRect, Ellipse, Square, Circle };

struct ShapeCmd {
    ShapeKind kind = ShapeKind::Rectangle;
    Micron x = 0, y = 0, width = 0, height = 0;
    Micron penWidth = 250;
    Colour penColour = clBlack;  // clNone: no outline
    Colour brushColour = clNone; // clNone: not filled
};

// Encoded image bytes (PNG, JPEG, BMP), shared between the pages that show the same picture.
struct ImageData {
    std::vector<uint8_t> bytes;
    int32_t pixelWidth = 0, pixelHeight = 0;
};

struct ImageCmd {
    Micron x = 0, y = 0, width = 0, height = 0;
    std::shared_ptr<const ImageData> image;
    bool stretch = true;
    bool keepAspect = false;
    bool center = false;
};

// A bar code already encoded into bars: modules of the given width, dark where the row's
// bit is set; rows stack vertically (one row for linear codes).
struct BarCodeCmd {
    Micron x = 0, y = 0, width = 0, height = 0;
    std::vector<std::vector<bool>> rows;
    Colour colour = clBlack;
    rtl::String humanReadable; // drawn below the bars when not empty
    int32_t font = 0;
};

using DrawCommand = std::variant<TextCmd, LineCmd, ShapeCmd, ImageCmd, BarCodeCmd>;

enum class Orientation : uint8_t { Portrait, Landscape };

struct Page {
    int32_t pageNo = 1;         // absolute, from 1
    Micron paperWidth = 210000; // as printed (landscape already swapped)
    Micron paperHeight = 297000;
    Orientation orientation = Orientation::Portrait;
    std::vector<DrawCommand> commands;
    // Outline entries that point at this page (group values, report title).
    std::vector<rtl::String> outline;
};

// What devices get before the first page.
struct JobInfo {
    rtl::String documentName;
    const FontTable *fonts = nullptr;
    int32_t pageCount = 0; // 0 when not known in advance
    int32_t copies = 1;
};

} // namespace engine

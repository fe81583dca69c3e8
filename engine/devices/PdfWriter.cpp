// The PDF writer: objects, content streams, font subsets, images.
#include "engine/devices/PdfWriter.h"

#include <zlib.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/devices/OutputFile.h"
#include "engine/fonts/TrueTypeFont.h"
#include "engine/generation/ReportGenerator.h"
#include "engine/pages/FontMetrics.h"
#include "rtl/exceptions.h"
#include "rtl/numconv.h"

namespace engine
{

namespace detail
{
namespace
{ // file-local: other engine files have their own helpers

// ---- fast number output ----------------------------------------------------------------

void appendUInt(std::string &s, uint64_t v)
{
    // The largest 64-bit value has 20 digits, so 24 bytes are enough. Digits are filled in from
    // the back, and the do loop runs once even for 0, giving "0".
    char buf[24];
    char *p = buf + sizeof buf;
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v);
    s.append(p, size_t(buf + sizeof buf - p));
}

void appendInt(std::string &s, int64_t v)
{
    if (v < 0) {
        s += '-';
        appendUInt(s, uint64_t(0) - uint64_t(v)); // the most negative value has no negation
    } else
        appendUInt(s, uint64_t(v));
}

// A value given in hundredths, written with at most two decimals ("12.5", "3", "-0.07").
void appendHundredths(std::string &s, int64_t hundredths)
{
    // The sign is written apart because -7 / 100 is 0 and would lose it: -7 gives "-", "0", ".07".
    // 1250 gives "12.5", the trailing zero dropped.
    uint64_t h = uint64_t(hundredths);
    if (hundredths < 0) {
        s += '-';
        h = uint64_t(0) - h;
    }
    appendUInt(s, h / 100);
    int frac = int(h % 100);
    if (frac) {
        s += '.';
        s += char('0' + frac / 10);
        if (frac % 10)
            s += char('0' + frac % 10);
    }
}

// A length in micrometres that page arithmetic (in doubles) gave, as an integer: rounded, and
// saturated far beyond any page (a page or shape from an archive may carry any value), so
// that what is written stays a number and every later sum stays inside an int64_t.
inline int64_t roundedMicron(double um)
{
    constexpr double kSaturated = 1e15;
    // Written as a negated comparison so that a NaN, which fails every ordering test, also enters
    // this branch; um == um then tells it from a very small number.
    if (!(um > -kSaturated))
        return um == um ? -int64_t(kSaturated) : 0; // not a number: 0
    if (!(um < kSaturated))
        return int64_t(kSaturated);
    return std::llround(um);
}

// Micrometres to points, in hundredths of a point (0.0035 mm, far below any printer dot).
inline int64_t umToCentiPt(int64_t um)
{
    // The limit keeps the product below in range: 1e15 * 7200 is 7.2e18, under the int64_t maximum
    // of about 9.22e18.
    constexpr int64_t kSaturated = 1000000000000000; // see roundedMicron
    um = std::clamp(um, -kSaturated, kSaturated);
    // 7200 hundredths of a point make an inch of 25400 um. Half the divisor is added away from
    // zero, so the truncating division rounds: 25400 gives 7200, 35 gives 10.
    return (um * 7200 + (um >= 0 ? 12700 : -12700)) / 25400;
}

// Takes micrometres and writes points: 25400 is written as "72".
inline void appendPt(std::string &s, int64_t um)
{
    appendHundredths(s, umToCentiPt(um));
}

// Borrows roundedMicron for its rounding and its handling of NaN and huge values, although v is no
// length here: -12.5 becomes -1250 and is written "-12.5".
void appendReal(std::string &s, double v)
{
    appendHundredths(s, roundedMicron(v * 100.0));
}

void appendColour(std::string &s, Colour c, const char *op)
{
    // 0x00BBGGRR; three components in [0, 1] with three decimals.
    for (int shift : {0, 8, 16}) {
        // Shifts 0, 8 and 16 yield red, green and blue, the order the PDF colour operators expect.
        int v = int((c >> shift) & 0xFF);
        // Rounds to thousandths in integers: 128 gives 128127 / 255 = 502, written ".502"; 255
        // gives exactly 1000, written "1".
        int milli = (v * 1000 + 127) / 255;
        if (milli == 1000)
            s += '1';
        else if (milli == 0)
            s += '0';
        else {
            s += '.';
            s += char('0' + milli / 100);
            s += char('0' + milli / 10 % 10);
            s += char('0' + milli % 10);
        }
        s += ' ';
    }
    s += op;
    s += '\n';
}

const char g_hex[] = "0123456789ABCDEF";

// Writes exactly four digits, leading zeros included; bits above the lowest 16 are dropped, so
// larger characters must be split by the caller.
void appendHex4(std::string &s, uint32_t v)
{
    char b[4] = {g_hex[(v >> 12) & 15], g_hex[(v >> 8) & 15], g_hex[(v >> 4) & 15], g_hex[v & 15]};
    s.append(b, 4);
}

// The text is UTF-16 already, so surrogate pairs pass through as two units. "A" becomes
// <FEFF0041>.
void appendPdfString(std::string &s, const rtl::String &text)
{
    // UTF-16BE with BOM as a hex string: safe for any character.
    s += "<FEFF";
    for (char16_t c : text.view())
        appendHex4(s, c);
    s += '>';
}

// ---- the state of one document -----------------------------------------------------------

struct EmbeddedFont {
    // Points to the face without owning it (see fontFor), so the face has to outlive this object.
    std::shared_ptr<const TrueTypeFont> ttf;
    // Both the index in PdfState::fonts and the number in the resource name, as in /F0.
    int resourceIndex = 0;
    // Reserved when the face is first met, so pages can refer to the font long before finish
    // writes it.
    uint32_t type0Id = 0;
    std::vector<uint8_t> used;     // per glyph
    std::vector<char32_t> unicode; // per glyph, first character seen
};

// One entry of the report's font table, prepared for drawing. Entries that differ just in size or
// colour can share one EmbeddedFont and so one subset in the file.
struct FontSlot {
    const FontMetrics *metrics = nullptr;
    EmbeddedFont *font = nullptr;
    int64_t sizeCenti = 0; // font size in hundredths of a point
    Colour colour = clBlack;
    uint8_t style = 0;
};

// A picture already written to the file; later uses refer to its id, and index gives its /Im name.
struct ImageObject {
    std::shared_ptr<const ImageData> keep; // the key must not be reused while we hold its id
    uint32_t id = 0;
    int index = 0;
    int width = 0, height = 0;
};

} // namespace

// Commands append operators to content, writeStream packs that into an object, and out receives
// the bytes. Pictures and masks are written while a page is being built, fonts wait for finish.
// The buffers are shared, so one object must be complete before the next begins.
struct PdfState {
    OutputFile *out = nullptr;
    int level = 6;
    // Entry 0 is the free entry every PDF cross-reference table begins with. Ids 1 to 3 are fixed
    // in advance, so the first newId returns 4.
    std::vector<uint64_t> offsets{0, 0, 0, 0}; // by object id; 1 catalog, 2 pages, 3 info
    std::vector<uint32_t> pageIds;
    std::vector<std::pair<rtl::String, uint32_t>> outline; // title, page id
    rtl::String title;
    // Held by pointer because fontByFace and the slots keep EmbeddedFont addresses, which must
    // survive growth of the vector.
    std::vector<std::unique_ptr<EmbeddedFont>> fonts;
    std::unordered_map<const TrueTypeFont *, EmbeddedFont *> fontByFace;
    std::vector<FontSlot> fontSlots;
    std::unordered_map<const ImageData *, ImageObject> images;
    std::string obj;     // the object being written
    std::string content; // the page content being built
    std::string packed;  // compressed data
    z_stream zs{};
    bool zInit = false;
    // per page
    std::vector<int> pageFonts, pageImages;
    // graphics state of the content being built
    bool inText = false;
    // -1 matches no font or size, so the first run after a reset writes its Tf operator.
    int curFont = -1;
    int64_t curSize = -1;
    Colour fill = clNone, stroke = clNone;
    int64_t lineWidth = -1;
    int dash = 0;
    std::vector<uint16_t> glyphs;

    ~PdfState()
    {
        if (zInit)
            deflateEnd(&zs);
    }

    // Hands out an id before its object exists, so that others can refer to it. Each reserved id
    // must later pass through beginObj, because finish lists them all as used and would otherwise
    // record offset 0.
    uint32_t newId()
    {
        offsets.push_back(0);
        return uint32_t(offsets.size() - 1);
    }

    void beginObj(uint32_t id)
    {
        // The offset is the output position at this moment, so nothing may be written between here
        // and the object's own first bytes.
        offsets[id] = out->position();
        obj.clear();
        appendUInt(obj, id);
        obj += " 0 obj\n";
    }
    void endObj()
    {
        obj += "\nendobj\n";
        out->write(obj);
    }

    // Compresses data in one go and returns the shared packed buffer, which is valid until the
    // next call. The zlib state is set up once and then reset for each further stream.
    const std::string &deflate(std::string_view data)
    {
        if (!zInit) {
            if (deflateInit(&zs, level) != Z_OK)
                throw rtl::EWriteError(u"Błąd inicjalizacji kompresji zlib");
            zInit = true;
        } else
            deflateReset(&zs);
        // deflateBound is the worst-case size, so a single Z_FINISH call can complete; anything
        // but Z_STREAM_END is therefore an error.
        packed.resize(deflateBound(&zs, uLong(data.size())));
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
        zs.avail_in = uInt(data.size());
        zs.next_out = reinterpret_cast<Bytef *>(packed.data());
        zs.avail_out = uInt(packed.size());
        if (::deflate(&zs, Z_FINISH) != Z_STREAM_END)
            throw rtl::EWriteError(u"Błąd kompresji zlib");
        packed.resize(zs.total_out);
        return packed;
    }

    // A stream object; extra goes into its dictionary.
    void writeStream(uint32_t id, std::string_view extra, std::string_view data,
                     bool compress = true)
    {
        // Level 0 turns compression off altogether and leaves out the /Filter entry.
        compress = compress && level > 0;
        // Compression comes before beginObj because the dictionary states the packed length ahead
        // of the data.
        std::string_view body = compress ? std::string_view(deflate(data)) : data;
        beginObj(id);
        obj += "<< /Length ";
        appendUInt(obj, body.size());
        if (compress)
            obj += " /Filter /FlateDecode";
        obj += extra;
        obj += " >>\nstream\n";
        // The dictionary goes out before the body, which spares copying a large body into obj.
        out->write(obj);
        out->write(body);
        obj.clear();
        obj += "\nendstream\nendobj\n";
        out->write(obj);
    }

    // Finds or creates the record of a face. Creating it reserves the Type0 id but writes nothing
    // yet.
    EmbeddedFont *fontFor(const FontMetrics &fm)
    {
        const TrueTypeFont *face = &fm.font();
        auto it = fontByFace.find(face);
        if (it != fontByFace.end())
            return it->second;
        auto ef = std::make_unique<EmbeddedFont>();
        // The aliasing constructor with an empty owner makes a shared_ptr that counts no
        // references and deletes nothing.
        ef->ttf = std::shared_ptr<const TrueTypeFont>(std::shared_ptr<const TrueTypeFont>{}, face);
        ef->resourceIndex = int(fonts.size());
        ef->type0Id = newId();
        // Sized to the whole face so that a glyph id indexes directly; textRun relies on this and
        // does no range check.
        ef->used.assign(size_t(face->numGlyphs()), 0);
        ef->unicode.assign(size_t(face->numGlyphs()), 0);
        EmbeddedFont *p = ef.get();
        fonts.push_back(std::move(ef));
        fontByFace.emplace(face, p);
        return p;
    }

    // Prepares the table entries not seen before. Slots already made are not read again, so
    // successive pages must pass a table that keeps its earlier entries and grows at the end.
    void syncSlots(const FontTable &table)
    {
        while (int(fontSlots.size()) < table.size()) {
            const FontSpec &spec = table.at(int32_t(fontSlots.size()));
            FontSlot slot;
            slot.metrics = &FontMetrics::of(spec);
            slot.font = fontFor(*slot.metrics);
            // Kept as an integer so textRun can compare sizes exactly: 10.5 pt is 1050.
            slot.sizeCenti = roundedMicron(slot.metrics->size() * 100.0);
            slot.colour = spec.colour;
            slot.style = spec.style;
            fontSlots.push_back(slot);
        }
    }

    // Path and q operators are not allowed between BT and ET, so everything that draws something
    // other than text calls this first.
    void endText()
    {
        if (inText) {
            content += "ET\n";
            inText = false;
        }
    }
    // Writes the colour only when it changes. After a reset fill is clNone, which differs from any
    // real colour, so the first one is written.
    void setFill(Colour c)
    {
        if (c != fill) {
            appendColour(content, c, "rg");
            fill = c;
        }
    }
    void setStroke(Colour c, Micron width, int dashStyle)
    {
        if (c != stroke) {
            appendColour(content, c, "RG");
            stroke = c;
        }
        // The comparison and the operator both use the rounded width, so widths that print alike
        // cause no new operator: 100 um becomes 28, written "0.28 w".
        int64_t w = std::max<int64_t>(umToCentiPt(width), 10); // at least 0.1 pt
        if (w != lineWidth) {
            appendHundredths(content, w);
            content += " w\n";
            lineWidth = w;
        }
        if (dashStyle != dash) {
            // Dash lengths follow the pen: at 1 pt w is 100, giving "[3 2] 0 d", three widths
            // drawn and two left blank.
            if (dashStyle == 1) {
                content += '[';
                appendHundredths(content, w * 3);
                content += ' ';
                appendHundredths(content, w * 2);
                content += "] 0 d\n";
            } else if (dashStyle == 2) {
                content += '[';
                appendHundredths(content, w);
                content += ' ';
                appendHundredths(content, w);
                content += "] 0 d\n";
            } else
                content += "[] 0 d\n";
            dash = dashStyle;
        }
    }
    // Forgets the font, colours and line width last written, so the next command states them
    // again. Each page needs this because its content stream begins with PDF's default graphics
    // state, in which lines are solid.
    void resetState()
    {
        inText = false;
        curFont = -1;
        curSize = -1;
        fill = stroke = clNone;
        lineWidth = -1;
        dash = 0;
    }
    // Collects the fonts of the current page without duplicates; addPage turns the list into the
    // page's /Font resources.
    void useFont(int resourceIndex)
    {
        if (std::find(pageFonts.begin(), pageFonts.end(), resourceIndex) == pageFonts.end())
            pageFonts.push_back(resourceIndex);
    }

    // x y w h in PDF points (y from the bottom) of a box given in page micrometres.
    void appendBox(int64_t x, int64_t y, int64_t w, int64_t h, Micron pageH)
    {
        appendPt(content, x);
        content += ' ';
        // PDF measures from the bottom and names a box by its lower edge: on a 297000 um page, a
        // box at y 10000 with height 5000 starts at 282000 um, or 799.37 pt.
        appendPt(content, int64_t(pageH) - y - h);
        content += ' ';
        appendPt(content, w);
        content += ' ';
        appendPt(content, h);
    }

    void text(const TextCmd &t, Micron pageH);
    void textRun(const FontSlot &slot, std::u16string_view text, int64_t x, int64_t baseline,
                 Micron pageH, int64_t *unitsOut);
    void line(const LineCmd &l, Micron pageH);
    void shape(const ShapeCmd &s, Micron pageH);
    void image(const ImageCmd &c, Micron pageH);
    void barCode(const BarCodeCmd &b, Micron pageH);
    ImageObject *imageObject(const std::shared_ptr<const ImageData> &data);
    void writeFont(EmbeddedFont &f);
};

// Appends one run of text at a baseline given in page micrometres and marks its glyphs for the
// subset. The width in font units always reaches unitsOut, and is 0 when nothing is drawable.
void PdfState::textRun(const FontSlot &slot, std::u16string_view s, int64_t x, int64_t baseline,
                       Micron pageH, int64_t *unitsOut)
{
    EmbeddedFont &ef = *slot.font;
    const TrueTypeFont &ttf = *ef.ttf;
    // Glyphs and the run's width in font units; control characters are not drawn.
    glyphs.clear();
    int64_t units = 0;
    const size_t n = s.size();
    for (size_t i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c < 32)
            continue;
        // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600. An unpaired half is looked up as it stands.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        uint16_t g = ttf.glyphOf(c);
        // The mark brings the glyph into the subset, the width list and the text map. When several
        // characters share a glyph, the first one seen is what copying from the PDF yields.
        if (!ef.used[g]) {
            ef.used[g] = 1;
            ef.unicode[g] = c;
        }
        units += ttf.advance(g);
        glyphs.push_back(g);
    }
    *unitsOut = units;
    if (glyphs.empty())
        return;
    setFill(slot.colour);
    // The text object stays open after the run, so consecutive texts share one BT and ET pair; a
    // colour change is allowed inside it.
    if (!inText) {
        content += "BT\n";
        inText = true;
    }
    // The font outlives ET, so it is written only on a change. Since addPage resets curFont, the
    // first use on each page comes through here and gets registered by useFont.
    if (ef.resourceIndex != curFont || slot.sizeCenti != curSize) {
        content += "/F";
        appendUInt(content, uint64_t(ef.resourceIndex));
        content += ' ';
        appendHundredths(content, slot.sizeCenti);
        content += " Tf\n";
        curFont = ef.resourceIndex;
        curSize = slot.sizeCenti;
        useFont(ef.resourceIndex);
    }
    // Tm sets the position outright rather than moving from the previous run, so runs do not
    // depend on each other.
    content += "1 0 0 1 ";
    appendPt(content, x);
    content += ' ';
    appendPt(content, int64_t(pageH) - baseline);
    content += " Tm<";
    size_t at = content.size();
    // Each glyph id is written as four hex digits, the two-byte code the Identity-H encoding
    // expects. Growing the string once and filling it in place avoids an append per glyph.
    content.resize(at + 4 * glyphs.size());
    char *p = content.data() + at;
    for (uint16_t g : glyphs) {
        p[0] = g_hex[g >> 12];
        p[1] = g_hex[(g >> 8) & 15];
        p[2] = g_hex[(g >> 4) & 15];
        p[3] = g_hex[g & 15];
        p += 4;
    }
    content += ">Tj\n";
}

// Resolves the alignment and the baseline, lets textRun draw the glyphs, then adds underline and
// strike-out as filled boxes.
void PdfState::text(const TextCmd &t, Micron pageH)
{
    if (t.font < 0 || size_t(t.font) >= fontSlots.size() || t.text.isEmpty())
        return;
    const FontSlot &slot = fontSlots[size_t(t.font)];
    const FontMetrics &fm = *slot.metrics;
    // In 64 bits: a page from an archive may place a text anywhere a Micron reaches.
    int64_t x = t.x;
    if (t.align == HAlign::Right || t.align == HAlign::Center) {
        const int64_t w = fm.textWidth(t.text.view());
        // At x 10000 with width 50000 and text 20000 wide, right alignment gives 40000 and
        // centring 25000.
        x = t.align == HAlign::Right ? x + t.width - w : x + (int64_t(t.width) - w) / 2;
    }
    const int64_t baseline = int64_t(t.y) + fm.ascent();
    int64_t units = 0;
    textRun(slot, t.text.view(), x, baseline, pageH, &units);
    // Text made up solely of control characters has 0 units and gets no decoration.
    if ((slot.style & (fsUnderline | fsStrikeOut)) && units > 0) {
        endText();
        const int64_t w = fm.unitsToMicron(units);
        // A sixteenth of the em, but at least 50 um so that small print keeps a visible line; at
        // 12 pt it is about 264 um.
        const int64_t thick = std::max<int64_t>(fm.unitsToMicron(fm.font().unitsPerEm() / 16), 50);
        setFill(slot.colour);
        if (slot.style & fsUnderline) {
            // Placed from the font's own measures: the underline a third of the descent past the
            // baseline, the strike-out a third of the ascent above it.
            appendBox(x, baseline + fm.descent() / 3, w, thick, pageH);
            content += " re f\n";
        }
        if (slot.style & fsStrikeOut) {
            appendBox(x, baseline - fm.ascent() / 3, w, thick, pageH);
            content += " re f\n";
        }
    }
}

// Draws a straight line in the current stroke state; y is flipped because page coordinates run
// downwards.
void PdfState::line(const LineCmd &l, Micron pageH)
{
    if (l.colour == clNone)
        return;
    endText();
    setStroke(l.colour, l.penWidth, l.style);
    appendPt(content, l.x1);
    content += ' ';
    appendPt(content, int64_t(pageH) - l.y1);
    content += " m ";
    appendPt(content, l.x2);
    content += ' ';
    appendPt(content, int64_t(pageH) - l.y2);
    content += " l S\n";
}

// Works in page micrometres as doubles and rounds only when writing, so halving sides and pen
// widths loses nothing on the way.
void PdfState::shape(const ShapeCmd &s, Micron pageH)
{
    bool doFill = s.brushColour != clNone, doStroke = s.penColour != clNone && s.penWidth > 0;
    // Leaving here keeps a path without a painting operator out of the stream.
    if (!doFill && !doStroke)
        return;
    endText();
    double x = s.x, y = s.y, w = s.width, h = s.height;
    if (s.kind == ShapeKind::Square || s.kind == ShapeKind::Circle) {
        // The largest square that fits, centred: a 40 by 20 box gives side 20, moved right by 10.
        double side = std::min(w, h);
        x += (w - side) / 2;
        y += (h - side) / 2;
        w = h = side;
    }
    if (doStroke) { // the outline stays inside the box
        double half = s.penWidth / 2.0;
        x += half, y += half, w -= 2 * half, h -= 2 * half;
        // A pen wider than the box would make the size negative; 0 leaves a degenerate shape
        // instead.
        if (w < 0)
            w = 0;
        if (h < 0)
            h = 0;
        setStroke(s.penColour, s.penWidth, 0);
    }
    if (doFill)
        setFill(s.brushColour);
    // px and py write one coordinate each, py flipping it to PDF's upward axis; pt writes a pair
    // followed by a space, ready for the next operand.
    auto px = [&](double um) { appendPt(content, roundedMicron(um)); };
    auto py = [&](double um) { appendPt(content, roundedMicron(pageH - um)); };
    auto pt = [&](double ax, double ay) {
        px(ax);
        content += ' ';
        py(ay);
        content += ' ';
    };
    // Share of the radius at which the control points sit so that a cubic curve closely follows a
    // quarter of an ellipse: radius 10000 puts them about 5523 from the curve's ends.
    const double k = 0.5522847498;
    if (s.kind == ShapeKind::Rectangle || s.kind == ShapeKind::Square) {
        appendBox(roundedMicron(x), roundedMicron(y), roundedMicron(w), roundedMicron(h), pageH);
        content += " re";
    } else {
        // Rounded corners of a quarter of the shorter side, or a whole ellipse.
        double rx, ry;
        if (s.kind == ShapeKind::RoundRect)
            rx = ry = std::min(w, h) / 4;
        else
            rx = w / 2, ry = h / 2;
        double l = x, t = y, r = x + w, b = y + h;
        // The path starts after the top left corner and runs clockwise on the page, an edge and
        // then a corner four times. For an ellipse the radii are half the sides, so the straight
        // edges shrink to nothing.
        pt(l + rx, t);
        content += "m ";
        pt(r - rx, t);
        content += "l ";
        // Two control points and an end point make up the operands of one "c"; the curve begins
        // where the last operator stopped.
        pt(r - rx + k * rx, t), pt(r, t + ry - k * ry), pt(r, t + ry);
        content += "c ";
        pt(r, b - ry);
        content += "l ";
        pt(r, b - ry + k * ry), pt(r - rx + k * rx, b), pt(r - rx, b);
        content += "c ";
        pt(l + rx, b);
        content += "l ";
        pt(l + rx - k * rx, b), pt(l, b - ry + k * ry), pt(l, b - ry);
        content += "c ";
        pt(l, t + ry);
        content += "l ";
        pt(l, t + ry - k * ry), pt(l + rx - k * rx, t), pt(l + rx, t);
        content += "c h";
    }
    // "B" fills and then strokes the same path, so the outline lies on top of the fill.
    content += doFill && doStroke ? " B\n" : doFill ? " f\n" : " S\n";
}

namespace
{
// JPEG dimensions and components from the first frame header.
bool jpegInfo(const std::vector<uint8_t> &b, int &w, int &h, int &comps)
{
    // Starts behind the two-byte FF D8 that opens every JPEG. Returning false sends the caller to
    // full decoding, so doubtful data is not embedded as it is.
    size_t i = 2;
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return false;
    // The loop reads up to b[i + 9], and this bound keeps that inside the data even when a length
    // leads past the end.
    while (i + 9 < b.size()) {
        if (b[i] != 0xFF) {
            ++i;
            continue;
        }
        uint8_t m = b[i + 1];
        // FF may be repeated as padding before a marker, so one byte is skipped and the next FF
        // tried.
        if (m == 0xFF) {
            ++i;
            continue;
        }
        size_t len = size_t(b[i + 2]) << 8 | b[i + 3];
        // C0 to CF are frame headers except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
        // coding), which would yield nonsense as dimensions.
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            // Behind the marker come two bytes of length and one of precision, then height before
            // width, both high byte first.
            h = b[i + 5] << 8 | b[i + 6];
            w = b[i + 7] << 8 | b[i + 8];
            comps = b[i + 9];
            return w > 0 && h > 0 && (comps == 1 || comps == 3 || comps == 4);
        }
        // The length counts its own two bytes but not the marker, hence the extra 2.
        i += 2 + len;
    }
    return false;
}
} // namespace

// Returns the picture's object, writing it to the file on first use. This may happen in the middle
// of a page, because the page's operators are still in content and not in the output. Null means
// the data could not be decoded; that result is not remembered.
ImageObject *PdfState::imageObject(const std::shared_ptr<const ImageData> &data)
{
    auto it = images.find(data.get());
    if (it != images.end())
        return &it->second;
    ImageObject io;
    io.keep = data;
    // Taken before the insertion, so numbers run from 0 without gaps; a picture that fails to
    // decode uses none up.
    io.index = int(images.size());
    int comps = 0;
    std::string extra;
    if (jpegInfo(data->bytes, io.width, io.height, comps)) {
        io.id = newId();
        extra = " /Type /XObject /Subtype /Image /Width ";
        appendInt(extra, io.width);
        extra += " /Height ";
        appendInt(extra, io.height);
        // The reversed Decode array reads a CMYK sample of 255 as no ink and 0 as full ink, for
        // JPEGs that store their inks inverted.
        extra += comps == 1   ? " /ColorSpace /DeviceGray"
                 : comps == 3 ? " /ColorSpace /DeviceRGB"
                              : " /ColorSpace /DeviceCMYK /Decode [1 0 1 0 1 0 1 0]";
        extra += " /BitsPerComponent 8 /Filter /DCTDecode";
        std::string_view raw(reinterpret_cast<const char *>(data->bytes.data()),
                             data->bytes.size());
        // The JPEG bytes go in as they are: no second filter.
        beginObj(io.id);
        obj += "<< /Length ";
        appendUInt(obj, raw.size());
        obj += extra;
        obj += " >>\nstream\n";
        out->write(obj);
        out->write(raw);
        out->write("\nendstream\nendobj\n");
    } else {
        QImage img;
        if (!img.loadFromData(data->bytes.data(), int(data->bytes.size())) || img.isNull())
            return nullptr; // undecodable picture: nothing is drawn
        bool alpha = img.hasAlphaChannel();
        QImage rgb = img.convertToFormat(QImage::Format_RGB888);
        io.width = rgb.width();
        io.height = rgb.height();
        std::string pixels, mask;
        pixels.reserve(size_t(io.width) * size_t(io.height) * 3);
        // Rows are copied one by one because QImage pads each to a multiple of four bytes: a row 5
        // pixels wide holds 15 bytes of colour in 16.
        for (int y = 0; y < io.height; ++y)
            pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)),
                          size_t(io.width) * 3);
        uint32_t maskId = 0;
        if (alpha) {
            // PDF takes transparency as a separate grey picture of the same size, one byte per
            // pixel, 0 for clear and 255 for opaque.
            QImage a = img.convertToFormat(QImage::Format_ARGB32);
            mask.reserve(size_t(io.width) * size_t(io.height));
            for (int y = 0; y < io.height; ++y) {
                auto *line = reinterpret_cast<const QRgb *>(a.constScanLine(y));
                for (int x = 0; x < io.width; ++x)
                    mask += char(qAlpha(line[x]));
            }
            maskId = newId();
            std::string me = " /Type /XObject /Subtype /Image /Width ";
            appendInt(me, io.width);
            me += " /Height ";
            appendInt(me, io.height);
            me += " /ColorSpace /DeviceGray /BitsPerComponent 8";
            // The mask is finished before the picture begins, since both go through the shared obj
            // and packed buffers.
            writeStream(maskId, me, mask);
        }
        io.id = newId();
        extra = " /Type /XObject /Subtype /Image /Width ";
        appendInt(extra, io.width);
        extra += " /Height ";
        appendInt(extra, io.height);
        extra += " /ColorSpace /DeviceRGB /BitsPerComponent 8";
        if (maskId) {
            extra += " /SMask ";
            appendUInt(extra, maskId);
            extra += " 0 R";
        }
        writeStream(io.id, extra, pixels);
    }
    // Pointers to unordered_map elements survive rehashing, so the caller may hold this one while
    // more pictures are added.
    return &images.emplace(data.get(), std::move(io)).first->second;
}

// Sizes the picture, then places it through a clip on its box, all between q and Q.
void PdfState::image(const ImageCmd &c, Micron pageH)
{
    if (!c.image || c.width <= 0 || c.height <= 0)
        return;
    endText();
    // Called before anything is appended for this picture, so undecodable data leaves no
    // half-written operators behind.
    ImageObject *io = imageObject(c.image);
    if (!io)
        return;
    double w = c.width, h = c.height;
    // Only stretch without keepAspect fills the box as it is; otherwise the size starts from the
    // pixels at 96 dpi, 96 pixels being 25400 um.
    if (c.keepAspect || !c.stretch) {
        double natW = io->width * 25400.0 / 96.0, natH = io->height * 25400.0 / 96.0;
        if (c.keepAspect) {
            // A 25400 by 12700 picture in a 50800 square gives min(2, 4) = 2; without stretch this
            // is capped at 1, so it may shrink but not grow.
            double scale = std::min(c.width / natW, c.height / natH);
            if (!c.stretch)
                scale = std::min(scale, 1.0);
            natW *= scale, natH *= scale;
        }
        w = natW, h = natH;
    }
    double x = c.x, y = c.y;
    if (c.center)
        x += (c.width - w) / 2, y += (c.height - h) / 2;
    if (std::find(pageImages.begin(), pageImages.end(), io->index) == pageImages.end())
        pageImages.push_back(io->index);
    content += "q ";
    // The box becomes the clip, which trims a natural-size picture larger than its frame.
    appendBox(c.x, c.y, c.width, c.height, pageH);
    content += " re W n ";
    // PDF draws a picture in a unit square, so the matrix "w 0 0 h x y" scales it to size and
    // moves its lower left corner into place.
    appendPt(content, roundedMicron(w));
    content += " 0 0 ";
    appendPt(content, roundedMicron(h));
    content += ' ';
    appendPt(content, roundedMicron(x));
    content += ' ';
    appendPt(content, roundedMicron(pageH - y - h));
    content += " cm /Im";
    appendUInt(content, uint64_t(io->index));
    content += " Do Q\n";
    // Q discards settings made since q, so the cached ones are dropped and the next command writes
    // its font, colours and width afresh.
    resetState();
}

// Draws a grid of modules, one row for a linear code or several for a stacked or matrix one, with
// an optional caption underneath.
void PdfState::barCode(const BarCodeCmd &b, Micron pageH)
{
    if (b.rows.empty() || b.width <= 0 || b.height <= 0)
        return;
    endText();
    Micron textH = 0;
    const FontSlot *slot = nullptr;
    if (!b.humanReadable.isEmpty() && b.font >= 0 && size_t(b.font) < fontSlots.size()) {
        slot = &fontSlots[size_t(b.font)];
        textH = slot->metrics->lineHeight();
    }
    // The caption takes its line height from the bars, but they keep at least half: height 10000
    // with a 7000 line leaves 5000.
    double barsH = std::max<double>(b.height - textH, b.height / 2.0);
    double rowH = barsH / double(b.rows.size());
    setFill(b.colour);
    bool any = false;
    for (size_t r = 0; r < b.rows.size(); ++r) {
        const auto &row = b.rows[r];
        if (row.empty())
            continue;
        // Each row spreads its own modules over the full width: 100 modules in 50000 um are 500 um
        // each.
        double mw = double(b.width) / double(row.size());
        for (size_t i = 0; i < row.size();) {
            if (!row[i]) {
                ++i;
                continue;
            }
            // Adjacent set modules merge into one rectangle, which shortens the stream and leaves
            // no seams: 1 1 0 1 gives two boxes.
            size_t j = i;
            while (j < row.size() && row[j])
                ++j;
            appendBox(roundedMicron(b.x + double(i) * mw), roundedMicron(b.y + double(r) * rowH),
                      roundedMicron(double(j - i) * mw), roundedMicron(rowH), pageH);
            content += " re\n";
            any = true;
            i = j;
        }
    }
    // All the boxes form one path filled at once; with no set module there is no path, and "f"
    // would have nothing to fill.
    if (any)
        content += "f\n";
    if (slot) {
        const int64_t w = slot->metrics->textWidth(b.humanReadable.view());
        int64_t units;
        // Centred under the bars; the baseline lies one ascent below their lower edge.
        textRun(*slot, b.humanReadable.view(), b.x + (int64_t(b.width) - w) / 2,
                roundedMicron(b.y + barsH) + slot->metrics->ascent(), pageH, &units);
    }
}

// Writes the font's dictionaries, its subset and its text map. It must run after the last page,
// because glyphs marked later would be missing from all of them.
void PdfState::writeFont(EmbeddedFont &f)
{
    const TrueTypeFont &ttf = *f.ttf;
    std::vector<uint16_t> gids;
    // Collected in ascending order, which the grouping of widths below depends on.
    for (size_t g = 0; g < f.used.size(); ++g)
        if (f.used[g])
            gids.push_back(uint16_t(g));
    // A subset tag from the glyph set: the same pages give the same name.
    uint32_t hash = 2166136261u;
    for (uint16_t g : gids)
        hash = (hash ^ g) * 16777619u;
    // Mixing in the index lets two faces that happen to use the same glyph ids get different tags.
    hash ^= uint32_t(f.resourceIndex) * 2654435761u;
    std::string name;
    // Six capital letters and a plus sign are the form PDF prescribes for subset names; each
    // letter is one base-26 digit of the hash.
    for (int i = 0; i < 6; ++i) {
        name += char('A' + hash % 26);
        hash /= 26;
    }
    name += '+';
    name += ttf.postScriptName();

    // Reserved together because the first objects written refer to the later ones.
    uint32_t cidId = newId(), descId = newId(), fileId = newId(), cmapId = newId();
    // PDF states font measures in thousandths of the em: an advance of 1229 in a 2048-unit font
    // becomes 600.
    const double em = 1000.0 / ttf.unitsPerEm();
    auto scaled = [&](int v) { return int64_t(std::llround(v * em)); };

    beginObj(f.type0Id);
    obj += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
           " /Encoding /Identity-H /DescendantFonts [";
    appendUInt(obj, cidId);
    obj += " 0 R] /ToUnicode ";
    appendUInt(obj, cmapId);
    obj += " 0 R >>";
    endObj();

    beginObj(cidId);
    // With the identity mapping the codes in the page text are the face's own glyph ids, so the
    // embedded subset has to keep the original numbering.
    obj += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
           " /FontDescriptor ";
    appendUInt(obj, descId);
    obj += " 0 R /CIDToGIDMap /Identity /DW ";
    appendInt(obj, scaled(ttf.advance(0)));
    obj += "\n/W [";
    for (size_t i = 0; i < gids.size();) {
        size_t j = i;
        // Runs of consecutive ids share one width array: ids 3, 4, 5 and 9 give "3 [a b c]" and "9
        // [d]". The limit ends a long run and starts another.
        while (j + 1 < gids.size() && gids[j + 1] == gids[j] + 1 && j - i < 100)
            ++j;
        appendUInt(obj, gids[i]);
        obj += " [";
        for (size_t k = i; k <= j; ++k) {
            if (k > i)
                obj += ' ';
            appendInt(obj, scaled(ttf.advance(gids[k])));
        }
        obj += "]\n";
        i = j + 1;
    }
    obj += "] >>";
    endObj();

    // Bits of the descriptor's flag word: 1 marks a fixed pitch and 64 an italic face.
    int flags = 32; // non-symbolic
    if (ttf.isFixedPitch())
        flags |= 1;
    if (ttf.italicAngle() != 0)
        flags |= 64;
    beginObj(descId);
    obj += "<< /Type /FontDescriptor /FontName /" + name + " /Flags ";
    appendInt(obj, flags);
    obj += " /FontBBox [";
    appendInt(obj, scaled(ttf.xMin()));
    obj += ' ';
    appendInt(obj, scaled(ttf.yMin()));
    obj += ' ';
    appendInt(obj, scaled(ttf.xMax()));
    obj += ' ';
    appendInt(obj, scaled(ttf.yMax()));
    obj += "] /ItalicAngle ";
    appendReal(obj, ttf.italicAngle());
    obj += " /Ascent ";
    appendInt(obj, scaled(ttf.winAscent()));
    obj += " /Descent ";
    // PDF expects the descent as a negative number, below the baseline, so the sign is turned.
    appendInt(obj, -scaled(ttf.winDescent()));
    obj += " /CapHeight ";
    appendInt(obj, scaled(ttf.capHeight()));
    obj += " /StemV ";
    // The stem width is an estimate from the weight, not a value measured from the outlines.
    appendInt(obj, ttf.isBold() || ttf.weightClass() >= 600 ? 120 : 80);
    obj += " /FontFile2 ";
    appendUInt(obj, fileId);
    obj += " 0 R >>";
    endObj();

    std::string sub = ttf.subset(gids);
    // /Length1 is the size of the font before compression, while /Length gives the stored size.
    std::string lenExtra = " /Length1 ";
    appendUInt(lenExtra, sub.size());
    writeStream(fileId, lenExtra, sub);

    // Maps glyph codes back to characters, so that readers can search and copy the text; drawing
    // does not need it.
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<uint16_t> mapped;
    for (uint16_t g : gids)
        if (f.unicode[g])
            mapped.push_back(g);
    // A bfchar block may hold at most 100 entries, so 250 glyphs are written as blocks of 100, 100
    // and 50.
    for (size_t i = 0; i < mapped.size(); i += 100) {
        size_t n = std::min<size_t>(100, mapped.size() - i);
        appendUInt(cmap, n);
        cmap += " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            uint16_t g = mapped[k];
            char32_t c = f.unicode[g];
            cmap += '<';
            appendHex4(cmap, g);
            cmap += "> <";
            // The map's values are UTF-16, so a character beyond FFFF becomes a surrogate pair
            // again: 1F600 gives D83D and DE00.
            if (c >= 0x10000) {
                appendHex4(cmap, 0xD800 + ((c - 0x10000) >> 10));
                appendHex4(cmap, 0xDC00 + ((c - 0x10000) & 0x3FF));
            } else
                appendHex4(cmap, uint32_t(c));
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    writeStream(cmapId, "", cmap);
}

} // namespace detail

// Keeps a pointer to the output without owning it: the caller opens it beforehand, keeps it alive
// and closes it after finish.
PdfWriter::PdfWriter(OutputFile &out) : m_s(std::make_unique<detail::PdfState>())
{
    m_s->out = &out;
}

// Defined here because the unique_ptr needs the complete PdfState to delete it.
PdfWriter::~PdfWriter() = default;

// Call it before the first page: zlib takes the level when the first stream is compressed and
// keeps it through later resets.
void PdfWriter::setCompressionLevel(int level)
{
    m_s->level = std::clamp(level, 0, 9);
}

// Must come first, since the header has to open the file. The title is held back until finish
// writes the info object.
void PdfWriter::begin(const rtl::String &title)
{
    m_s->title = title;
    // A binary comment right after the header tells transfer tools the file is binary.
    m_s->out->write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

// Builds the page's operators in memory, writes them as a stream, then writes the page object that
// refers to them and to the fonts and pictures used. Pages appear in the order of the calls.
void PdfWriter::addPage(const Page &page, const FontTable &fonts)
{
    // A PDF page is 3 to 14,400 units each way; a page outside that (one replayed from an
    // archive, say) is refused rather than written as a file no reader shows.
    auto inPdfRange = [](Micron m) { return m >= kMinPaperMicron && m <= kMaxPaperMicron; };
    // Tested before the state is touched, so a refused page leaves nothing in the file.
    if (!inPdfRange(page.paperWidth) || !inPdfRange(page.paperHeight))
        throw EPrintError((u"Strona " + rtl::IntToStr(page.pageNo) + u": rozmiar " +
                           rtl::FloatToStr(micronToMm(page.paperWidth)) + u" × " +
                           rtl::FloatToStr(micronToMm(page.paperHeight)) +
                           u" mm poza zakresem strony PDF (od " +
                           rtl::FloatToStr(micronToMm(kMinPaperMicron)) + u" do " +
                           rtl::FloatToStr(micronToMm(kMaxPaperMicron)) + u" mm w każdym kierunku)")
                              .view());
    detail::PdfState &s = *m_s;
    // Has to precede the drawing, because text and bar codes look their fonts up in the slots and
    // skip an index that has none.
    s.syncSlots(fonts);
    s.content.clear();
    s.pageFonts.clear();
    s.pageImages.clear();
    s.resetState();
    const Micron h = page.paperHeight;
    for (const DrawCommand &cmd : page.commands) {
        if (const TextCmd *t = std::get_if<TextCmd>(&cmd))
            s.text(*t, h);
        else if (const LineCmd *l = std::get_if<LineCmd>(&cmd))
            s.line(*l, h);
        else if (const ShapeCmd *sh = std::get_if<ShapeCmd>(&cmd))
            s.shape(*sh, h);
        else if (const ImageCmd *im = std::get_if<ImageCmd>(&cmd))
            s.image(*im, h);
        else if (const BarCodeCmd *b = std::get_if<BarCodeCmd>(&cmd))
            s.barCode(*b, h);
    }
    // Text objects are left open between runs, so the last one is closed here.
    s.endText();

    uint32_t contentId = s.newId(), pageId = s.newId();
    s.writeStream(contentId, "", s.content);
    s.beginObj(pageId);
    // The parent is the fixed id 2, so pages can name the page tree although finish writes it
    // after them.
    s.obj += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    detail::appendPt(s.obj, page.paperWidth);
    s.obj += ' ';
    detail::appendPt(s.obj, page.paperHeight);
    s.obj += "] /Resources << /ProcSet [/PDF /Text /ImageB /ImageC]";
    if (!s.pageFonts.empty()) {
        s.obj += " /Font <<";
        for (int f : s.pageFonts) {
            s.obj += " /F";
            detail::appendUInt(s.obj, uint64_t(f));
            s.obj += ' ';
            detail::appendUInt(s.obj, s.fonts[size_t(f)]->type0Id);
            s.obj += " 0 R";
        }
        s.obj += " >>";
    }
    if (!s.pageImages.empty()) {
        s.obj += " /XObject <<";
        // Pictures are keyed by address, so the one with a given index is found by searching.
        for (int i : s.pageImages)
            for (auto &[key, io] : s.images)
                if (io.index == i) {
                    s.obj += " /Im";
                    detail::appendUInt(s.obj, uint64_t(i));
                    s.obj += ' ';
                    detail::appendUInt(s.obj, io.id);
                    s.obj += " 0 R";
                }
        s.obj += " >>";
    }
    s.obj += " >> /Contents ";
    detail::appendUInt(s.obj, contentId);
    s.obj += " 0 R >>";
    s.endObj();
    s.pageIds.push_back(pageId);
    // The page id is stored now, so finish can link each outline title straight to its page.
    for (const rtl::String &title : page.outline)
        s.outline.emplace_back(title, pageId);
}

// Completes the document: fonts, outline, page tree, catalog, info, then the cross-reference
// table. It is called once after the last page, and the table comes last because it needs every
// object's offset.
void PdfWriter::finish()
{
    detail::PdfState &s = *m_s;
    for (auto &f : s.fonts)
        s.writeFont(*f);

    // Outline: one flat level of entries, in page order.
    uint32_t outlineId = 0;
    if (!s.outline.empty()) {
        outlineId = s.newId();
        std::vector<uint32_t> ids;
        // All ids are reserved first because each entry names the one after it.
        for (size_t i = 0; i < s.outline.size(); ++i)
            ids.push_back(s.newId());
        for (size_t i = 0; i < s.outline.size(); ++i) {
            s.beginObj(ids[i]);
            s.obj += "<< /Title ";
            detail::appendPdfString(s.obj, s.outline[i].first);
            s.obj += " /Parent ";
            detail::appendUInt(s.obj, outlineId);
            s.obj += " 0 R";
            if (i > 0) {
                s.obj += " /Prev ";
                detail::appendUInt(s.obj, ids[i - 1]);
                s.obj += " 0 R";
            }
            if (i + 1 < ids.size()) {
                s.obj += " /Next ";
                detail::appendUInt(s.obj, ids[i + 1]);
                s.obj += " 0 R";
            }
            s.obj += " /Dest [";
            detail::appendUInt(s.obj, s.outline[i].second);
            // The nulls keep the reader's current position and zoom when an entry is followed.
            s.obj += " 0 R /XYZ null null null] >>";
            s.endObj();
        }
        s.beginObj(outlineId);
        s.obj += "<< /Type /Outlines /First ";
        detail::appendUInt(s.obj, ids.front());
        s.obj += " 0 R /Last ";
        detail::appendUInt(s.obj, ids.back());
        s.obj += " 0 R /Count ";
        // A positive count shows the list expanded; with one flat level it equals the number of
        // entries.
        detail::appendUInt(s.obj, ids.size());
        s.obj += " >>";
        s.endObj();
    }

    // Written this late because the number and ids of the pages are known only now.
    s.beginObj(2);
    s.obj += "<< /Type /Pages /Count ";
    detail::appendUInt(s.obj, s.pageIds.size());
    s.obj += " /Kids [";
    for (size_t i = 0; i < s.pageIds.size(); ++i) {
        s.obj += i % 16 == 0 ? '\n' : ' ';
        detail::appendUInt(s.obj, s.pageIds[i]);
        s.obj += " 0 R";
    }
    s.obj += "] >>";
    s.endObj();

    s.beginObj(1);
    s.obj += "<< /Type /Catalog /Pages 2 0 R";
    if (outlineId) {
        s.obj += " /Outlines ";
        detail::appendUInt(s.obj, outlineId);
        s.obj += " 0 R /PageMode /UseOutlines";
    }
    s.obj += " >>";
    s.endObj();

    s.beginObj(3);
    s.obj += "<< /Producer (kxRBcore)";
    if (!s.title.isEmpty()) {
        s.obj += " /Title ";
        detail::appendPdfString(s.obj, s.title);
    }
    s.obj += " >>";
    s.endObj();

    // Taken before the table is written: startxref must give the byte where "xref" begins.
    uint64_t xref = s.out->position();
    std::string x = "xref\n0 ";
    detail::appendUInt(x, s.offsets.size());
    // Object 0 heads the list of free entries, by convention with generation 65535.
    x += "\n0000000000 65535 f \n";
    for (size_t i = 1; i < s.offsets.size(); ++i) {
        // An entry has to be exactly 20 bytes, as readers compute its place from the object id: 10
        // digits, a space, 5 digits, a space, "n", a space and a newline. The last byte of the
        // buffer holds the terminator.
        char line[21];
        std::snprintf(line, sizeof line, "%010llu 00000 n \n",
                      static_cast<unsigned long long>(s.offsets[i]));
        x.append(line, 20);
    }
    x += "trailer\n<< /Size ";
    // /Size is the highest id plus one, which is the length of offsets because entry 0 counts too.
    detail::appendUInt(x, s.offsets.size());
    x += " /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
    detail::appendUInt(x, xref);
    x += "\n%%EOF\n";
    // The file is not closed here; it takes its final name only when the owner of the OutputFile
    // closes it.
    s.out->write(x);
}

} // namespace engine

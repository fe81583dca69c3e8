// Font resolution, metrics from the font's own tables and word wrapping.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fonts/TrueTypeFont.h"
#include "engine/pages/FontMetrics.h"
#include "rtl/exceptions.h"

using namespace engine;

namespace
{

// Builds a FontSpec from a UTF-16 name; leaving out the other arguments gives size 10 and style 0,
// which is neither bold nor italic.
FontSpec spec(const char16_t *name, double size = 10, uint8_t style = 0)
{
    FontSpec f;
    f.name = rtl::String(name);
    f.size = size;
    f.style = style;
    return f;
}

std::string baseName(const std::string &path)
{
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so a bare file name
    // comes back whole.
    return path.substr(path.find_last_of('/') + 1);
}

TEST(FontResolution, FamiliesMapToMetricCompatibleFiles)
{
    struct Case {
        const char16_t *family;
        uint8_t style;
        const char *file;
    } cases[] = {
        {u"Arial", 0, "LiberationSans-Regular.ttf"},
        {u"arial", fsBold, "LiberationSans-Bold.ttf"},
        {u"Helvetica", fsItalic, "LiberationSans-Italic.ttf"},
        {u"Arial", fsBold | fsItalic, "LiberationSans-BoldItalic.ttf"},
        {u"Times New Roman", 0, "LiberationSerif-Regular.ttf"},
        {u"Courier New", fsBold, "LiberationMono-Bold.ttf"},
        {u"DejaVu Sans", 0, "DejaVuSans.ttf"},
    };
    // Only the file name is compared, so the directory the fonts are installed in does not matter.
    // The lower-case "arial" row requires the family lookup to ignore case.
    for (const Case &c : cases)
        EXPECT_EQ(baseName(resolveFontFile(c.family, c.style).file), c.file)
            << rtl::String(c.family).utf8() << " style " << int(c.style);
}

TEST(FontResolution, UnknownFamilyStillGivesAFont)
{
    const FontMetrics &fm = FontMetrics::of(spec(u"No Such Font Family 123"));
    EXPECT_FALSE(fm.fontFile().empty());
    EXPECT_GT(fm.textWidth(u"abc"), 0);
}

TEST(FontMetricsTest, WidthIsTheSumOfTheFontsOwnAdvances)
{
    // Liberation Sans has the advances of Arial: 2048 units per em; "ą" etc. are present.
    const FontMetrics &fm = FontMetrics::of(spec(u"Arial", 10));
    const TrueTypeFont &ttf = fm.font();
    ASSERT_EQ(ttf.unitsPerEm(), 2048);
    std::u16string text = u"Zażółć gęślą jaźń";
    int64_t units = 0;
    // Stepping by char16_t works because each letter of this text is a single UTF-16 unit; a
    // character stored as a surrogate pair would be looked up as two halves.
    for (char16_t c : text) {
        uint16_t g = ttf.glyphOf(c);
        // Glyph 0 is the font's "missing glyph" box. It has an advance of its own, so without this
        // check a missing letter would still add to the sum.
        ASSERT_NE(g, 0) << "missing glyph for U+" << std::hex << int(c);
        units += ttf.advance(g);
    }
    // Units * size / unitsPerEm gives points, and 25400 / 72 turns points into microns, the unit
    // of textWidth.
    double expected = units * 10.0 / 2048 * 25400.0 / 72.0;
    EXPECT_NEAR(fm.textWidth(text), expected, 1.0);
    // Arial's well-known advances: space 569, "A" 1366, "W" 1933 units.
    EXPECT_EQ(ttf.advance(ttf.glyphOf(u' ')), 569);
    EXPECT_EQ(ttf.advance(ttf.glyphOf(u'A')), 1366);
    EXPECT_EQ(ttf.advance(ttf.glyphOf(u'W')), 1933);
    // 10 pt "AAAA": 4 * 1366 / 2048 * 10 pt = 26.68 pt = 9.412 mm.
    EXPECT_NEAR(fm.textWidth(u"AAAA"), 9412, 2);
    // The literal is split because a hex escape takes every hex digit after it: "\x1BA" would be
    // one character, not ESC followed by "A".
    EXPECT_EQ(fm.textWidth(u"\x1B"
                           u"A"),
              fm.textWidth(u"A")); // control codes take no room
}

TEST(FontMetricsTest, VerticalMetricsAndCaching)
{
    const FontMetrics &a = FontMetrics::of(spec(u"Arial", 10));
    const FontMetrics &b = FontMetrics::of(spec(u"Arial", 10));
    // The addresses are compared, not the values: equal specs must yield the very same object.
    EXPECT_EQ(&a, &b);
    // usWinAscent 1854, usWinDescent 434 of 2048.
    EXPECT_NEAR(a.ascent(), 1854 * 10.0 / 2048 * 25400 / 72, 1);
    EXPECT_NEAR(a.descent(), 434 * 10.0 / 2048 * 25400 / 72, 1);
    EXPECT_EQ(a.lineHeight(), a.ascent() + a.descent());
    const FontMetrics &big = FontMetrics::of(spec(u"Arial", 20));
    // Doubling also doubles the rounding error of the small size. Rounded to whole microns, 10 pt
    // gives 3194 + 748 = 3942 and 20 pt gives 6387 + 1495 = 7882, which is 2 away from 7884.
    EXPECT_NEAR(big.lineHeight(), 2 * a.lineHeight(), 2);
    EXPECT_EQ(&a.font(), &big.font()); // one parsed file for all sizes
    EXPECT_EQ(a.font().postScriptName(), "LiberationSans");
}

TEST(FontFileTest, DamagedBytesAreRefusedWithAnError)
{
    const FontMetrics &fm = FontMetrics::of(spec(u"Arial"));
    std::string bytes;
    {
        FILE *f = fopen(fm.fontFile().c_str(), "rb");
        ASSERT_TRUE(f);
        char buf[65536];
        size_t n;
        // The bytes are appended with their count, since a font file is full of zero bytes that
        // would end a C string.
        while ((n = fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        fclose(f);
    }
    // Cut 0 is an empty file, and 11 is one byte short of the 12-byte header that a TrueType file
    // starts with.
    for (size_t cut : {size_t(0), size_t(11), size_t(200), size_t(5000)})
        EXPECT_THROW(TrueTypeFont::fromBytes(bytes.substr(0, cut), 0, "cut"), rtl::EReadError)
            << cut;
    // The damage goes into a copy, as the intact bytes are parsed again below.
    std::string wrongTag = bytes;
    wrongTag[0] = 'X';
    EXPECT_THROW(TrueTypeFont::fromBytes(wrongTag, 0, "tag"), rtl::EReadError);
    // A subset keeps only the outlines asked for (the PDF tests render one).
    auto full = TrueTypeFont::fromBytes(bytes, 0, "full");
    std::string sub = full->subset({full->glyphOf(u'ą'), full->glyphOf(u'A')});
    EXPECT_LT(sub.size(), bytes.size() / 4);
}

std::vector<std::string> utf8Lines(const std::vector<rtl::String> &lines)
{
    std::vector<std::string> out;
    for (auto &l : lines)
        out.push_back(l.utf8());
    return out;
}

TEST(WrapTextTest, BreaksAtBlanksHardBreaksAndInsideLongWords)
{
    FontSpec f = spec(u"Courier New", 10); // monospaced: 1229/2048 em = 2.117 mm per char
    // The width is measured rather than computed, so the cases below can be given in characters.
    const Micron ch = FontMetrics::of(f).textWidth(u"x");
    struct Case {
        std::u16string text;
        int chars; // width in characters
        bool wrap;
        std::vector<std::string> lines;
    } cases[] = {
        {u"ala ma kota", 20, true, {"ala ma kota"}},
        {u"ala ma kota", 7, true, {"ala ma", "kota"}},
        {u"ala ma kota", 6, true, {"ala ma", "kota"}},
        {u"ala ma kota", 5, true, {"ala", "ma", "kota"}},
        {u"zażółćgęśląjaźń", 5, true, {"zażół", "ćgęśl", "ąjaźń"}},
        {u"a\r\nb\nc", 20, true, {"a", "b", "c"}},
        {u"pierwszy\r\n\r\ndrugi", 20, true, {"pierwszy", "", "drugi"}},
        {u"ala ma kota", 3, false, {"ala ma kota"}},
        {u"ala\nma kota", 3, false, {"ala", "ma kota"}},
        {u"", 10, true, {""}},
    };
    // The extra half character absorbs rounding without letting one more letter in. At 5
    // characters the limit is about 11.6 mm: "ala ma" needs six, about 12.7 mm, and breaks after
    // "ala". With wrap off the width is ignored and only hard breaks split the text.
    for (const Case &c : cases)
        EXPECT_EQ(utf8Lines(wrapText(f, c.text, c.chars * ch + ch / 2, c.wrap)), c.lines)
            << rtl::String(c.text).utf8() << " / " << c.chars;
}

} // namespace

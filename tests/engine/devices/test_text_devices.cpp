// The character-grid device ("ReportTextFile") and the data export ("TextFile").
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "engine/devices/TextEncoder.h"
#include "engine/devices/TppReportTextFileDevice.h"
#include "engine/devices/TppTextFileDevice.h"
#include "engine/report/TppLabel.h"
#include "rtl/ansistring.h"

using namespace engine;
using devtest::text;

namespace
{

// A 100 x 50 mm page on a 10 x 5 grid: every cell is 10 x 10 mm.
Page smallPage()
{
    // Lengths are in thousandths of a millimetre. The 10 mm cells come about only when the test
    // also sets the device to 10 characters and 5 lines.
    Page p;
    p.paperWidth = 100000;
    p.paperHeight = 50000;
    return p;
}

// Splits a rendered page at each CR LF. What follows the last one must be exactly a form feed, so
// an unterminated row or text after the form feed fails the test. For example "\r\n  abc\r\n\f"
// gives an empty row and "  abc".
std::vector<std::u16string> rowsOf(const std::u16string &page)
{
    std::vector<std::u16string> rows;
    size_t at = 0;
    while (true) {
        size_t e = page.find(u"\r\n", at);
        if (e == page.npos)
            break;
        rows.push_back(page.substr(at, e - at));
        at = e + 2;
    }
    // EXPECT is needed here because the ASSERT macros return without a value and so cannot be used
    // in a function that returns one.
    EXPECT_EQ(page.substr(at), u"\f");
    return rows;
}

TEST(ReportTextFile, TextsLandOnTheGridAlignedAndCut)
{
    TppReportTextFileDevice dev(nullptr);
    dev.SetCharactersPerLine(10);
    dev.SetLinesPerPage(5);
    // Positions round down to a cell: x 29000 and y 19900 give column 2 of row 1, the same as
    // 20000 and 10000. A width of 50000 is five columns, so a right-aligned "7" gets four spaces;
    // "ab" centred in six columns gets two. Cutting keeps the start of the text even when it is
    // right-aligned. With width 0 the text runs to the grid's edge: from column 7 three characters
    // fit.
    struct Case {
        const char *what;
        TextCmd cmd;
        std::vector<std::u16string> rows;
    } cases[] = {
        {"left at a cell", text(20000, 10000, 50000, 0, u"abc"), {u"", u"  abc"}},
        {"anywhere within the cell", text(29000, 19900, 50000, 0, u"abc"), {u"", u"  abc"}},
        {"right within its width", text(0, 0, 50000, 0, u"12,50", HAlign::Right), {u"12,50"}},
        {"right, shorter", text(0, 0, 50000, 0, u"7", HAlign::Right), {u"    7"}},
        {"centre", text(0, 0, 60000, 0, u"ab", HAlign::Center), {u"  ab"}},
        {"cut to its width", text(10000, 0, 30000, 0, u"zażółć", HAlign::Right), {u" zaż"}},
        {"cut at the grid's edge", text(70000, 0, 0, 0, u"gęślą"), {u"       gęś"}},
        {"below the last row: dropped", text(0, 60000, 30000, 0, u"x"), {}},
    };
    // Rows are written only down to the last one used and are not padded on the right. A text on
    // row 1 therefore gives two rows, not five, and a page whose only text is dropped gives none.
    for (const Case &c : cases) {
        Page p = smallPage();
        p.commands.emplace_back(c.cmd);
        EXPECT_EQ(rowsOf(dev.renderPage(p)), c.rows) << c.what;
    }
}

TEST(ReportTextFile, ControlSequencesPassThroughAndTakeNoColumns)
{
    TppReportTextFileDevice dev(nullptr);
    dev.SetCharactersPerLine(10);
    dev.SetLinesPerPage(5);
    const std::u16string esc = u"\x1B";
    // Alignment and cutting count only printing characters. SI followed by "12" in five columns
    // gets three spaces, placed before the SI, and eight letters after ESC 4 are cut to five with
    // the sequence intact. The byte after ESC ! belongs to the sequence and takes no column
    // either. Literals are split after \x0F because a hex escape would otherwise swallow the
    // digits that follow it.
    struct Case {
        const char *what;
        std::u16string text;
        HAlign align;
        std::u16string row;
    } cases[] = {
        {"ESC M (12 cpi) before the text", esc + u"Mabc", HAlign::Left, esc + u"Mabc"},
        {"ESC ! with a parameter byte", esc + u"!" + u"\x05" + u"ab", HAlign::Left,
         esc + u"!\x05" + u"ab"},
        {"SI alone, right-aligned",
         u"\x0F"
         u"12",
         HAlign::Right,
         u"   \x0F"
         u"12"},
        {"bold on and off around a word", esc + u"Eab" + esc + u"Fc", HAlign::Left,
         esc + u"Eab" + esc + u"Fc"},
        {"sequence kept when the text is cut", esc + u"4abcdefgh", HAlign::Left, esc + u"4abcde"},
    };
    for (const Case &c : cases) {
        Page p = smallPage();
        TextCmd t = text(0, 0, 50000, 0, u"", c.align);
        t.text = rtl::String(c.text);
        p.commands.emplace_back(t);
        auto rows = rowsOf(dev.renderPage(p));
        // This has to be an ASSERT: rows[0] below would be out of range if no row came back.
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0], c.row) << c.what;
    }
}

// Layout tells the devices when a text holds no control character (they skip the scan then):
// a text laid out from a component must print its sequences as one made by hand does.
TEST(ReportTextFile, LaidOutTextsKeepTheirControlSequences)
{
    TppReportTextFileDevice dev(nullptr);
    dev.SetCharactersPerLine(10);
    dev.SetLinesPerPage(5);
    const std::u16string esc = u"\x1B";
    // Both halves are checked: the flag that layout sets, and the row the device then prints. ESC,
    // 0x1F and SI must each raise the flag, while plain letters must leave it clear.
    struct Case {
        std::u16string text;
        bool mayHoldControls;
        std::u16string row;
    } cases[] = {
        {u"abc", false, u"abc"},
        {esc + u"Eab", true, esc + u"Eab"},
        {u"a\x1F"
         u"b",
         true,
         u"a\x1F"
         u"b"},
        {u"\x0F"
         u"12",
         true,
         u"\x0F"
         u"12"},
    };
    for (const Case &c : cases) {
        TppLabel label(nullptr);
        label.SetCaption(rtl::String(c.text));
        label.SetmmWidth(50000);
        FontTable fonts;
        std::vector<DrawCommand> commands;
        // Layout appends its drawing commands to the vector given in ctx.out and needs the font
        // table set as well. The commands are then copied to a page, so the device gets them just
        // as layout made them.
        LayoutContext ctx;
        ctx.fonts = &fonts;
        ctx.out = &commands;
        label.Layout(ctx);
        ASSERT_EQ(commands.size(), 1u);
        // std::get throws if the label produced some other kind of command, which also fails the
        // test.
        EXPECT_EQ(std::get<TextCmd>(commands[0]).mayHoldControls, c.mayHoldControls);
        Page p = smallPage();
        p.commands = commands;
        auto rows = rowsOf(dev.renderPage(p));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], c.row);
    }
}

TEST(ReportTextFile, FileHasTheGridOfTheSetSizeInCodePage1250)
{
    TppReportTextFileDevice dev(nullptr);
    // These are the sizes of a device nobody has configured. They are read before the setters
    // below change them.
    EXPECT_EQ(dev.CharactersPerLine(), 120);
    EXPECT_EQ(dev.LinesPerPage(), 66);
    dev.SetCharactersPerLine(80);
    dev.SetLinesPerPage(72);
    std::string path = devtest::tempPath("grid.txt");
    dev.SetFileName(rtl::String::fromUtf8(path));
    FontTable fonts;
    fonts.intern(FontSpec());
    std::vector<Page> pages(2);
    for (auto &p : pages) {
        p.commands.emplace_back(text(0, 0, 210000, 0, u"Żółw"));
        p.commands.emplace_back(text(0, 296000, 210000, 0, u"stopka", HAlign::Right));
        // This text starts near the right edge and is wider than the room left there, which gives
        // the row-length check below something to catch.
        p.commands.emplace_back(text(200000, 150000, 50000, 0, u"za szeroki tekst"));
    }
    devtest::printPages(dev, fonts, pages);
    std::string bytes = devtest::readFile(path);
    // Two pages, each ended by a form feed; rows end in CR LF.
    ASSERT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 2);
    std::string first = bytes.substr(0, bytes.find('\f'));
    EXPECT_EQ(first.substr(0, 4), "\xAF\xF3\xB3w"); // "Żółw" in CP1250
    int rows = 0;
    size_t at = 0, e;
    while ((e = first.find("\r\n", at)) != std::string::npos) {
        // Code page 1250 uses one byte per character, so a distance in bytes is also a number of
        // columns.
        EXPECT_LE(e - at, 80u);
        at = e + 2;
        ++rows;
    }
    EXPECT_EQ(rows, 72); // the footer sits on the last row of the grid
    EXPECT_EQ(first.substr(first.size() - 8), "stopka\r\n");
    // The final CR LF starts at size - 2, so searching backwards from size - 3 finds the one that
    // ends the row before the footer. Subtracting a further 2 skips that line end and leaves the
    // footer's column: 80 columns less the 6 letters of "stopka" is 74.
    EXPECT_EQ(first.find("stopka") - first.rfind("\r\n", first.size() - 3) - 2, 74u);
}

TEST(TextFile, FieldsAreSeparatedAndQuotedByFormat)
{
    TppTextFileDevice dev(nullptr);
    const std::vector<rtl::String> fields = {rtl::String(u"Kowalski"),   rtl::String(u"a,b"),
                                             rtl::String(u"say \"hi\""), rtl::String(u"x;y"),
                                             rtl::String(u" lead"),      rtl::String(u"")};
    // A field is quoted when it holds the separator in use, a quote or a leading space, and quotes
    // inside it are doubled. So "a,b" is quoted only in the comma format and "x;y" only in the
    // semicolon one. The last field is empty and writes nothing, which is why each line ends with
    // a separator.
    struct Case {
        TextFileType type;
        std::u16string line;
    } cases[] = {
        {TextFileType::Comma, u"Kowalski,\"a,b\",\"say \"\"hi\"\"\",x;y,\" lead\","},
        {TextFileType::Semicolon, u"Kowalski;a,b;\"say \"\"hi\"\"\";\"x;y\";\" lead\";"},
        {TextFileType::Tab, u"Kowalski\ta,b\t\"say \"\"hi\"\"\"\tx;y\t\" lead\"\t"},
        {TextFileType::Space, u"Kowalski a,b \"say \"\"hi\"\"\" x;y \" lead\" "},
    };
    for (const Case &c : cases) {
        dev.SetFileType(c.type);
        EXPECT_EQ(dev.formatRecord(fields), c.line) << int(c.type);
    }
    dev.SetFileType(TextFileType::FixedLength);
    // Fixed lengths use neither separators nor quotes. Fields are cut or padded with spaces: the
    // first is cut to "Kowal", "ab" becomes four characters and "x" three. The fourth field has no
    // length set and is written whole.
    dev.SetFieldLengths({5, 4, 3});
    EXPECT_EQ(dev.formatRecord({rtl::String(u"Kowalski"), rtl::String(u"ab"), rtl::String(u"x"),
                                rtl::String(u"rest")}),
              u"Kowalab  x  rest");
}

TEST(TextFile, FileEncodingsAndLineEnds)
{
    // No file type is set here, so the expected bytes also pin the comma format as the default.
    // The UTF-8 variant starts with a byte order mark and the 1250 one has none. The letter d is
    // written as \x64 because a plain d would be read as one more digit of the hex escape before
    // it.
    struct Case {
        TextEncoding enc;
        std::string bytes;
    } cases[] = {
        {TextEncoding::Cp1250, "\xA3\xF3\x64\x9F,\"1,5\"\r\n\xBF\r\n"},
        {TextEncoding::Utf8Bom, "\xEF\xBB\xBF\xC5\x81\xC3\xB3\x64\xC5\xBA,\"1,5\"\r\n\xC5\xBC\r\n"},
    };
    for (const Case &c : cases) {
        TppTextFileDevice dev(nullptr);
        EXPECT_TRUE(dev.WantsRecords());
        std::string path = devtest::tempPath("export.txt");
        dev.SetFileName(rtl::String::fromUtf8(path));
        dev.SetEncoding(c.enc);
        FontTable fonts;
        JobInfo job;
        job.fonts = &fonts;
        dev.StartJob(job);
        dev.ReceiveRecord({rtl::String(u"Łódź"), rtl::String(u"1,5")});
        dev.ReceivePage(Page()); // pages do not reach the export
        dev.ReceiveRecord({rtl::String(u"ż")});
        dev.EndJob();
        // The file is compared only after EndJob, and it must hold the two records alone, each
        // ended by CR LF.
        EXPECT_EQ(devtest::readFile(path), c.bytes) << int(c.enc);
    }
}

TEST(TextFile, CancelledJobLeavesNoFileAndMissingNameIsAnError)
{
    TppTextFileDevice dev(nullptr);
    std::string path = devtest::tempPath("cancelled.txt");
    dev.SetFileName(rtl::String::fromUtf8(path));
    JobInfo job;
    dev.StartJob(job);
    dev.ReceiveRecord({rtl::String(u"a")});
    // The job is cancelled after a record has been received, so even an export already under way
    // must leave nothing at the path.
    dev.CancelJob();
    EXPECT_FALSE(std::filesystem::exists(path));
    TppTextFileDevice unnamed(nullptr);
    // A missing file name is reported when the job starts, before any record is accepted.
    EXPECT_THROW(unnamed.StartJob(job), rtl::EFCreateError);
}

} // namespace

// Sizes above the limit are brought down to kMaxGrid, while zero and negative sizes fall back to
// the defaults of 120 and 66 rather than to 1.
TEST(ReportTextFileGrid, SizesFromTemplatesAreBounded)
{
    engine::TppReportTextFileDevice device(nullptr);
    device.SetCharactersPerLine(100000);
    device.SetLinesPerPage(100000);
    EXPECT_EQ(device.CharactersPerLine(), engine::TppDevice::kMaxGrid);
    EXPECT_EQ(device.LinesPerPage(), engine::TppDevice::kMaxGrid);
    device.SetCharactersPerLine(0);
    device.SetLinesPerPage(-5);
    EXPECT_EQ(device.CharactersPerLine(), 120);
    EXPECT_EQ(device.LinesPerPage(), 66);
}

// Code page 1250 goes eight units at a time with national letters looked up one by one: every
// unit must come out as the conversion of that unit alone, wherever it stands in a block.
TEST(TextEncoder, Cp1250GivesEachUnitsConversionAtEveryPosition)
{
    const TextEncoder enc(TextEncoding::Cp1250);
    // The set mixes letters that code page 1250 holds with the last ASCII unit, units just above
    // it, and a character the code page lacks.
    const char16_t others[] = {u'\u0105',      u'\u0141',      u'\u00F3',      u'\u20AC',
                               char16_t(0x7F), char16_t(0x80), char16_t(0xFF), char16_t(0x4E2D)};
    // Lengths up to 20 cover texts shorter than a block of eight, exact blocks, and two blocks
    // with four units left over.
    for (size_t n = 0; n <= 20; ++n)
        for (size_t at = 0; at < n; ++at)
            for (char16_t other : others) {
                std::u16string s;
                for (size_t i = 0; i < n; ++i)
                    s += char16_t(u'A' + i % 26);
                s[at] = other;
                // A second national letter among the last three units makes longer texts hold two
                // units that need a lookup, often in different blocks.
                if (n > 9)
                    s[n - 1 - at % 3] = u'\u017C';
                std::string expected = "x";
                for (char16_t c : s)
                    expected += char(rtl::unicodeToCp1250(c));
                std::string out = "x"; // appended after what is there
                enc.append(out, s);
                EXPECT_EQ(out, expected) << n << " " << at << " " << int(other);
            }
}

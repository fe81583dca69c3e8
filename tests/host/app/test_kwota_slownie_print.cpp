// The amount-in-words components printed by kxhost as a user prints them: a template naming
// TppKwotaSlownie loads, and every line of the text-file report is the reference host's own
// wording (its "Slownie" and "SlownieAng", called here in-process), the short form, or the
// caption unchanged when it is not an amount.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kxrb/object.hpp"
#include "procs/procedures.h"

namespace
{

namespace fs = std::filesystem;

#if defined(KXHOST_EXECUTABLE)

// One test builds a template with one amount object per row, compiles it, imports it into a new
// database directory, prints it to a text file and compares the printed lines with the rows by
// index. The expected wording is worked out in this process before any child runs, and converted
// to the host's code page so both sides compare as bytes. The compile, import and print steps
// share only files under one temporary directory, so their order is fixed and a failed step ends
// the test.
constexpr const char *kChildEnv = "ASAN_OPTIONS=detect_leaks=0";

// The build's template compiler: named by the build when it knows the target, else beside
// kxhost in the build tree (tools/ next to host/).
fs::path templateTool()
{
#ifdef KXRB_TEMPLATE_TOOL
    return fs::path(KXRB_TEMPLATE_TOOL);
#else
    // Two parent steps go from the program to its folder and then to the build root:
    // /b/host/kxhost gives /b, and so /b/tools/kxrb-template.
    return fs::path(KXHOST_EXECUTABLE).parent_path().parent_path() / "tools" / "kxrb-template";
#endif
}

std::string readBytes(const fs::path &path)
{
    // Binary mode keeps the report's line ends as written. A file that cannot be opened reads as
    // empty text, which later shows up as a wrong line count.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The host's code page (what the text-file report writes).
std::string ansi(const std::u16string &text)
{
    kxrb::Text t(text);
    KxAnsiStr out = nullptr;
    kxhost::hp::convertToAnsiString(t.get(), &out);
    // The bytes are copied with their explicit length before the host string is released, so the
    // result does not depend on out.
    std::string bytes(out ? static_cast<const char *>(out) : "", size_t(kxAnsiLength(out)));
    kxAnsiRelease(out);
    return bytes;
}

// Expected values start from the host's own parse of the same text that becomes the caption,
// decimal comma included.
KxCurrency amountOf(const std::u16string &text)
{
    kxrb::Text t(text);
    return kxhost::hp::StrStToCurr(t.get());
}

// withCurrency has to agree with the row's template properties: false goes with fsBezZlGr, true
// with the default format.
std::string polish(bool withCurrency, const std::u16string &text)
{
    kxrb::Text result;
    kxhost::hp::Slownie(withCurrency, 0, 0, amountOf(text), 0, result.inout());
    return ansi(std::u16string(result.view()));
}

std::string english(bool withCurrency, const std::u16string &text)
{
    kxrb::Text result;
    kxhost::hp::SlownieAng(withCurrency, 0, 0, amountOf(text), 0, 1, result.inout());
    return ansi(std::u16string(result.view()));
}

// The report's non-blank lines, without the margin and the line ends.
std::vector<std::string> printedLines(const std::string &report)
{
    std::vector<std::string> lines;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line, '\n');) {
        // Trailing characters go first, so a line holding only blanks, a carriage return or a form
        // feed becomes empty and is dropped below.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\f'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \f");
        if (first != std::string::npos)
            lines.push_back(line.substr(first));
    }
    return lines;
}

TEST(KwotaSlowniePrint, EveryFormPrintsThroughTheReferenceHost)
{
    const fs::path tool = templateTool();
    // The skip comes before the temporary directory is made, so it leaves nothing behind.
    if (!fs::exists(tool))
        GTEST_SKIP() << "no template compiler at " << tool << " (build the kxrb-template target)";
    std::random_device rd;
    const fs::path home = fs::temp_directory_path() / ("kxhost-kwota-" + std::to_string(rd()));
    fs::create_directories(home / "db");

    struct Row {
        std::u16string caption;
        // Only the first line gets its indentation when the template is written; a further line
        // must bring its own after the line break.
        std::string properties; // template lines
        std::string expected;   // in the host's code page
    };
    // In the short form the digits are abbreviated one by one: 1234,56 gives jed, dwa, trz, czt
    // and then 56/100, while -12,30 carries its minus on both parts. Literals with Polish letters
    // go through ansi; plain ASCII ones need no conversion.
    const std::vector<Row> rows = {
        {u"1234,56", "", polish(true, u"1234,56")},
        {u"0,05", "FormatSlownie = [fsBezZlGr, fsPelny]", polish(false, u"0,05")},
        {u"-12,30", "", polish(true, u"-12,30")},
        {u"2000000,01", "", polish(true, u"2000000,01")},
        {u"1234,56", "JezykSlownie = jsAngielski", english(true, u"1234,56")},
        {u"75,5", "FormatSlownie = [fsBezZlGr, fsPelny]\n      JezykSlownie = jsAngielski",
         english(false, u"75,5")},
        {u"1234,56", "FormatSlownie = [fsZlGr, fsSkrot]", ansi(u"jed*dwa*trz*czt*zł*  56/100 gr.")},
        {u"-12,30", "FormatSlownie = [fsBezZlGr, fsSkrot]", "- jed*dwa* -30/100"},
        {u"0,99", "FormatSlownie = [fsZlGr, fsSkrot]\n      JezykSlownie = jsAngielski",
         "zero*zl*  99/100 gr."},
        {u"do zapłaty", "", ansi(u"do zapłaty")},
    };
    std::ostringstream text;
    text << "object rptKwoty: TppReport\n  object TppHeaderBand\n    mmHeight = "
         << rows.size() * 10000 << "\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        // The caption in the template's quoting: UTF-8 text between apostrophes.
        std::string caption;
        // The two-byte form reaches only U+07FF: ł is U+0142 and becomes C5 82. A caption here
        // must stay below that limit and hold no apostrophe, which would end the quoted text.
        for (char16_t c : rows[i].caption)
            caption += c < 0x80 ? std::string(1, char(c))
                                : std::string{char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        // Objects start 10000 apart and are 5000 high, so they do not overlap and print in row
        // order. The band height above is the row count times 10000, which holds them all.
        text << "    object kw" << i << ": TppKwotaSlownie\n      mmTop = " << i * 10000
             << "\n      mmWidth = 190000\n      mmHeight = 5000\n"
             << "      Caption = '" << caption << "'\n";
        if (!rows[i].properties.empty())
            text << "      " << rows[i].properties << "\n";
        text << "    end\n";
    }
    text << "  end\nend\n";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the compiler reads it.
    std::ofstream(home / "kwoty.txt") << text.str();

    const std::string db = (home / "db").string();
    // Leak detection is off because a leak report would turn a successful child's exit code into a
    // failure.
    const std::string kxhost = std::string(kChildEnv) + " QT_QPA_PLATFORM=offscreen '" +
                               KXHOST_EXECUTABLE + "' --db '" + db + "' ";
    ASSERT_EQ(std::system(("QT_QPA_PLATFORM=offscreen " + std::string(kChildEnv) + " '" +
                           tool.string() + "' '" + (home / "kwoty.txt").string() + "' '" +
                           (home / "kwoty.rtm").string() + "'")
                              .c_str()),
              0);
    ASSERT_EQ(std::system((kxhost + "import '" + (home / "kwoty.rtm").string() +
                           "' --name Kwoty >/dev/null")
                              .c_str()),
              0)
        << "the template naming TppKwotaSlownie loads";
    ASSERT_EQ(std::system((kxhost + "print Kwoty --device ReportTextFile --out '" +
                           (home / "kwoty.out").string() + "' >/dev/null")
                              .c_str()),
              0);

    const std::vector<std::string> lines = printedLines(readBytes(home / "kwoty.out"));
    // The count must match before lines are indexed by row; on failure the whole report is shown.
    ASSERT_EQ(lines.size(), rows.size()) << readBytes(home / "kwoty.out");
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(rows[i].expected.empty());
        EXPECT_EQ(lines[i], rows[i].expected);
    }
    fs::remove_all(home);
}

#endif

} // namespace

// A page of check boxes through the print flow into a PDF: the four checked glyphs must be
// real glyphs of the embedded font (read back as their characters), not missing-glyph boxes.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "components/myChkBox.h"
#include "engine/report/TppBand.h"
#include "engine/report/TppLabel.h"
#include "engine/report/TppReport.h"

namespace
{

// Runs pdftotext, which writes its result to a file beside the PDF, then reads that file whole and
// deletes it. A failing command gives an empty string, so the caller's searches fail instead of
// matching stale text.
std::string readPdfText(const std::string &pdf)
{
    const std::string txt = pdf + ".txt";
    const std::string cmd = "pdftotext -layout '" + pdf + "' '" + txt + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0)
        return {};
    std::ifstream in(txt);
    std::stringstream s;
    s << in.rdbuf();
    std::filesystem::remove(txt);
    return s.str();
}

} // namespace

TEST(CheckBoxPdf, FourCheckedStylesPrintTheirGlyphs)
{
    // Reading the glyphs back needs the external program, so the skip comes before any report is
    // built or file written.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    engine::TppReport report(nullptr);
    report.SetShowPrintDialog(false);
    report.SetShowCancelDialog(false);
    auto *title = report.EnsureBand<engine::TppTitleBand>();
    title->SetmmHeight(30000);
    const struct {
        TmyCheckStyleType style;
        const char16_t *caption;
    } rows[] = {{csCheckInBox, u"Checkmark and Box"},
                {csXInBox, u"X and Box"},
                {csCheckMark, u"Checkmark only"},
                {csXMark, u"X only"}};
    int i = 0;
    for (const auto &row : rows) {
        auto *box = title->Add<TmyCheckBox>();
        box->SetStyle(row.style);
        // Columns are 45000 apart and start at 10000, so the four boxes stand at 10000, 55000,
        // 100000 and 145000. Labels 40000 wide leave a gap of 5000, which keeps neighbouring
        // captions apart in the extracted text.
        box->SetmmLeft(10000 + i * 45000);
        box->SetmmTop(5000);
        auto *label = title->Add<engine::TppLabel>();
        label->SetCaption(rtl::String(row.caption));
        label->SetmmLeft(10000 + i * 45000);
        label->SetmmTop(15000);
        label->SetmmWidth(40000);
        ++i;
    }
    // An unchecked box beside them: its empty box is a glyph too.
    auto *unchecked = title->Add<TmyCheckBox>();
    unchecked->SetChecked(false);
    unchecked->SetmmLeft(10000);
    unchecked->SetmmTop(22000);

    // When the variable is set it names the output directory and the PDF stays there for viewing.
    // The process id in the file name keeps parallel runs from sharing a file.
    const char *keep = std::getenv("KXRB_KEEP_TEST_OUTPUT");
    const std::filesystem::path dir =
        keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path();
    const std::string pdf = (dir / ("kxrb_check_boxes_" + std::to_string(::getpid()) + ".pdf")).string();
    // A file left under the same name would satisfy the existence check after a print that wrote
    // nothing.
    std::filesystem::remove(pdf);
    report.SetDeviceType(rtl::String(u"PDF"));
    report.SetTextFileName(rtl::String::fromUtf8(pdf));
    report.Print();
    ASSERT_TRUE(std::filesystem::exists(pdf));

    const std::string text = readPdfText(pdf);
    // The first four characters follow the order of the rows; the last, the empty box, can only
    // come from the unchecked box.
    for (const char *glyph : {"\u2611", "\u2612", "\u2714", "\u2718", "\u2610"})
        EXPECT_NE(text.find(glyph), std::string::npos) << glyph << " in:\n" << text;
    EXPECT_NE(text.find("Checkmark and Box"), std::string::npos);
    // The glyph checks above do not stop the test, so the PDF is removed even when one of them
    // fails.
    if (!keep)
        std::filesystem::remove(pdf);
}

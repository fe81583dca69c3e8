// End to end: a three-page list through the print flow into the PDF device, read back with
// pdftotext.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestReport.h"
#include "engine/report/TppShape.h"
#include "engine/report/TppSubReport.h"

using namespace enginetest;

namespace
{

// pdftotext's pages (it separates them with form feeds).
std::vector<std::string> pdfPages(const std::string &text)
{
    // A piece holding nothing but spaces and newlines is not counted, so a blank page drops out
    // and later pages move up one index: "a\f \n\fb" gives two entries, "a" and "b".
    std::vector<std::string> pages;
    std::stringstream ss(text);
    std::string page;
    while (std::getline(ss, page, '\f'))
        if (page.find_first_not_of(" \n") != std::string::npos)
            pages.push_back(page);
    return pages;
}

// Converts through the shell into a text file beside the PDF, reads that back and deletes it. When
// the tool exits with an error the result is an empty string, which callers see as no text or no
// pages.
std::string pdfToText(const std::string &pdf)
{
    std::string txt = pdf + ".txt";
    std::string cmd = "pdftotext -layout '" + pdf + "' '" + txt + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0)
        return {};
    std::ifstream in(txt);
    std::stringstream s;
    s << in.rdbuf();
    std::filesystem::remove(txt);
    return s.str();
}

// Prints the report onto the PDF device into a fresh file of that name in the temporary
// folder; the file's path.
std::string printToPdf(TppReport &report, const char *fileName)
{
    // The process id in front of the name keeps test processes that run at the same time from
    // writing to one another's file.
    const std::string pdf = (std::filesystem::temp_directory_path() /
                             (std::to_string(::getpid()) + "_" + fileName))
                                .string();
    // A file left by an earlier run must go first, or the callers' check that the file exists
    // would pass even if nothing was printed. Removing a file that isn't there is no error.
    std::filesystem::remove(pdf);
    report.SetDeviceType(rtl::String(u"PDF"));
    report.SetTextFileName(rtl::String::fromUtf8(pdf));
    report.Print();
    return pdf;
}

} // namespace

TEST(PdfOutput, ThreePageListReadsBack)
{
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    // A list without records, built just to ask how many rows fit a page. Two full pages and five
    // more rows give three pages: with 40 rows a page that would be 85 rows, split 40, 40 and 5.
    ListReport probe(0);
    const int rows = probe.rowsPerPage() * 2 + 5;
    ListReport list(rows);
    // Several of these letters lie outside Latin-1, so the text reads back only if the PDF maps
    // its glyphs to Unicode. Placed in the header, it is expected on each of the three pages.
    auto *polish = list.header->Add<TppLabel>();
    polish->SetCaption(rtl::String(u"Zażółć gęślą jaźń"));
    polish->SetBounds(80, 0, 100, 6);

    const std::string pdf = printToPdf(*list.report, "kxrb_generation_test.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(list.report->LastPageCount(), 3);

    const std::string text = pdfToText(pdf);
    ASSERT_FALSE(text.empty());
    // pdftotext separates pages with form feeds.
    std::vector<std::string> pages;
    std::stringstream ss(text);
    std::string page;
    while (std::getline(ss, page, '\f'))
        if (page.find_first_not_of(" \n") != std::string::npos)
            pages.push_back(page);
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NE(pages[size_t(i)].find("Lista"), std::string::npos);
        EXPECT_NE(pages[size_t(i)].find("Zażółć gęślą jaźń"), std::string::npos);
        EXPECT_NE(pages[size_t(i)].find("Strona " + std::to_string(i + 1) + " z 3"),
                  std::string::npos);
    }
    // The space after the number keeps "Row 10" and its like from matching.
    EXPECT_NE(pages[0].find("Row 1 "), std::string::npos);
    EXPECT_NE(pages[2].find("Row " + std::to_string(rows)), std::string::npos);
    // Ten consecutive rows share a city, hence the integer division: row 85 would give 84 / 10 +
    // 1, City 9.
    EXPECT_NE(pages[2].find("City " + std::to_string((rows - 1) / 10 + 1)), std::string::npos);
    std::filesystem::remove(pdf);
}

// Invoices: each detail band holds its lines in a child subreport (framed rows with a column
// rule and a description that wraps over several lines) and its total below the subreport.
// KXRB_KEEP_PDF=1 keeps the file for a look.
TEST(PdfOutput, InvoiceTotalsFollowTheirFramedLines)
{
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    ListReport list(2);
    TppDetailBand *invoice = list.detail;
    invoice->SetmmHeight(30000);
    // Hides what the list put into the detail band except the name, which stays as each invoice's
    // heading ("Row 1", "Row 2").
    for (int i = 0; i < invoice->ComponentCount(); ++i)
        if (auto *c = dynamic_cast<TppComponent *>(invoice->Components(i)))
            c->SetVisible(c == list.name);
    // Nothing ties these rows to a record of the list, so both invoices print the same lines; the
    // search at the end relies on it.
    TppMemoryPipeline lines(nullptr);
    lines.SetName(rtl::String(u"plLines"));
    lines.AddField(rtl::String(u"lp"), dtString);
    lines.AddField(rtl::String(u"desc"), dtString);
    lines.AddField(rtl::String(u"value"), dtDouble);
    const char *descriptions[] = {
        "Śruby nierdzewne M8",
        "Usługa montażu regałów magazynowych wraz z dojazdem do klienta, kotwieniem do "
        "posadzki i odbiorem technicznym",
        "Podkładki",
        "Transport",
    };
    // The values are 100, 200, 300 and 400, which add up to the fixed total in the label below.
    for (int k = 0; k < 4; ++k)
        lines.AddRow({rtl::Variant(rtl::String::fromUtf8(std::to_string(k + 1))),
                      rtl::Variant(rtl::String::fromUtf8(descriptions[k])),
                      rtl::Variant(100.0 * (k + 1))});
    // Starting 8 mm down, four rows of at least 6 mm reach 32 mm or lower, past the total designed
    // at 18 mm. The total therefore reads after the lines only if the engine moves it down.
    auto *sub = invoice->Add<TppSubReport>();
    sub->SetBounds(0, 8, 190, 6);
    TppChildReport *child = sub->ChildReport();
    child->SetDataPipeline(&lines);
    TppDetailBand *row = child->EnsureBand<TppDetailBand>();
    row->SetmmHeight(6000);
    auto *frame = row->Add<TppShape>();
    frame->SetBounds(0, 0, 190, 6);
    frame->SetStretchWithParent(true);
    // The rules stand in the gaps between the columns: number 2 to 13 mm, description 17 to 147,
    // value 152 to 188. Like the frame they stretch with the row, which grows when the description
    // wraps.
    for (double x : {15.0, 150.0}) {
        auto *rule = row->Add<TppLine>();
        rule->SetPosition(lpLeft);
        rule->SetBounds(x, 0, 1, 6);
        rule->SetStretchWithParent(true);
    }
    auto *lp = row->Add<TppDBText>();
    lp->SetDataPipeline(&lines);
    lp->SetDataField(rtl::String(u"lp"));
    lp->SetBounds(2, 0.5, 11, 5);
    auto *desc = row->Add<TppDBMemo>();
    desc->SetDataPipeline(&lines);
    desc->SetDataField(rtl::String(u"desc"));
    desc->SetBounds(17, 0.5, 130, 5);
    desc->SetStretch(true);
    desc->SetWordWrap(true);
    auto *value = row->Add<TppDBText>();
    value->SetDataPipeline(&lines);
    value->SetDataField(rtl::String(u"value"));
    value->SetDisplayFormat(rtl::String(u"#,##0.00"));
    value->SetTextAlignment(taRightJustified);
    value->SetBounds(152, 0.5, 36, 5);
    auto *caption = invoice->Add<TppLabel>();
    caption->SetCaption(rtl::String(u"Razem do zapłaty:"));
    caption->SetBounds(100, 18, 50, 5);
    auto *sum = invoice->Add<TppLabel>();
    sum->SetCaption(rtl::String(u"1 000,00"));
    sum->SetTextAlignment(taRightJustified);
    sum->SetBounds(152, 18, 36, 5);

    const std::string pdf = printToPdf(*list.report, "kxrb_invoice_test.pdf");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::vector<std::string> pages = pdfPages(pdfToText(pdf));
    ASSERT_EQ(pages.size(), 1u);
    // Read top to bottom: each invoice's lines (the long description over several lines),
    // then its total, then the next invoice.
    const std::string &text = pages[0];
    // Each search starts behind the previous match, so the texts must occur in this order and the
    // second "Śruby" can't be satisfied by the first invoice. The long description is looked up by
    // its beginning and its end because line breaks may fall in between.
    size_t at = 0;
    for (const char *expected :
         {"Row 1", "Śruby", "Usługa montażu", "odbiorem technicznym", "Transport",
          "Razem do zapłaty:", "Row 2", "Śruby", "Transport", "Razem do zapłaty:"}) {
        SCOPED_TRACE(expected);
        const size_t found = text.find(expected, at);
        ASSERT_NE(found, std::string::npos);
        at = found + 1;
    }
    if (!std::getenv("KXRB_KEEP_PDF"))
        std::filesystem::remove(pdf);
}

// End to end: a three-page list through the print flow into the PDF device, read back with
// pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestReport.h"

using namespace enginetest;

namespace
{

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

} // namespace

TEST(PdfOutput, ThreePageListReadsBack)
{
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    ListReport probe(0);
    const int rows = probe.rowsPerPage() * 2 + 5;
    ListReport list(rows);
    auto *polish = list.header->Add<TppLabel>();
    polish->SetCaption(rtl::String(u"Zażółć gęślą jaźń"));
    polish->SetBounds(80, 0, 100, 6);

    const std::string pdf =
        (std::filesystem::temp_directory_path() / "kxrb_generation_test.pdf").string();
    std::filesystem::remove(pdf);
    list.report->SetDeviceType(rtl::String(u"PDF"));
    list.report->SetTextFileName(rtl::String::fromUtf8(pdf));
    list.report->Print();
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
        EXPECT_NE(pages[size_t(i)].find("Page " + std::to_string(i + 1) + " of 3"),
                  std::string::npos);
    }
    EXPECT_NE(pages[0].find("Row 1 "), std::string::npos);
    EXPECT_NE(pages[2].find("Row " + std::to_string(rows)), std::string::npos);
    EXPECT_NE(pages[2].find("City " + std::to_string((rows - 1) / 10 + 1)), std::string::npos);
    std::filesystem::remove(pdf);
}

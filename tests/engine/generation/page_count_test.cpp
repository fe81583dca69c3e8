// The counting pass of reports whose bands all have fixed heights walks the records without
// reading them; the page counts and pages must be those of counting by laying out.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestReport.h"
#include "engine/generation/ReportGenerator.h"
#include "engine/report/TppMemo.h"
#include "engine/report/TppVariable.h"

using namespace enginetest;

namespace
{

struct Printed {
    int32_t pageCount = 0;
    int jobPageCount = -1;
    std::vector<std::vector<std::string>> pages;
};

Printed print(TppReport &report, bool countByRecords)
{
    RecordingDevice device;
    ReportGenerator gen(report);
    gen.setCountByRecords(countByRecords);
    gen.openPipelines();
    gen.generate(&device);
    gen.closePipelines();
    Printed p;
    p.pageCount = gen.pageCount();
    p.jobPageCount = device.jobPageCount;
    for (const Page &page : device.pages)
        p.pages.push_back(texts(page));
    return p;
}

struct Shape {
    const char *name;
    int rows; // in pages' worth of records: -1 one less than a page, 0 none, ...
    std::function<void(ListReport &)> change;
};

} // namespace

TEST(PageCount, CountingByRecordsGivesTheLaidOutPages)
{
    const int perPage = ListReport(1).rowsPerPage();
    const Shape shapes[] = {
        {"plain", 3 * perPage + 7, nullptr},
        {"no records", 0, nullptr},
        {"one record", 1, nullptr},
        {"exactly one page", perPage, nullptr},
        {"one page and one record", perPage + 1, nullptr},
        {"title band", 2 * perPage,
         [](ListReport &l) { l.report->EnsureBand<TppTitleBand>()->SetmmHeight(30000); }},
        {"summary on a new page", perPage, [](ListReport &l) { l.summary->SetNewPage(true); }},
        {"title on a page of its own", perPage + 1,
         [](ListReport &l) {
             TppTitleBand *title = l.report->EnsureBand<TppTitleBand>();
             title->SetmmHeight(30000);
             title->SetNewPage(true);
         }},
        {"tall summary", perPage - 1, [](ListReport &l) { l.summary->SetmmHeight(40000); }},
        {"header not on the first page", 2 * perPage,
         [](ListReport &l) { l.header->SetPrintOnFirstPage(false); }},
        {"footer not on the last page", 2 * perPage + 3,
         [](ListReport &l) { l.footer->SetPrintOnLastPage(false); }},
        {"detail taller than the body", 3, [](ListReport &l) { l.detail->SetmmHeight(400000); }},
        // Records break at the page bottom between their two rows of texts (one page fewer
        // than moving them whole).
        {"detail that breaks between its components", 3 * perPage - 1,
         [](ListReport &l) {
             l.report->EnsureBand<TppTitleBand>()->SetmmHeight(6000);
             l.detail->SetmmHeight(10000);
             l.detail->SetKeepTogether(false);
             auto *second = l.detail->Add<TppLabel>();
             second->SetCaption(rtl::String(u"second row"));
             second->SetBounds(0, 6, 40, 4);
         }},
        {"detail hidden", 2 * perPage, [](ListReport &l) { l.detail->SetVisible(false); }},
        // Report code of the pipeline may change the layout between records; the walk still
        // runs it and reads the band on every record.
        {"detail hidden on every third record", 3 * perPage,
         [](ListReport &l) {
             l.pipeline->OnTraversal = [&l](rtl::TObject *) {
                 l.detail->SetVisible(l.pipeline->RecordNo() % 3 != 0);
             };
         }},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        ListReport a(shape.rows), b(shape.rows);
        if (shape.change) {
            shape.change(a);
            shape.change(b);
        }
        ASSERT_TRUE(ReportGenerator::countsWithoutValues(*a.report));
        const Printed byRecords = print(*a.report, true), laidOut = print(*b.report, false);
        EXPECT_EQ(byRecords.pageCount, laidOut.pageCount);
        EXPECT_EQ(byRecords.jobPageCount, laidOut.jobPageCount);
        EXPECT_EQ(byRecords.jobPageCount, int(byRecords.pages.size()));
        EXPECT_EQ(byRecords.pages, laidOut.pages); // "Page X of Y" and the total included
    }
}

TEST(PageCount, ReportsWhosePagesDependOnValuesAreLaidOut)
{
    const Shape shapes[] = {
        {"stretching text", 10, [](ListReport &l) { l.name->SetStretch(true); }},
        {"memo", 10, [](ListReport &l) { l.detail->Add<TppMemo>()->SetBounds(0, 0, 40, 5); }},
        {"group", 10, [](ListReport &l) { l.report->AddGroup(rtl::String(u"city")); }},
        {"variable", 10, [](ListReport &l) { l.detail->Add<TppVariable>(); }},
        {"band event", 10, [](ListReport &l) { l.summary->BeforePrint = [](rtl::TObject *) {}; }},
        {"component event", 10, [](ListReport &l) { l.city->OnPrint = [](rtl::TObject *) {}; }},
        {"page event", 10, [](ListReport &l) { l.report->OnStartPage = [](rtl::TObject *) {}; }},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(shape.name);
        ListReport l(shape.rows);
        shape.change(l);
        EXPECT_FALSE(ReportGenerator::countsWithoutValues(*l.report));
    }
}

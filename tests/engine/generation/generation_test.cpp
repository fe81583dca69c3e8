// Generation of pages: pagination, bands on every page, groups, totals, page numbers,
// stretching memos, subreports and the opening of pipelines.
#include <gtest/gtest.h>

#include "TestReport.h"
#include "engine/generation/ReportGenerator.h"
#include "engine/registry/EngineHooks.h"
#include "engine/report/TppSubReport.h"
#include "engine/report/TppVariable.h"

using namespace enginetest;

namespace
{

// Runs one print job and hands back its recorded pages by value, so they outlive the local device.
// A report that needs more than one pass must still start and end the device once, which both
// counts check. They are EXPECT, not ASSERT, because a gtest ASSERT returns without a value and
// cannot be used in a function that returns one.
std::vector<Page> generate(TppReport &report)
{
    RecordingDevice device;
    report.PrintToDevice(&device);
    EXPECT_EQ(device.starts, 1);
    EXPECT_EQ(device.ends, 1);
    return device.pages;
}

} // namespace

// Checks the frame on each page, the position of each row and the page total against numbers
// worked out from rowsPerPage(), so a change of the list's band heights shows up as a wrong count
// or a wrong position. Positions are in microns, while SetBounds takes millimetres.
TEST(Generation, ListPaginatesWithHeaderFooterAndPageXofY)
{
    struct Case {
        int rows;
        const char *why;
    };
    for (Case c : {Case{20, "fits one page"}, Case{200, "several pages"}}) {
        SCOPED_TRACE(c.why);
        ListReport list(c.rows);
        const int perPage = list.rowsPerPage();
        std::vector<Page> pages = generate(*list.report);
        // Division rounded up. At 52 rows per page, 20 rows give 71 / 52 = 1 page and 200 rows
        // give 251 / 52 = 4 pages.
        const int expected = (c.rows + perPage - 1) / perPage;
        ASSERT_EQ(int(pages.size()), expected);
        int rows = 0;
        for (size_t i = 0; i < pages.size(); ++i) {
            const Page &p = pages[i];
            EXPECT_EQ(p.pageNo, int(i) + 1);
            EXPECT_TRUE(hasText(p, "Lista")) << "page " << i + 1;
            const std::string pageOf =
                "Strona " + std::to_string(i + 1) + " z " + std::to_string(expected);
            // The page total has to be right on page 1 already, so the report must know the number
            // of pages before the first page goes to the device.
            const TextCmd *f = findText(p, pageOf);
            ASSERT_NE(f, nullptr) << pageOf;
            // The footer sits at the bottom margin, below every detail line.
            const Micron footerTop = p.paperHeight - 6350 - 10000;
            // The text sits 2 mm inside the footer band. The footer keeps this place on the last
            // page too, however few rows stand above it.
            EXPECT_EQ(f->y, footerTop + 2000);
            for (const DrawCommand &cmd : p.commands)
                if (auto *t = std::get_if<TextCmd>(&cmd))
                    if (t->text.utf8().rfind("Row ", 0) == 0) {
                        EXPECT_GE(t->y, 6350 + 10000);
                        // 5000 is the height of a detail band: the whole row must end at or above
                        // the footer's top, not just begin there.
                        EXPECT_LE(t->y + 5000, footerTop);
                    }
            const int onPage = countPrefix(p, "Row ");
            // Pages before the last must be full; the last one holds the rest. With 200 rows and
            // 52 per page that is 200 - 3 * 52 = 44 rows.
            if (i + 1 < pages.size()) {
                EXPECT_EQ(onPage, perPage);
            }
            rows += onPage;
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(list.report->LastPageCount(), expected);
        // Rows appear in order: the last row on the last page.
        EXPECT_TRUE(hasText(pages.back(), "Row " + std::to_string(c.rows)));
    }
}

// The total belongs to the summary band, so its position also shows where the summary prints:
// straight after the last detail band, not at the foot of the page.
TEST(Generation, SummaryShowsTheTotalAfterTheLastRow)
{
    ListReport list(20);
    std::vector<Page> pages = generate(*list.report);
    // 1.25 + 2.25 + ... + 20.25 = 210 + 5, with the Polish decimal comma.
    const TextCmd *total = findText(pages.back(), "215,00");
    ASSERT_NE(total, nullptr);
    const TextCmd *last = findText(pages.back(), "Row 20");
    ASSERT_NE(last, nullptr);
    // The gap is one detail band of 5000 microns, which leaves no space between the last row and
    // the summary.
    EXPECT_EQ(total->y, last->y + 5000);
    EXPECT_EQ(findText(pages.back(), "20,25")->align, HAlign::Right);
}

// A "page X of Y" text makes the report count its pages first, so the device can be told the total
// with the job. Without such a text the total stays 0 for the device, although the page numbers
// themselves are still printed.
TEST(Generation, PageCountIsKnownToTheDeviceOnlyWhenPrinted)
{
    ListReport list(200);
    RecordingDevice device;
    list.report->PrintToDevice(&device);
    EXPECT_EQ(device.jobPageCount, int(device.pages.size()));

    ListReport plain(200);
    plain.pageOf->SetVarType(vtPageNo); // no page count: one pass, count unknown in advance
    RecordingDevice device2;
    plain.report->PrintToDevice(&device2);
    EXPECT_EQ(device2.jobPageCount, 0);
    // With vtPageNo the text is the bare page number, so the last page shows the number of
    // recorded pages even though no total was announced.
    EXPECT_TRUE(hasText(device2.pages.back(), std::to_string(device2.pages.size())));
}

// Groups on the city field and checks the order of the output by position in the page's text list.
// That list follows the drawing order, so header, rows and footer of one group must come before
// the header of the next.
TEST(Generation, GroupsBreakWithHeaderFooterAndGroupTotals)
{
    ListReport list(25); // cities: 1..10, 11..20, 21..25
    TppGroup *group = list.report->AddGroup(rtl::String(u"city"));
    TppGroupHeaderBand *gh = group->HeaderBand();
    gh->SetmmHeight(6000);
    auto *ghText = gh->Add<TppDBText>();
    ghText->SetDataPipeline(list.pipeline.get());
    ghText->SetDataField(rtl::String(u"city"));
    ghText->SetBounds(0, 0, 50, 5);
    TppGroupFooterBand *gf = group->FooterBand();
    gf->SetmmHeight(6000);
    auto *sum = gf->Add<TppDBCalc>();
    sum->SetDataPipeline(list.pipeline.get());
    sum->SetDataField(rtl::String(u"amount"));
    sum->SetDisplayFormat(rtl::String(u"0.00"));
    // The reset group makes the calculation start again for each city. Without it the second
    // footer would show the running 215,00 instead of 157,50.
    sum->SetResetGroup(group);
    sum->SetBounds(100, 0, 40, 5);
    auto *count = gf->Add<TppDBCalc>();
    count->SetDataPipeline(list.pipeline.get());
    count->SetDataField(rtl::String(u"amount"));
    count->SetDBCalcType(dcCount);
    count->SetResetGroup(group);
    count->SetBounds(150, 0, 20, 5);
    auto *footCity = gf->Add<TppDBText>(); // the footer shows the group's own last record
    footCity->SetDataPipeline(list.pipeline.get());
    footCity->SetDataField(rtl::String(u"city"));
    footCity->SetBounds(50, 0, 40, 5);

    std::vector<Page> pages = generate(*list.report);
    // Everything must fit one page, because the checks below read only pages[0]. 25 rows of 5000
    // and three pairs of 6000-micron group bands take 161000 microns.
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> t = texts(pages[0]);
    // Gives the index of the first exact match, or -1. The city is printed in the header and again
    // in the footer, so looking it up finds the header's copy.
    auto at = [&](const std::string &s) {
        auto it = std::find(t.begin(), t.end(), s);
        return it == t.end() ? -1 : int(it - t.begin());
    };
    // Sums: 1..10 -> 55 + 2.5; 11..20 -> 155 + 2.5; 21..25 -> 115 + 1.25.
    const struct {
        const char *city, *sum, *count, *firstRow, *lastRow;
    } groups[] = {{"City 1", "57,50", "10", "Row 1", "Row 10"},
                  {"City 2", "157,50", "10", "Row 11", "Row 20"},
                  {"City 3", "116,25", "5", "Row 21", "Row 25"}};
    int prevFooter = -1;
    for (auto &g : groups) {
        SCOPED_TRACE(g.city);
        int header = at(g.city); // the group header's text comes first
        ASSERT_GT(header, prevFooter);
        EXPECT_LT(header, at(g.firstRow));
        int sumAt = at(g.sum);
        ASSERT_GT(sumAt, at(g.lastRow));
        // The count and the city follow the sum directly, because components of a band are drawn
        // in the order they were added to it. Fixed offsets are needed here: a search for the city
        // would find the header's copy instead.
        EXPECT_EQ(t[size_t(sumAt + 1)], g.count);
        EXPECT_EQ(t[size_t(sumAt + 2)], g.city);
        prevFooter = sumAt + 2;
    }
    EXPECT_TRUE(hasText(pages[0], "331,25")); // the summary's total is not reset
    // The report itself is the first outline entry, and each group adds its break value once, in
    // print order. The entries hold the bare field value.
    EXPECT_EQ(pages[0].outline,
              (std::vector<rtl::String>{rtl::String(u"Report"), rtl::String(u"City 1"),
                                        rtl::String(u"City 2"), rtl::String(u"City 3")}));
}

// The band has a design height of 5 mm, the same as the memo, so the distance between two rows
// equals the memo's full height once it has grown past that.
TEST(Generation, StretchingMemoPushesTheBand)
{
    ListReport list(3);
    auto *memo = list.detail->Add<TppMemo>();
    memo->SetBounds(150, 0, 30, 5);
    memo->SetStretch(true);
    memo->Lines()->Add(rtl::String(u"first line"));
    memo->Lines()->Add(rtl::String(u"second line"));
    memo->Lines()->Add(rtl::String(u"third line"));
    std::vector<Page> pages = generate(*list.report);
    ASSERT_EQ(pages.size(), 1u);
    const TextCmd *l1 = findText(pages[0], "first line");
    const TextCmd *l3 = findText(pages[0], "third line");
    ASSERT_NE(l1, nullptr);
    ASSERT_NE(l3, nullptr);
    const Micron memoHeight = l3->y + l3->height - l1->y;
    ASSERT_GT(memoHeight, 5000); // three lines of 10 pt do not fit 5 mm
    const TextCmd *row1 = findText(pages[0], "Row 1");
    const TextCmd *row2 = findText(pages[0], "Row 2");
    EXPECT_EQ(row2->y - row1->y, memoHeight);

    // Without Stretch the band keeps its height and the memo is cut.
    memo->SetStretch(false);
    // The assignment replaces the recorded pages, so every TextCmd pointer taken from the first
    // run is invalid from here on. The rows have to be looked up again before they are compared.
    pages = generate(*list.report);
    row1 = findText(pages[0], "Row 1");
    row2 = findText(pages[0], "Row 2");
    EXPECT_EQ(row2->y - row1->y, 5000);
}

// Makes the last row that would fit on page 1 too tall for the space left there. Being moved
// whole, it takes its row text along, so page 1 ends one row short and all five memo lines stand
// on page 2.
TEST(Generation, BandThatDoesNotFitMovesToTheNextPageWhole)
{
    ListReport list(200);
    const int perPage = list.rowsPerPage();
    auto *memo = list.detail->Add<TppMemo>();
    memo->SetBounds(150, 0, 30, 5);
    memo->SetStretch(true);
    // Row perPage (the last that fits) gets a tall memo: it must open the next page.
    memo->OnPrint = [&](rtl::TObject *) {
        // The handler runs for every record and the lines stay in the memo between calls. Without
        // clearing, the tall text would also show on later records. The lines must be set here,
        // before the band is measured, for the band to grow.
        memo->Lines()->Clear();
        if (list.pipeline->RecordNo() == perPage)
            for (int i = 0; i < 5; ++i)
                memo->Lines()->Add(rtl::String(u"tall"));
    };
    std::vector<Page> pages = generate(*list.report);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_EQ(countPrefix(pages[0], "Row "), perPage - 1);
    EXPECT_TRUE(hasText(pages[1], "Row " + std::to_string(perPage)));
    EXPECT_EQ(countPrefix(pages[1], "tall"), 5);
}

// The child pipeline is linked to the master record: rows whose "master" equals the current "name"
// are printed. Master m has m lines, six in all, so a missing filter would print all six under
// each row.
TEST(Generation, SubReportPrintsItsChildPerMasterRecord)
{
    ListReport list(3);
    list.pageOf->SetVisible(false);
    TppMemoryPipeline lines(nullptr);
    lines.SetName(rtl::String(u"plLines"));
    lines.AddField(rtl::String(u"master"), dtString);
    lines.AddField(rtl::String(u"text"), dtString);
    for (int m = 1; m <= 3; ++m)
        for (int k = 1; k <= m; ++k)
            lines.AddRow({rtl::Variant(rtl::String::fromUtf8("Row " + std::to_string(m))),
                          rtl::Variant(rtl::String::fromUtf8("line " + std::to_string(m) + "." +
                                                             std::to_string(k)))});
    lines.SetMasterDataPipeline(list.pipeline.get());
    lines.MasterFieldLinks()->Add(rtl::String(u"name"), rtl::String(u"master"));

    auto *sub = list.detail->Add<TppSubReport>();
    // The subreport starts at 5 mm, just where the detail band's design height ends, so the
    // child's output makes the band longer.
    sub->SetBounds(0, 5, 100, 5);
    TppChildReport *child = sub->ChildReport();
    child->SetDataPipeline(&lines);
    auto *cd = child->EnsureBand<TppDetailBand>();
    cd->SetmmHeight(4000);
    auto *text = cd->Add<TppDBText>();
    text->SetDataPipeline(&lines);
    text->SetDataField(rtl::String(u"text"));
    text->SetBounds(10, 0, 50, 4);

    std::vector<Page> pages = generate(*list.report);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> t = texts(pages[0]);
    std::vector<std::string> flow;
    // Keeps just the rows and the child's lines in drawing order; the page frame, the other
    // columns and the total would get in the way of comparing the whole sequence.
    for (const std::string &s : t)
        if (s.rfind("Row ", 0) == 0 || s.rfind("line ", 0) == 0)
            flow.push_back(s);
    EXPECT_EQ(flow, (std::vector<std::string>{"Row 1", "line 1.1", "Row 2", "line 2.1", "line 2.2",
                                              "Row 3", "line 3.1", "line 3.2", "line 3.3"}));
    const TextCmd *row2 = findText(pages[0], "Row 2");
    const TextCmd *l11 = findText(pages[0], "line 1.1");
    EXPECT_EQ(l11->y, findText(pages[0], "Row 1")->y + 5000); // at the subreport's top
    // One child line takes 4000 microns and the next row follows at once: the 5 mm design height
    // of the subreport is not reserved when its content is shorter.
    EXPECT_EQ(row2->y, l11->y + 4000);                        // the band resumes below it
    EXPECT_EQ(list.report->SubReports(), std::vector<TppSubReport *>{sub});
}

// The handler builds on the value left by the previous record, so the results depend on being
// called exactly once per record, in order, from 0: 0 * 2 + 1 = 1, then 3, 7, 15, 31. A second
// call for a record would skip a number in this series.
TEST(Generation, VariablesComputePerRecord)
{
    ListReport list(5);
    auto *var = list.detail->Add<TppVariable>();
    var->SetDataType(dtInteger);
    var->SetBounds(150, 0, 20, 5);
    var->OnCalc = [](rtl::TObject *, rtl::Variant &v) { v = rtl::Variant(v.toInt() * 2 + 1); };
    std::vector<Page> pages = generate(*list.report);
    std::vector<std::string> odd;
    for (const std::string &s : texts(pages[0]))
        if (s == "1" || s == "3" || s == "7" || s == "15" || s == "31")
            odd.push_back(s);
    EXPECT_EQ(odd, (std::vector<std::string>{"1", "3", "7", "15", "31"}));
}

// ---- opening pipelines ---------------------------------------------------------------------

namespace
{

// A pipeline whose opening can be delayed, refused or made to fail. Leaving OpenDataSet without
// calling the base class keeps it closed without an error, which is a different case from throwing
// EDataError. The attempts are counted over the object's life, so each case needs a new object.
class StubbornPipeline : public TppMemoryPipeline
{
  public:
    int opensNeeded = 1; // attempts until the source opens (0: never)
    int attempts = 0;
    bool fail = false;

  protected:
    void OpenDataSet() override
    {
        ++attempts;
        if (fail)
            throw EDataError(u"brak tabeli KLIENCI");
        if (opensNeeded && attempts >= opensNeeded)
            TppMemoryPipeline::OpenDataSet();
    }
};

int g_notOpened = 0, g_messages = 0;
rtl::String g_notOpenedName;

// Replaces two engine hooks for the length of a scope and restores the defaults even when an
// ASSERT leaves the test early. The name is not cleared with the counters, so read it just where a
// call is expected.
struct HookGuard {
    HookGuard()
    {
        g_notOpened = g_messages = 0;
        engineHooks().pipelineNotOpened = [](const rtl::String &n) {
            ++g_notOpened;
            g_notOpenedName = n;
        };
        engineHooks().processMessages = [] { ++g_messages; };
    }
    ~HookGuard() { resetEngineHooks(); }
};

} // namespace

// A pipeline that stays closed gets one more attempt after pending messages were processed. If it
// is still closed, the hook is told once and printing goes on with no records. Hence the attempts
// never pass 2, even for a source that never opens.
TEST(Generation, PipelineOpenRetryRule)
{
    struct Case {
        int opensNeeded;
        int attempts, messages, notOpened, rows;
        const char *why;
    } cases[] = {
        {1, 1, 0, 0, 3, "opens at once"},
        {2, 2, 1, 0, 3, "opens on the second attempt: prints normally, no message"},
        {0, 2, 1, 1, 0, "never opens: the hook once, generation goes on without records"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        HookGuard hooks;
        ListReport list(0);
        StubbornPipeline p;
        p.SetName(rtl::String(u"plKlienci"));
        p.SetUserName(rtl::String(u"Klienci"));
        p.AddField(rtl::String(u"name"), dtString);
        for (int i = 1; i <= 3; ++i)
            p.AddRow({rtl::Variant(rtl::String::fromUtf8("Row " + std::to_string(i)))});
        p.opensNeeded = c.opensNeeded;
        list.report->SetDataPipeline(&p);
        list.name->SetDataPipeline(&p);
        // The stubborn pipeline has no field but "name", so the other columns and the total are
        // detached and play no part in the result.
        list.city->SetDataPipeline(nullptr);
        list.amount->SetDataPipeline(nullptr);
        list.total->SetDataPipeline(nullptr);
        std::vector<Page> pages = generate(*list.report);
        EXPECT_EQ(p.attempts, c.attempts);
        EXPECT_EQ(g_messages, c.messages);
        EXPECT_EQ(g_notOpened, c.notOpened);
        if (c.notOpened) {
            // The hook receives the user name, not the component name "plKlienci".
            EXPECT_EQ(g_notOpenedName, rtl::String(u"Klienci"));
        }
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(countPrefix(pages[0], "Row "), c.rows);
    }
}

// An exception from opening is not retried as a quiet refusal is: it ends the run as an
// EPrintError that puts the pipeline's user name and a general sentence before the original
// message. The device is called directly, as generate() would expect one start and one end.
TEST(Generation, PipelineDataErrorBecomesThePrintError)
{
    HookGuard hooks;
    ListReport list(1);
    StubbornPipeline p;
    p.SetUserName(rtl::String(u"Klienci"));
    p.fail = true;
    list.report->SetDataPipeline(&p);
    RecordingDevice device;
    try {
        list.report->PrintToDevice(&device);
        FAIL() << "no error";
    } catch (const EPrintError &e) {
        EXPECT_EQ(
            e.Message(),
            rtl::String(u"Klienci: Nie można otworzyć potoku danych.\r\n\r\nbrak tabeli KLIENCI"));
    }
    EXPECT_TRUE(device.pages.empty());
    // Pipelines are opened before the device starts, so a failed opening leaves no begun job
    // behind.
    EXPECT_EQ(device.starts, 0);
}

// The run closes just what it opened itself. The first check also proves that the pipeline is
// closed before the explicit Open(), so the second run really begins with one opened by the
// caller.
TEST(Generation, PipelinesOpenedForTheRunAreClosedAfterIt)
{
    ListReport list(2);
    generate(*list.report);
    EXPECT_FALSE(list.pipeline->Active());
    list.pipeline->Open();
    generate(*list.report);
    EXPECT_TRUE(list.pipeline->Active()); // opened by the caller: left open
}

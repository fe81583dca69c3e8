// Band events and the pages they fire for: a band's AfterPrint fires once per print, on the
// band's own record (a band of a held group before the group is placed), and a band placed at
// once fires it for the page its output is on; a section that takes a page over does not
// print the page's group headers again.
#include <gtest/gtest.h>

#include <string>

#include "LayoutHelpers.h"
#include "TestReport.h"
#include "engine/report/TppSubReport.h"

using namespace enginetest;

namespace
{

// What fired in the printing pass, with the page it fired on: "<band> after", "end".
struct Fired {
    std::string what;
    int32_t page = 0;
};

struct EventLog {
    explicit EventLog(TppReport *report) : report(report)
    {
        report->OnEndPage = [this](rtl::TObject *) { add("end"); };
    }
    void add(const std::string &what)
    {
        if (!report->PrintState().countingPages)
            fired.push_back({what, report->AbsolutePageNo()});
    }
    void watch(TppBand *band, const std::string &name)
    {
        band->BeforePrint = [this, name](rtl::TObject *) { add(name + " before"); };
        band->AfterPrint = [this, name](rtl::TObject *) { add(name + " after"); };
    }
    // The pages what fired on, in order.
    std::vector<int32_t> pages(const std::string &what) const
    {
        std::vector<int32_t> out;
        for (const Fired &f : fired)
            if (f.what == what)
                out.push_back(f.page);
        return out;
    }
    TppReport *report;
    std::vector<Fired> fired;
};

// The 1-based pages of the texts, in order.
std::vector<int32_t> pagesOf(const std::vector<Page> &pages, const std::vector<std::string> &texts)
{
    std::vector<int32_t> out;
    for (const std::string &t : texts)
        out.push_back(findOnce(pages, t).page + 1);
    return out;
}

} // namespace

TEST(BandEvents, AfterPrintFiresOncePerPrintOnTheBandsRecord)
{
    struct Case {
        int rows, perGroup;
        bool keepTogether;
        const char *why;
    } cases[] = {
        {60, 12, true, "groups of 72 mm kept together: the fourth moves to the next page"},
        {200, 30, true, "groups of 162 mm kept together: one per page"},
        {120, 60, true, "groups taller than a page: let go, the header with its first row"},
        {60, 12, false, "groups that are not held"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ListReport list(0);
        for (int i = 1; i <= c.rows; ++i)
            list.pipeline->AddRow({rtl::Variant(rtl::String::fromUtf8("Row " + std::to_string(i))),
                                   rtl::Variant(rtl::String::fromUtf8(
                                       "City " + std::to_string((i - 1) / c.perGroup + 1))),
                                   rtl::Variant(1.0)});
        TppGroup *group = addCityGroup(list);
        group->SetKeepTogether(c.keepTogether);
        addLabel(group->FooterBand(), "End", 0, 0, 20);
        EventLog log(list.report.get());
        log.watch(list.header, "header");
        log.watch(list.footer, "footer");
        log.watch(group->HeaderBand(), "gh");
        log.watch(list.detail, "detail");
        log.watch(group->FooterBand(), "gf");
        std::vector<Page> pages = generate(*list.report);

        std::vector<std::string> rows, heads;
        for (int i = 1; i <= c.rows; ++i)
            rows.push_back("Row " + std::to_string(i));
        for (int g = 1; g <= (c.rows + c.perGroup - 1) / c.perGroup; ++g)
            heads.push_back("Group City " + std::to_string(g));
        std::vector<int32_t> ends;
        for (const Where &w : findAll(pages, "End"))
            ends.push_back(w.page + 1);
        // Once per print, right after the band's own BeforePrint (so on its record); a band
        // that is not held fires it for the page its output is on.
        EXPECT_EQ(log.pages("detail after").size(), rows.size());
        EXPECT_EQ(log.pages("gh after").size(), heads.size());
        EXPECT_EQ(log.pages("gf after").size(), ends.size());
        EXPECT_EQ(log.pages("detail before").size(), rows.size());
        EXPECT_EQ(log.pages("gh before").size(), heads.size());
        // (The page's footer, end and header may come between when the band breaks the page.)
        const auto pageFrame = [](const std::string &w) {
            return w == "end" || w.rfind("header ", 0) == 0 || w.rfind("footer ", 0) == 0;
        };
        for (size_t i = 0; i < log.fired.size(); ++i) {
            const std::string &w = log.fired[i].what;
            if (pageFrame(w) || w.size() < 7 || w.compare(w.size() - 7, 7, " before") != 0)
                continue;
            size_t j = i + 1;
            while (j < log.fired.size() && pageFrame(log.fired[j].what))
                ++j;
            ASSERT_LT(j, log.fired.size()) << w;
            EXPECT_EQ(log.fired[j].what, w.substr(0, w.size() - 7) + " after") << i;
        }
        if (!c.keepTogether) {
            EXPECT_EQ(log.pages("detail after"), pagesOf(pages, rows));
            EXPECT_EQ(log.pages("gh after"), pagesOf(pages, heads));
            EXPECT_EQ(log.pages("gf after"), ends);
        }
        std::vector<int32_t> every;
        for (size_t p = 1; p <= pages.size(); ++p)
            every.push_back(int32_t(p));
        EXPECT_EQ(log.pages("header after"), every);
        EXPECT_EQ(log.pages("footer after"), every);
        // Pages end in order, once each.
        int32_t ended = 0;
        for (const Fired &f : log.fired) {
            if (f.what == "end") {
                EXPECT_EQ(f.page, ++ended);
            }
        }
        EXPECT_EQ(ended, int32_t(pages.size()));
    }
}

TEST(BandEvents, SectionPagesShowAndFireOnlyTheirOwnHeaders)
{
    struct Case {
        bool inTitle; // else in the detail, within a group that reprints its header
        const char *why;
    } cases[] = {
        {true, "the section takes the first page over"},
        {false, "a section per record starts its own pages"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ListReport list(3);
        TppGroup *group = addCityGroup(list);
        group->SetReprintOnSubsequentPage(true);
        TppMemoryPipeline lines(nullptr);
        lines.AddField(rtl::String(u"text"), dtString);
        for (int k = 1; k <= 70; ++k)
            lines.AddRow({rtl::Variant(rtl::String::fromUtf8("line " + std::to_string(k)))});
        TppBand *holder = list.detail;
        if (c.inTitle)
            holder = list.report->EnsureBand<TppTitleBand>();
        auto *sub = holder->Add<TppSubReport>();
        sub->SetBounds(0, 6, 100, 5);
        sub->SetPrintBehavior(pbSection);
        TppChildReport *child = sub->ChildReport();
        child->SetDataPipeline(&lines);
        auto *sh = child->EnsureBand<TppHeaderBand>();
        sh->SetmmHeight(12000);
        addLabel(sh, "Sekcja", 0, 0, 50);
        addLineDetail(child, lines, 5000, 50);
        EventLog log(list.report.get());
        log.watch(list.header, "header");
        log.watch(sh, "section header");
        log.watch(group->HeaderBand(), "gh");
        std::vector<Page> pages = generate(*list.report);

        // Each page shows one page header, the section's or the list's; a group header of the
        // list never on a section's page.
        std::vector<int32_t> listPages, sectionPages, groupPages;
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            const bool section = hasText(pages[p], "Sekcja");
            EXPECT_NE(section, hasText(pages[p], "Lista"));
            (section ? sectionPages : listPages).push_back(int32_t(p + 1));
            if (hasText(pages[p], "Group City 1")) {
                EXPECT_FALSE(section);
                groupPages.push_back(int32_t(p + 1));
            }
        }
        EXPECT_EQ(log.pages("section header after"), sectionPages);
        EXPECT_EQ(log.pages("gh after"), groupPages);
        // The list's header fires for the pages that show it; a page the section took over
        // had it printed before the section was known, once.
        std::vector<int32_t> expected = listPages;
        if (c.inTitle)
            expected.insert(expected.begin(), 1);
        EXPECT_EQ(log.pages("header after"), expected);
        EXPECT_EQ(log.pages("header before"), expected);
    }
}

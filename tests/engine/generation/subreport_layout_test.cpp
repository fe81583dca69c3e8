// Subreports in the page flow: components below a child subreport follow its output, side by
// side child subreports print beside each other, and sections announce each page once and may
// number their own pages.
#include <gtest/gtest.h>

#include <string>

#include "LayoutHelpers.h"
#include "TestReport.h"
#include "engine/report/TppSubReport.h"

using namespace enginetest;

namespace
{

// Gives the pipeline n rows reading "L 1", "L 2" and so on for the prefix "L". With n = 0 it ends
// up with its field but no rows, which is what the "no lines" case prints.
void fillLines(TppMemoryPipeline &lines, const std::string &prefix, int n)
{
    // The field is added by the first call only. A pipeline that is filled again, as the page
    // number test does before each record, keeps its one "text" field and has just its rows
    // replaced.
    if (!lines.FieldCount())
        lines.AddField(rtl::String(u"text"), dtString);
    lines.ClearRows();
    for (int k = 1; k <= n; ++k)
        lines.AddRow({rtl::Variant(rtl::String::fromUtf8(prefix + " " + std::to_string(k)))});
}

// Where n bands of 5 mm that are kept together go from `at` on.
Where flowLines(Where at, int n, std::vector<Where> *each = nullptr)
{
    for (int k = 0; k < n; ++k) {
        // A band whose bottom lies exactly on kBodyBottom still fits. The place returned may
        // therefore be the very bottom of a page, so callers check for themselves whether what
        // comes next fits there.
        if (at.y + 5000 > kBodyBottom)
            at = {at.page + 1, kBodyTop};
        // Starts are collected after the page turn, so entry k - 1 is where line k really prints.
        if (each)
            each->push_back(at);
        at.y += 5000;
    }
    return at;
}

Where later(Where a, Where b)
{
    // The page decides before y, because y begins again at kBodyTop on a new page: the top of page
    // 1 is later than the bottom of page 0.
    return a.page != b.page ? (a.page > b.page ? a : b) : (a.y > b.y ? a : b);
}

// Every page: the list's page header once and its own "Page X of Y".
void expectPageFrames(const std::vector<Page> &pages)
{
    const std::string n = std::to_string(pages.size());
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        // Printed page numbers count from 1, while the index and the page of a Where count from 0.
        EXPECT_EQ(pages[p].pageNo, int(p) + 1);
        // Searching a list of just this page keeps a header printed twice on one page from hiding
        // one that is missing on another.
        EXPECT_EQ(findAll({pages[p]}, "Lista").size(), 1u);
        EXPECT_EQ(findAll({pages[p]}, "Strona " + std::to_string(p + 1) + " z " + n).size(), 1u);
    }
}

} // namespace

TEST(SubReportLayout, ComponentsBelowAChildSubReportFollowItsOutput)
{
    struct Case {
        int lines;
        const char *why;
    } cases[] = {
        {0, "no lines: everything where it was designed"},
        {1, "one line, no taller than the subreport"},
        {3, "the total moves down by what the lines took beyond the design"},
        {60, "the lines run onto the next page, the total follows them there"},
        {48, "the lines end near the page bottom: the total block moves on whole"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ListReport list(2);
        // Heights set this way and the places in a Where are thousandths of a millimetre, while
        // addChild and addLabel take millimetres: the subreport placed at 10 is expected at band.y
        // + 10000.
        list.detail->SetmmHeight(30000);
        TppMemoryPipeline lines(nullptr);
        fillLines(lines, "L", c.lines);
        addChild(list.detail, lines, 0, 10, 100);
        addLabel(list.detail, "Total", 0, 20, 40);
        addLabel(list.detail, "Side", 120, 12, 40); // beside the subreport: stays
        std::vector<Page> pages = generate(*list.report);

        const std::vector<Where> rows[] = {findAll(pages, "Row 1"), findAll(pages, "Row 2")};
        const std::vector<Where> totals = findAll(pages, "Total");
        const std::vector<Where> sides = findAll(pages, "Side");
        ASSERT_EQ(totals.size(), 2u);
        ASSERT_EQ(sides.size(), 2u);
        // The start of the current record's band. Each turn of the loop moves it to where that
        // band should have ended, so the second record is checked against the growth of the first.
        Where band{0, kBodyTop};
        for (int rec = 0; rec < 2; ++rec) {
            SCOPED_TRACE(rec);
            ASSERT_EQ(rows[rec].size(), 1u);
            EXPECT_EQ(rows[rec][0], band);
            EXPECT_EQ(sides[size_t(rec)], (Where{band.page, band.y + 12000}));
            std::vector<Where> at;
            Where end = flowLines({band.page, band.y + 10000}, c.lines, &at);
            for (int k = 1; k <= c.lines; ++k) {
                const std::vector<Where> line = findAll(pages, "L " + std::to_string(k));
                // Both records print the full set of lines, so each text is found twice, and index
                // rec picks the copy that belongs to this record.
                ASSERT_EQ(line.size(), 2u);
                EXPECT_EQ(line[size_t(rec)], at[size_t(k - 1)]) << k;
            }
            // Below the lines, never above the subreport's designed bottom; the 15 mm below
            // the subreport move on together when they do not fit.
            if (end.page == band.page)
                end.y = std::max(end.y, band.y + 15000);
            // With 3 lines the flow ends at band.y + 25000, past the designed bottom at 15000. If
            // the block fits, Total prints at band.y + 30000 instead of 20000 and the next band
            // starts at band.y + 40000, 10 mm later than designed. With 0 or 1 line the bottom
            // stays at 15000 and nothing moves.
            if (end.y + 15000 > kBodyBottom)
                end = {end.page + 1, kBodyTop};
            EXPECT_EQ(totals[size_t(rec)], (Where{end.page, end.y + 5000}));
            band = {end.page, end.y + 15000};
        }
        expectPageFrames(pages);
    }
}

TEST(SubReportLayout, SideBySideChildSubReportsPrintBesideEachOther)
{
    struct Case {
        int left, right;
        const char *why;
    } cases[] = {
        {3, 8, "the right one is longer"},
        {8, 3, "the left one is longer"},
        {70, 4, "the left one runs onto the next page, the right one stays beside its start"},
        {4, 70, "the right one runs onto a page the left one never reached"},
        {120, 70, "both run over pages; the left one goes further"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ListReport list(1);
        list.detail->SetmmHeight(30000);
        TppMemoryPipeline a(nullptr), b(nullptr);
        fillLines(a, "A", c.left);
        fillLines(b, "B", c.right);
        addChild(list.detail, a, 0, 10, 90);
        addChild(list.detail, b, 100, 10, 90);
        addLabel(list.detail, "Total", 0, 20, 190); // below both
        std::vector<Page> pages = generate(*list.report);

        // Both children are placed 10 mm down the band, so one start serves for both flows.
        const Where start{0, kBodyTop + 10000};
        Where end = start;
        for (const auto &[prefix, n, x] : {std::tuple{"A", c.left, kMargin + 10000},
                                           std::tuple{"B", c.right, kMargin + 110000}}) {
            std::vector<Where> at;
            // What follows must clear both children, so the later of the two ends is kept. With 3
            // and 8 lines that is 40 mm below the start, which puts Total 45 mm below it.
            end = later(end, flowLines(start, n, &at));
            for (int k = 1; k <= n; ++k) {
                const std::string text = std::string(prefix) + " " + std::to_string(k);
                const std::vector<Where> line = findAll(pages, text);
                ASSERT_EQ(line.size(), 1u) << text;
                EXPECT_EQ(line[0], at[size_t(k - 1)]) << text;
                // The expected places hold only a page and a y, so x is checked on its own: the
                // page margin, the child's left edge and 10 mm inside the child. A child printed
                // in its neighbour's column would fail here.
                EXPECT_EQ(line[0].x, x) << text;
            }
        }
        // The designed bottom of the subreports plays no part here, unlike in the test above: the
        // longer child has at least 8 lines and so always runs past it.
        if (end.y + 15000 > kBodyBottom)
            end = {end.page + 1, kBodyTop};
        const std::vector<Where> total = findAll(pages, "Total");
        ASSERT_EQ(total.size(), 1u);
        EXPECT_EQ(total[0], (Where{end.page, end.y + 5000}));
        EXPECT_EQ(findAll(pages, "1,25").size(), 2u); // the row's amount and the summary
        expectPageFrames(pages);
    }
}

// Both children turn pages independently, so each must repeat its own header on the pages it
// reaches, whether it began that page or found it begun by the other child.
TEST(SubReportLayout, SideBySideChildSubReportsReprintTheirOwnGroupHeaders)
{
    struct Case {
        int left, right;
        const char *why;
    } cases[] = {
        {70, 4, "only the left one runs onto the next page"},
        {4, 70, "the right one runs onto a page the left one never reached"},
        {70, 70, "the right one goes on on the page the left one began"},
        {160, 70, "the left one goes further, the right one on pages it began"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ListReport list(1);
        list.detail->SetmmHeight(30000);
        // Lines with a group field that is the same on all of them.
        TppMemoryPipeline a(nullptr), b(nullptr);
        // fillLines would give these pipelines the text field alone; the group needs a second one
        // to break on. Its value "g" never changes, so a second header can only come from a page
        // turn.
        for (auto &[lines, prefix, n] :
             {std::tuple{&a, "A", c.left}, std::tuple{&b, "B", c.right}}) {
            lines->AddField(rtl::String(u"text"), dtString);
            lines->AddField(rtl::String(u"grp"), dtString);
            for (int k = 1; k <= n; ++k)
                lines->AddRow(
                    {rtl::Variant(rtl::String::fromUtf8(prefix + (" " + std::to_string(k)))),
                     rtl::Variant(rtl::String(u"g"))});
        }
        const std::tuple<TppMemoryPipeline *, const char *, int, Micron> children[] = {
            {&a, "A", c.left, 0}, {&b, "B", c.right, 100000}};
        for (const auto &[lines, prefix, n, left] : children) {
            // The left edge is kept in thousandths of a millimetre for the expected x further down
            // and divided here because addChild takes millimetres.
            TppSubReport *sub = addChild(list.detail, *lines, left / 1000.0, 10, 90);
            // One group over all of its lines, its header reprinted on every further page.
            TppGroup *group = sub->ChildReport()->AddGroup(rtl::String(u"grp"));
            group->SetReprintOnSubsequentPage(true);
            group->HeaderBand()->SetmmHeight(5000);
            addLabel(group->HeaderBand(), (std::string("Head ") + prefix).c_str(), 10, 0, 60);
            // Without height the group footer adds nothing to the flow, which leaves headers and
            // lines of 5 mm each to count.
            group->FooterBand()->SetmmHeight(0);
        }
        addLabel(list.detail, "Total", 0, 20, 190); // below both
        std::vector<Page> pages = generate(*list.report);

        Where end{0, kBodyTop + 10000};
        for (const auto &[lines, prefix, n, left] : children) {
            SCOPED_TRACE(prefix);
            // Its header where it starts and at the top of every further page, its lines
            // below, at its own left.
            Where at{0, kBodyTop + 10000};
            std::vector<Where> heads{at};
            at.y += 5000;
            for (int k = 1; k <= n; ++k) {
                if (at.y + 5000 > kBodyBottom) {
                    at = {at.page + 1, kBodyTop};
                    heads.push_back(at);
                    at.y += 5000;
                }
                const Where line = findOnce(pages, std::string(prefix) + " " + std::to_string(k));
                EXPECT_EQ(line, at) << k;
                EXPECT_EQ(line.x, kMargin + left + 10000) << k;
                at.y += 5000;
            }
            const std::vector<Where> found = findAll(pages, std::string("Head ") + prefix);
            // Comparing the whole vectors fails on a header too many as well as on a missing one,
            // and on a wrong order.
            EXPECT_EQ(found, heads);
            for (const Where &h : found)
                EXPECT_EQ(h.x, kMargin + left + 10000);
            // at now stands below the last line of this child, headers included, so it can be
            // compared with the end of the other child.
            end = later(end, at);
        }
        if (end.y + 15000 > kBodyBottom)
            end = {end.page + 1, kBodyTop};
        EXPECT_EQ(findOnce(pages, "Total"), (Where{end.page, end.y + 5000}));
        expectPageFrames(pages);
    }
}

namespace
{

// A list of three rows with a section subreport over lines: its own page header "Sekcja" and
// a footer with the page number and "Page X of Y".
struct ListWithSection : ListReport {
    // The holder function chooses the band that gets the subreport. It may use the report because
    // the ListReport base is complete by now, and the lines member has been initialised before
    // this body runs.
    explicit ListWithSection(TppBand *(*holder)(ListReport &), bool resetPageNo) : ListReport(3)
    {
        // 100 lines of 4 mm make 400 mm, more than an A4 page is high, so a section covers several
        // pages unless a test fills in fewer lines.
        fillLines(lines, "line", 100);
        sub = holder(*this)->Add<TppSubReport>();
        sub->SetBounds(0, 6, 100, 5);
        sub->SetPrintBehavior(pbSection);
        sub->SetResetPageNo(resetPageNo);
        TppChildReport *child = sub->ChildReport();
        child->SetDataPipeline(&lines);
        auto *ch = child->EnsureBand<TppHeaderBand>();
        ch->SetmmHeight(12000);
        addLabel(ch, "Sekcja", 0, 0, 50);
        addLineDetail(child, lines, 4000, 50);
        auto *cf = child->EnsureBand<TppFooterBand>();
        cf->SetmmHeight(8000);
        auto *desc = cf->Add<TppSystemVariable>();
        desc->SetVarType(vtPageSetDesc);
        desc->SetBounds(0, 2, 60, 5);
        // The footer prints the page number a second time by another variable type, so that a test
        // can check that both follow the same numbering.
        auto *no = cf->Add<TppSystemVariable>();
        no->SetVarType(vtPageNoDesc);
        no->SetDisplayFormat(rtl::String(u"No %d"));
        no->SetBounds(100, 2, 40, 5);
    }
    TppMemoryPipeline lines{nullptr};
    TppSubReport *sub;
};

TppBand *inTitle(ListReport &l)
{
    return l.report->EnsureBand<TppTitleBand>();
}
TppBand *inDetail(ListReport &l)
{
    return l.detail;
}
TppBand *inSummary(ListReport &l)
{
    return l.summary;
}

} // namespace

TEST(SubReportLayout, SectionsAnnounceEachPageOnce)
{
    const std::pair<const char *, TppBand *(*)(ListReport &)> holders[] = {
        {"title: the section takes the first page over", inTitle},
        {"detail: a section per record", inDetail},
        {"summary", inSummary},
    };
    for (const auto &[why, holder] : holders) {
        SCOPED_TRACE(why);
        ListWithSection list(holder, false);
        std::vector<int32_t> started, ended;
        TppReport *report = list.report.get();
        // The handlers are set on the main report only, yet must also fire for the pages its
        // sections print. A page announced by both section and list would appear twice here.
        report->OnStartPage = [&](rtl::TObject *) { started.push_back(report->AbsolutePageNo()); };
        report->OnEndPage = [&](rtl::TObject *) { ended.push_back(report->AbsolutePageNo()); };
        std::vector<Page> pages = generate(*report);
        // Two passes (the page count is printed), each announcing every page once, in order.
        std::vector<int32_t> expected;
        for (int pass = 0; pass < 2; ++pass)
            for (size_t p = 1; p <= pages.size(); ++p)
                expected.push_back(int32_t(p));
        EXPECT_EQ(started, expected);
        EXPECT_EQ(ended, expected);
    }
}

TEST(SubReportLayout, SectionsMayNumberTheirOwnPages)
{
    struct Case {
        TppBand *(*holder)(ListReport &);
        bool reset;
        const char *why;
    } cases[] = {
        {inTitle, false, "numbers of the whole report"},
        {inTitle, true, "the section counts its own pages, the list goes on after them"},
        {inDetail, true, "a section per record, each with its own page count"},
        {inSummary, true, "a section at the end"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ListWithSection list(c.holder, c.reset);
        // Sections of different lengths: 30, 100 and 170 lines.
        int run = 0;
        // The lines are replaced before the record's section prints. run keeps counting when the
        // report is generated in a second pass, and the modulo makes the lengths repeat from 30,
        // so both passes lay out the same pages.
        list.detail->BeforePrint = [&](rtl::TObject *) {
            if (c.holder == inDetail)
                fillLines(list.lines, "line", 30 + 70 * (run++ % 3));
        };
        std::vector<Page> pages = generate(*list.report);
        const std::string total = std::to_string(pages.size());
        // Runs of section pages, found by their header.
        std::vector<int> runLengths;
        // A run starts where a section page follows a page of the list. Two sections with no list
        // page between them would count as one, which the check of the number of runs would show.
        bool previous = false;
        for (const Page &page : pages) {
            const bool section = !findAll({page}, "Sekcja").empty();
            if (section && !previous)
                runLengths.push_back(0);
            if (section)
                ++runLengths.back();
            previous = section;
        }
        // This has to be fatal, because the loop below uses the run number as an index into
        // runLengths.
        ASSERT_EQ(runLengths.size(), c.holder == inDetail ? 3u : 1u);
        int sectionRun = -1, inSection = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            const std::string abs = std::to_string(p + 1);
            if (findAll({pages[p]}, "Sekcja").empty()) {
                // The list's own pages keep the numbers of the whole report.
                inSection = 0;
                EXPECT_EQ(findAll({pages[p]}, "Strona " + abs + " z " + total).size(), 1u);
                continue;
            }
            if (inSection == 0)
                ++sectionRun;
            ++inSection;
            const int length = runLengths[size_t(sectionRun)];
            // On the second page of the third record's section a resetting report prints "Strona 2
            // z 3" and "No 2". Without the reset both numbers are those of the whole report.
            const std::string no = c.reset ? std::to_string(inSection) : abs;
            const std::string of = c.reset ? std::to_string(length) : total;
            EXPECT_EQ(findAll({pages[p]}, "Strona " + no + " z " + of).size(), 1u);
            EXPECT_EQ(findAll({pages[p]}, "No " + no).size(), 1u);
        }
        if (c.holder == inDetail) {
            // At 4 mm a line the three sections hold 120, 400 and 680 mm, which take one, two and
            // three pages.
            EXPECT_EQ(runLengths, (std::vector<int>{1, 2, 3}));
        }
    }
}

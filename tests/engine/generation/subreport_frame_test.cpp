// A band that holds a child subreport ends below the child's output: a frame and a rule
// drawn around the subreport stretch down to the band's end (a part on every page when the
// output runs over pages), and a component at the band's foot keeps its distance to that end.
#include <gtest/gtest.h>

#include <string>

#include "LayoutHelpers.h"
#include "TestReport.h"
#include "engine/report/TppShape.h"
#include "engine/report/TppSubReport.h"

using namespace enginetest;

namespace
{

struct Span {
    Micron top = 0, bottom = 0;
    bool operator==(const Span &o) const { return top == o.top && bottom == o.bottom; }
};

std::ostream &operator<<(std::ostream &os, const Span &s)
{
    return os << "[" << s.top << ", " << s.bottom << "]";
}

// The vertical extents of the page's shapes, and of its vertical lines at x.
std::vector<Span> shapesOf(const Page &page)
{
    std::vector<Span> out;
    for (const DrawCommand &c : page.commands)
        if (auto *s = std::get_if<ShapeCmd>(&c))
            out.push_back({s->y, s->y + s->height});
    return out;
}

std::vector<Span> rulesOf(const Page &page, Micron x)
{
    std::vector<Span> out;
    for (const DrawCommand &c : page.commands)
        if (auto *l = std::get_if<LineCmd>(&c))
            if (l->x1 == x && l->x2 == x)
                out.push_back({l->y1, l->y2});
    return out;
}

// Index of the first command of a kind, and of the first text starting with prefix.
template <class Cmd> size_t firstOf(const Page &page)
{
    for (size_t i = 0; i < page.commands.size(); ++i)
        if (std::holds_alternative<Cmd>(page.commands[i]))
            return i;
    return SIZE_MAX;
}

size_t firstText(const Page &page, const std::string &prefix)
{
    for (size_t i = 0; i < page.commands.size(); ++i)
        if (auto *t = std::get_if<TextCmd>(&page.commands[i]))
            if (t->text.utf8().rfind(prefix, 0) == 0)
                return i;
    return SIZE_MAX;
}

} // namespace

TEST(SubReportFrame, FrameAroundAChildSubReportFollowsItsOutputOverPages)
{
    struct Case {
        int lines;
        bool outerGroup; // the band runs in a group that reprints its header on every page
        const char *why;
    } cases[] = {
        {0, false, "nothing printed: everything as designed"},
        {3, false, "the output ends above the band's bottom: the band keeps its height"},
        {8, false, "the band grows by what the output took beyond it"},
        {53, false, "onto the next page: a part of the frame on each"},
        {51, false, "one line on the next page, shorter than the rule's and the foot's distance"},
        {130, false, "over three pages"},
        {130, true, "over three pages, below the group's reprinted header"},
    };
    const Micron lineHeight = 5000, bandHeight = 30000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ListReport list(1);
        TppDetailBand *band = list.detail;
        band->SetmmHeight(bandHeight);
        Micron contTop = kBodyTop, bandTop = kBodyTop;
        if (c.outerGroup) {
            addCityGroup(list)->SetReprintOnSubsequentPage(true);
            contTop = bandTop = kBodyTop + 6000;
        }
        TppMemoryPipeline lines(nullptr);
        lines.AddField(rtl::String(u"text"), dtString);
        for (int k = 1; k <= c.lines; ++k)
            lines.AddRow({rtl::Variant(rtl::String::fromUtf8("L " + std::to_string(k)))});
        addChild(band, lines, 0, 10, 100, lineHeight);
        // Around the whole band; a rule beside the subreport 5 mm short of the band's top and
        // bottom; a label 8 mm above the band's bottom, beside the subreport.
        auto *frame = band->Add<TppShape>();
        frame->SetBounds(0, 0, 190, 30);
        frame->SetStretchWithParent(true);
        auto *rule = band->Add<TppLine>();
        rule->SetPosition(lpLeft);
        rule->SetBounds(150, 5, 1, 20);
        rule->SetStretchWithParent(true);
        auto *foot = addLabel(band, "foot", 120, 22, 20);
        foot->SetShiftWithParent(true);
        std::vector<Page> pages = generate(*list.report);

        // The lines flow from the subreport's top; the band ends below them, not above its
        // designed bottom.
        Where end{0, bandTop + 10000};
        for (int k = 1; k <= c.lines; ++k) {
            if (end.y + lineHeight > kBodyBottom)
                end = {end.page + 1, contTop};
            EXPECT_EQ(findOnce(pages, "L " + std::to_string(k)), end) << k;
            end.y += lineHeight;
        }
        if (end.page == 0)
            end.y = std::max(end.y, bandTop + bandHeight);
        const int last = end.page;
        // The foot keeps 8 mm to the band's end, but stays on the band's part of its page.
        const Micron footY = std::max(end.y - 8000, last ? contTop : bandTop + 22000);
        EXPECT_EQ(findOnce(pages, "foot"), (Where{last, footY}));
        end.y = std::max(end.y, footY + 5000);
        // What follows the band starts at its end: the summary's total (the second "1,25").
        // (After the group's 6 mm footer, when there is the group.)
        const std::vector<Where> totals = findAll(pages, "1,25");
        ASSERT_EQ(totals.size(), 2u);
        EXPECT_EQ(totals[1], (Where{end.page, end.y + (c.outerGroup ? 6000 : 0)}));

        ASSERT_EQ(pages.size(), size_t(last + 1));
        const Micron ruleX = kMargin + 150000 + Micron(rule->Weight() * 25400.0 / 72.0 + 0.5) / 2;
        for (int p = 0; p <= last; ++p) {
            SCOPED_TRACE(p);
            const Micron top = p ? contTop : bandTop;
            const Micron bottom = p == last ? end.y : kBodyBottom;
            EXPECT_EQ(shapesOf(pages[size_t(p)]), (std::vector<Span>{{top, bottom}}));
            // The rule: 5 mm below the band's top on its first page, 5 mm above its end on
            // the last; no part where that leaves nothing.
            const Span ruleSpan{p ? contTop : bandTop + 5000, p == last ? end.y - 5000 : bottom};
            std::vector<Span> expected;
            if (ruleSpan.bottom > ruleSpan.top)
                expected.push_back(ruleSpan);
            EXPECT_EQ(rulesOf(pages[size_t(p)], ruleX), expected);
            // Beneath the child's output, as designed: the frame comes before its lines.
            if (c.lines) {
                EXPECT_LT(firstOf<ShapeCmd>(pages[size_t(p)]), firstText(pages[size_t(p)], "L "));
            }
        }
    }
}

TEST(SubReportFrame, FrameStaysOffTheSectionPagesOfItsChild)
{
    struct Case {
        int before; // lines the child prints before its section
        const char *why;
    } cases[] = {
        {3, "the child's section follows a few lines"},
        {60, "the child's lines run onto a second page before the section"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ListReport list(1);
        TppDetailBand *band = list.detail;
        band->SetmmHeight(30000);
        TppMemoryPipeline lines(nullptr), sectionLines(nullptr);
        lines.AddField(rtl::String(u"text"), dtString);
        sectionLines.AddField(rtl::String(u"text"), dtString);
        for (int k = 1; k <= c.before; ++k)
            lines.AddRow({rtl::Variant(rtl::String::fromUtf8("L " + std::to_string(k)))});
        for (int k = 1; k <= 70; ++k)
            sectionLines.AddRow({rtl::Variant(rtl::String::fromUtf8("S " + std::to_string(k)))});
        TppChildReport *child = addChild(band, lines, 0, 10, 100)->ChildReport();
        // The child's summary holds a section with a page header of its own.
        auto *section = child->EnsureBand<TppSummaryBand>()->Add<TppSubReport>();
        section->SetBounds(0, 0, 100, 5);
        section->SetPrintBehavior(pbSection);
        TppChildReport *inner = section->ChildReport();
        inner->SetDataPipeline(&sectionLines);
        addLabel(inner->EnsureBand<TppHeaderBand>(), "Sekcja", 0, 0, 50);
        addLineDetail(inner, sectionLines, 5000, 60);
        auto *frame = band->Add<TppShape>();
        frame->SetBounds(0, 0, 190, 30);
        frame->SetStretchWithParent(true);
        auto *foot = addLabel(band, "foot", 120, 22, 20);
        foot->SetShiftWithParent(true);
        std::vector<Page> pages = generate(*list.report);

        // The band's own pages run up to the last line before the section; each has a part of
        // the frame, the last one the foot too. The section's pages and the list's page after
        // them (its summary) have none.
        const Where lastLine = findOnce(pages, "L " + std::to_string(c.before));
        EXPECT_EQ(findOnce(pages, "S 1").page, lastLine.page + 1);
        const Where summary = findAll(pages, "1,25").back();
        EXPECT_EQ(summary.page + 1, int(pages.size()));
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            const bool own = int(p) <= lastLine.page;
            EXPECT_EQ(hasText(pages[p], "Sekcja"), !own && p + 1 < pages.size());
            EXPECT_EQ(shapesOf(pages[p]).size(), own ? 1u : 0u);
        }
        // The foot keeps its distance to the band's end, the frame reaches down to it.
        const Where footAt = findOnce(pages, "foot");
        EXPECT_EQ(footAt.page, lastLine.page);
        const Micron end = std::max(lastLine.y + 5000, c.before > 3 ? 0 : kBodyTop + 30000);
        EXPECT_EQ(footAt.y, std::max(end - 8000, lastLine.page ? kBodyTop : kBodyTop + 22000));
        EXPECT_EQ(shapesOf(pages[size_t(lastLine.page)]).front().bottom,
                  std::max(end, footAt.y + 5000));
    }
}

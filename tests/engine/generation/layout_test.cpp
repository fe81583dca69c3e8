// Layout of bands on pages: components moving below stretched ones, bands that break across
// pages or move whole, group headers kept with their first record and reprinted on continued
// pages, child and section subreports — and that no band can make the generation loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "LayoutHelpers.h"
#include "TestReport.h"
#include "engine/pages/FontMetrics.h"
#include "engine/report/TppShape.h"
#include "engine/report/TppSubReport.h"
#include "rtl/streams.h"

using namespace enginetest;

namespace
{

// A stretching memo in the list's detail band that prints `lines` lines on one record only.
TppMemo *addMemoOnRecord(ListReport &list, int record, int lines)
{
    // The handler keeps a reference to the list, so the list must outlive the report's last run.
    // Records other than the chosen one get an empty memo, and their bands stay at the design
    // height.
    auto *memo = list.detail->Add<TppMemo>();
    memo->SetBounds(150, 0, 40, 5);
    memo->SetStretch(true);
    memo->OnPrint = [memo, &list, record, lines](rtl::TObject *) {
        memo->Lines()->Clear();
        if (list.pipeline->RecordNo() == record)
            for (int i = 1; i <= lines; ++i)
                memo->Lines()->Add(rtl::String::fromUtf8("M" + std::to_string(i)));
    };
    return memo;
}

// Takes the line height from the component's own font, so the expected positions follow the font
// metrics instead of fixed numbers.
Micron lineHeight(const TppComponent *c)
{
    return FontMetrics::of(c->Font()->spec()).lineHeight();
}

} // namespace

// Follows the expected layout with a small model: a cursor starts at the band's top, moves down
// one line at a time and jumps to the next body top when a line does not fit. For the case of
// record 52, 51 rows use 255000 of the 264300-micron body; the 9300 left hold two lines, and ten
// go to the next page.
TEST(Layout, StretchedMemoBreaksBetweenItsLines)
{
    struct Case {
        int record, lines;
        bool keepTogether;
        const char *why;
    } cases[] = {
        {1, 3, false, "fits: the band just grows"},
        {50, 12, false, "breaks at the page bottom, the rest at the next page's top"},
        {52, 12, false, "last row slot: the row and two lines stay, the rest moves on"},
        {50, 12, true, "KeepTogether: the whole band moves to the next page"},
        {1, 150, false, "taller than two pages: three pages"},
        {50, 150, true, "KeepTogether but taller than a page: moves, then breaks anyway"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // One record more than the tall one, so that a row follows and shows where the stretched
        // band ended.
        ListReport list(c.record + 1);
        list.detail->SetKeepTogether(c.keepTogether);
        TppMemo *memo = addMemoOnRecord(list, c.record, c.lines);
        const Micron lh = lineHeight(memo);
        std::vector<Page> pages = generate(*list.report);

        // Lines flow one below the other; a line that does not fit goes to the next page.
        // A band kept together starts on the next page when it fits there whole.
        const Micron designTop = kBodyTop + (c.record - 1) * 5000;
        // A band grows with its memo but does not shrink below its design height of 5000.
        const Micron bandHeight = std::max<Micron>(5000, c.lines * lh);
        Where at{0, designTop};
        // Only a band that passes the body's bottom moves; one that ends exactly on it stays. The
        // move happens once, even for 150 lines, which then break from the top of the second page.
        if (c.keepTogether && designTop + bandHeight > kBodyBottom)
            at = {1, kBodyTop};
        const Where row = findOnce(pages, "Row " + std::to_string(c.record));
        EXPECT_EQ(row.page, at.page);
        EXPECT_EQ(row.y, at.y);
        for (int i = 1; i <= c.lines; ++i) {
            SCOPED_TRACE(i);
            // The same limit holds for each line, so no line is split between two pages.
            if (at.y + lh > kBodyBottom)
                at = {at.page + 1, kBodyTop};
            const Where line = findOnce(pages, "M" + std::to_string(i));
            EXPECT_EQ(line.page, at.page);
            EXPECT_EQ(line.y, at.y);
            at.y += lh;
        }
        // The next row follows the memo's last line.
        const Where next = findOnce(pages, "Row " + std::to_string(c.record + 1));
        // The cursor is not moved on for this row, so a new case must end with at least 5000
        // microns free below the memo's last line.
        EXPECT_EQ(next.page, at.page);
        EXPECT_EQ(next.y, at.y);
        // "Page X of Y" counted the broken band's pages.
        EXPECT_TRUE(hasText(pages.back(), "Strona " + std::to_string(pages.size()) + " z " +
                                              std::to_string(pages.size())));
    }
}

// A component moves down when its design top is at or below the design bottom of a stretched or
// moved one and their widths overlap. It moves by as much as the one above grew or moved.
// ShiftRelativeTo ties it to a named component instead, wherever that one stands.
TEST(Layout, ComponentsBelowAStretchedOneMoveDown)
{
    ListReport list(2);
    TppDetailBand *band = list.detail;
    band->SetmmHeight(20000);
    auto *memo = band->Add<TppMemo>();
    memo->SetBounds(0, 0, 60, 5);
    memo->SetStretch(true);
    auto *side = band->Add<TppMemo>();
    side->SetBounds(170, 0, 20, 5);
    side->SetStretch(true);
    // Both memos stretch on the first record only.
    memo->OnPrint = [&](rtl::TObject *) {
        // This one handler fills both memos. It works because the first memo's OnPrint runs before
        // the second one is measured; setting the texts in a later component's handler would be
        // too late for the earlier memo.
        memo->SetLinesText(rtl::String(list.pipeline->RecordNo() == 1 ? u"a\r\nb\r\nc\r\nd" : u""));
        side->SetLinesText(rtl::String(list.pipeline->RecordNo() == 1 ? u"e\r\nf" : u""));
    };
    const Micron lh = lineHeight(memo);
    const Micron grow = 4 * lh - 5000, growSide = 2 * lh - 5000;
    // If two lines fitted the 5 mm design height, the side memo would not grow and the cases that
    // depend on it would prove nothing.
    ASSERT_GT(growSide, 0);

    struct Case {
        // The first memo covers 0 to 60 mm across and 0 to 5 mm down, the side memo 170 to 190 mm
        // across. "edge" starts at exactly 60, so the widths only touch and it stays. "chained"
        // starts at 70, clear of the memo, but "bridge" spans 50 to 80 above it and passes its own
        // shift on.
        const char *caption;
        double left, top, width;
        Micron shift;
        const char *why;
    } cases[] = {
        {"below", 10, 6, 20, grow, "under the memo"},
        {"beside", 100, 6, 30, 0, "lower, but not under it"},
        {"alongside", 70, 2, 20, 0, "beside the memo"},
        {"overlapping", 40, 4, 20, 0, "starts above the memo's bottom"},
        {"edge", 60, 6, 20, 0, "touches the memo's right edge only"},
        {"bridge", 50, 6, 30, grow, "partly under the memo"},
        {"chained", 70, 12, 20, grow, "under a component that moved"},
        {"underSide", 175, 6, 10, growSide, "under the other memo"},
    };
    for (const Case &c : cases)
        addLabel(band, c.caption, c.left, c.top, c.width);
    // At 140 to 160 mm nothing that moves stands above this label, so any shift comes from the
    // explicit link to the side memo alone.
    auto *relative = addLabel(band, "relative", 140, 12, 20);
    relative->SetShiftRelativeTo(side);

    std::vector<Page> pages = generate(*list.report);
    ASSERT_EQ(pages.size(), 1u);
    auto both = [&](const char *caption) {
        std::vector<Where> all = findAll(pages, caption);
        EXPECT_EQ(all.size(), 2u) << caption;
        return all;
    };
    // The second record prints nothing stretched: its band is where the first band ended.
    const Micron firstBottom = kBodyTop + 12000 + grow + 5000; // "chained" is the lowest
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<Where> at = both(c.caption);
        ASSERT_EQ(at.size(), 2u);
        EXPECT_EQ(at[0].y, kBodyTop + Micron(c.top * 1000) + c.shift);
        EXPECT_EQ(at[1].y, firstBottom + Micron(c.top * 1000));
    }
    std::vector<Where> rel = both("relative");
    ASSERT_EQ(rel.size(), 2u);
    EXPECT_EQ(rel[0].y, kBodyTop + 12000 + growSide);
    // Components keep their drawing order (later ones over earlier ones).
    std::vector<std::string> t = texts(pages[0]);
    // Shifting must not reorder the drawing: the labels are compared by their first place in the
    // text list, which has to match the order in which they were added.
    auto pos = [&](const std::string &s) { return std::find(t.begin(), t.end(), s) - t.begin(); };
    EXPECT_LT(pos("overlapping"), pos("chained"));
    EXPECT_LT(pos("chained"), pos("relative"));
}

// Every shape here leaves a band with no page it could fit on, so a rule that just moves it to the
// next page would never end. The page counts show that the run makes progress, and the single
// finds show that no row is lost or printed twice on the way.
TEST(Layout, BandsThatCannotFitAnyPageStillEnd)
{
    struct Case {
        const char *why;
        std::function<void(ListReport &)> shape;
        int pages;
    } cases[] = {
        {"detail taller than a page, KeepTogether: two pages per record",
         [](ListReport &l) {
             // 400000 microns against a body of 264300 take two pages. The 135700 used on the
             // second leave too little for the next record, which starts a new page: 3 * 2 = 6.
             l.detail->SetmmHeight(400000);
             addLabel(l.detail, "far", 0, 350, 20);
         },
         6},
        {"one component taller than a page: cut, it cannot move anywhere",
         [](ListReport &l) {
             l.detail->SetmmHeight(300000);
             addLabel(l.detail, "tall", 60, 0, 20, 300);
         },
         6},
        {"no room between page header and footer: one band per page",
         [](ListReport &l) {
             // Header and footer together are taller than the paper, so the body has a negative
             // height. Each of the three details and the summary still gets a page: 4.
             l.header->SetmmHeight(150000);
             l.footer->SetmmHeight(150000);
         },
         4},
        {"empty band where the page is already past its end",
         [](ListReport &l) {
             l.header->SetmmHeight(150000);
             l.footer->SetmmHeight(150000);
             // A summary of no height would fit any real space, yet here the page is already past
             // its end. It must take a fourth page without asking for more and more new ones.
             l.summary->SetmmHeight(0);
         },
         4},
        {"reprinted group header taller than the body",
         [](ListReport &l) {
             TppGroup *g = l.report->AddGroup(rtl::String(u"city"));
             g->SetReprintOnSubsequentPage(true);
             // 270000 is more than the 264300-micron body, so reprinting the header on every new
             // page could use up each page before a row gets its turn.
             g->HeaderBand()->SetmmHeight(270000);
             l.detail->SetmmHeight(40000);
         },
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ListReport list(3);
        c.shape(list);
        std::vector<Page> pages = generate(*list.report);
        if (c.pages >= 0) {
            EXPECT_EQ(int(pages.size()), c.pages);
        } else {
            // The exact count is left open for this case; the upper bound is enough to show that
            // the run ends soon.
            EXPECT_LT(pages.size(), 20u);
        }
        for (int r = 1; r <= 3; ++r)
            findOnce(pages, "Row " + std::to_string(r));
        findOnce(pages, "6,75"); // the summary's total
        const std::string last = std::to_string(pages.size());
        // The last page's own number equals the announced total, so counting the pages and
        // printing them came to the same layout.
        EXPECT_TRUE(hasText(pages.back(), "Strona " + last + " z " + last));
    }
    // The part below the break continues at the next page's top.
    ListReport list(1);
    list.detail->SetmmHeight(400000);
    addLabel(list.detail, "far", 0, 350, 20);
    std::vector<Page> pages = generate(*list.report);
    const Where far = findOnce(pages, "far");
    EXPECT_EQ(far.page, 1);
    // The first page shows 264300 microns of the band, so a label at 350000 stands 85700 below the
    // next page's body top.
    EXPECT_EQ(far.y, kBodyTop + 350000 - (kBodyBottom - kBodyTop));
}

// ---- groups ----------------------------------------------------------------------------------

namespace
{

// The list grouped by city (10 rows each), header "Group City n" and a footer with a sum. A
// title of 8 mm leaves, after four groups, room for a group header but not for its first row.
struct GroupedList : ListReport {
    // The tests on the fifth group need a gap of at least 6000 but less than 11000 microns after
    // four groups: enough for the 6000 header, too little for the header and a 5000 row. Changing
    // the title, the group bands or the row height moves this gap and takes the meaning out of
    // those cases.
    explicit GroupedList(int rows) : ListReport(rows)
    {
        report->EnsureBand<TppTitleBand>()->SetmmHeight(8000);
        group = addCityGroup(*this);
        TppGroupFooterBand *gf = group->FooterBand();
        auto *sum = gf->Add<TppDBCalc>();
        sum->SetDataPipeline(pipeline.get());
        sum->SetDataField(rtl::String(u"amount"));
        sum->SetResetGroup(group);
        sum->SetBounds(100, 0, 40, 5);
    }
    TppGroup *group;
};

bool outlineHas(const Page &page, const char *entry)
{
    return std::find(page.outline.begin(), page.outline.end(), rtl::String::fromUtf8(entry)) !=
           page.outline.end();
}

} // namespace

// Looks at the fifth group, rows 41 to 50, whose header falls at the bottom of page 1.
// KeepTogether moves the header to its row, while reprinting leaves it and adds a copy on page 2.
// With both set, the move comes first and there is no continued group left to reprint for.
TEST(Layout, GroupHeaderKeptWithItsFirstRowAndReprinted)
{
    struct Case {
        bool keepTogether, reprint;
        int headerPage, headerCount;
        const char *why;
    } cases[] = {
        {false, false, 0, 1, "plain: the header is left alone at the page bottom"},
        {true, false, 1, 1, "KeepTogether: the header moves with its first row"},
        {false, true, 0, 2, "reprinted above the rows on the next page"},
        {true, true, 1, 1, "moved with its row: nothing to reprint"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        GroupedList list(60);
        list.group->SetKeepTogether(c.keepTogether);
        list.group->SetReprintOnSubsequentPage(c.reprint);
        std::vector<Page> pages = generate(*list.report);
        ASSERT_GE(pages.size(), 2u);
        std::vector<Where> headers = findAll(pages, "Group City 5");
        ASSERT_EQ(int(headers.size()), c.headerCount);
        EXPECT_EQ(headers[0].page, c.headerPage);
        const Where row = findOnce(pages, "Row 41");
        EXPECT_EQ(row.page, 1);
        // Whatever stands above the first row on page 2 is that group's header.
        EXPECT_EQ(row.y, kBodyTop + (c.keepTogether || c.reprint ? 6000 : 0));
        // The outline points at the page where the group's header first printed, once.
        EXPECT_EQ(outlineHas(pages[size_t(c.headerPage)], "City 5"), true);
        int entries = 0;
        for (const Page &p : pages)
            entries += int(std::count(p.outline.begin(), p.outline.end(), rtl::String(u"City 5")));
        // A reprinted header must not add a second outline entry, so the entries are counted over
        // all pages.
        EXPECT_EQ(entries, 1);
        const std::string last = std::to_string(pages.size());
        EXPECT_TRUE(hasText(pages.back(), "Strona " + last + " z " + last));
    }
}

// Two long groups run over several pages. Each page with rows of a group must show that group's
// header once above them, and a page without its rows must not show it at all, which also rules
// out a header alone at the bottom of a page.
TEST(Layout, ReprintedHeaderOpensEveryContinuedPage)
{
    GroupedList list(0);
    for (int r = 1; r <= 200; ++r) // two groups of 100 rows, several pages each
        list.pipeline->AddRow({rtl::Variant(rtl::String::fromUtf8("Row " + std::to_string(r))),
                               rtl::Variant(rtl::String(r <= 100 ? u"A" : u"B")),
                               rtl::Variant(1.0)});
    list.group->SetReprintOnSubsequentPage(true);
    std::vector<Page> pages = generate(*list.report);
    ASSERT_GE(pages.size(), 4u);
    for (const char *g : {"A", "B"}) {
        SCOPED_TRACE(g);
        const std::string header = std::string("Group ") + g;
        for (size_t p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            // Rows of the group on this page, and its header once above the first of them.
            const TextCmd *first = nullptr;
            // Finds the first row of the group in drawing order. The number after "Row " tells the
            // group: up to 100 is A, above it B. Comparing both conditions for equality lets one
            // test serve either group.
            for (const DrawCommand &cmd : pages[p].commands)
                if (auto *t = std::get_if<TextCmd>(&cmd))
                    if (t->text.utf8().rfind("Row ", 0) == 0 &&
                        (std::stoi(t->text.utf8().substr(4)) <= 100) == (*g == 'A')) {
                        first = t;
                        break;
                    }
            int headers = 0;
            for (const std::string &t : texts(pages[p]))
                headers += t == header;
            EXPECT_EQ(headers, first ? 1 : 0);
            if (first) {
                EXPECT_LT(findText(pages[p], header)->y, first->y);
            }
        }
    }
}

// Ten rows per city give six groups from 60 rows. Exactly six pages means that the first group
// prints under the title instead of leaving a page with the title alone.
TEST(Layout, GroupNewPageStartsEachGroupOnItsOwnPage)
{
    GroupedList list(60);
    list.group->SetNewPage(true);
    std::vector<Page> pages = generate(*list.report);
    ASSERT_EQ(pages.size(), 6u);
    for (int g = 1; g <= 6; ++g) {
        SCOPED_TRACE(g);
        EXPECT_EQ(findOnce(pages, "Group City " + std::to_string(g)).page, g - 1);
        EXPECT_TRUE(outlineHas(pages[size_t(g - 1)], ("City " + std::to_string(g)).c_str()));
    }
}

// ---- subreports -------------------------------------------------------------------------------

namespace
{

// A list of three rows whose summary holds a subreport over 100 lines; the child report has a
// page header "Sekcja", a page footer "Stopka sekcji" and a detail "line n".
struct ListWithSub : ListReport {
    // The same child report serves all print behaviors, and just the band that holds it differs.
    // It sits 6 mm below the top of that band, and its 100 lines of 4 mm are too many for one
    // page, so each variant has to continue on another.
    explicit ListWithSub(TppPrintBehavior behavior, bool inTitle = false) : ListReport(3)
    {
        // The two band classes are siblings, so the conditional operator needs both pointers cast
        // to the common base.
        TppBand *holder = inTitle ? static_cast<TppBand *>(report->EnsureBand<TppTitleBand>())
                                  : static_cast<TppBand *>(summary);
        lines.SetName(rtl::String(u"plLines"));
        lines.AddField(rtl::String(u"text"), dtString);
        for (int k = 1; k <= 100; ++k)
            lines.AddRow({rtl::Variant(rtl::String::fromUtf8("line " + std::to_string(k)))});
        sub = holder->Add<TppSubReport>();
        sub->SetBounds(0, 6, 100, 5);
        sub->SetPrintBehavior(behavior);
        TppChildReport *child = sub->ChildReport();
        child->SetDataPipeline(&lines);
        auto *ch = child->EnsureBand<TppHeaderBand>();
        ch->SetmmHeight(12000);
        addLabel(ch, "Sekcja", 0, 0, 50);
        addLineDetail(child, lines, 4000, 50);
        auto *cf = child->EnsureBand<TppFooterBand>();
        cf->SetmmHeight(8000);
        addLabel(cf, "Stopka sekcji", 0, 2, 50);
    }
    TppMemoryPipeline lines{nullptr};
    TppSubReport *sub;
};

} // namespace

// Compares the two ways to print one child. Inline, it flows in the main report's body and its own
// page header and footer are left out. As a section it takes whole pages with its own frame, and
// the main report's frame is absent there.
TEST(Layout, SubReportsPrintInlineOrAsSections)
{
    {
        SCOPED_TRACE("child: in the flow under the main report's header and footer");
        ListWithSub list(pbChild);
        std::vector<Page> pages = generate(*list.report);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_TRUE(findAll(pages, "Sekcja").empty());
        EXPECT_TRUE(findAll(pages, "Stopka sekcji").empty());
        const Where first = findOnce(pages, "line 1");
        EXPECT_EQ(first.page, 0);
        // Three rows of 5000 and the 6000 offset come before the first line. That leaves 243300
        // microns, or 60 lines, on page 1; the other 40 go to page 2.
        EXPECT_EQ(first.y, kBodyTop + 3 * 5000 + 6000); // at the subreport's top in the summary
        EXPECT_EQ(findOnce(pages, "line 100").page, 1);
        for (const Page &p : pages)
            EXPECT_TRUE(hasText(p, "Lista"));
    }
    {
        SCOPED_TRACE("section: pages of its own with its own header and footer");
        ListWithSub list(pbSection);
        std::vector<Page> pages = generate(*list.report);
        // Lines per section page: the body between the section's header and footer.
        const int perPage = (297000 - 2 * 6350 - 12000 - 8000) / 4000;
        const size_t sectionPages = size_t((100 + perPage - 1) / perPage);
        ASSERT_EQ(pages.size(), 1 + sectionPages); // no empty page after the section
        EXPECT_TRUE(hasText(pages[0], "Row 3"));
        // The main report's page total includes the section's pages.
        EXPECT_TRUE(hasText(pages[0], "Strona 1 z " + std::to_string(pages.size())));
        for (size_t p = 1; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_TRUE(hasText(pages[p], "Sekcja"));
            EXPECT_TRUE(hasText(pages[p], "Stopka sekcji"));
            EXPECT_FALSE(hasText(pages[p], "Lista"));
        }
        const Where first = findOnce(pages, "line 1");
        EXPECT_EQ(first.page, 1);
        // The lines start under the section's own 12 mm header, not under the main report's header
        // of 10 mm.
        EXPECT_EQ(first.y, 6350 + 12000);
        EXPECT_EQ(findOnce(pages, "line 100").page, int(pages.size()) - 1);
    }
    {
        SCOPED_TRACE("section in a title with nothing else: it takes the first page over");
        ListWithSub list(pbSection, true);
        std::vector<Page> pages = generate(*list.report);
        ASSERT_GE(pages.size(), 2u);
        EXPECT_TRUE(hasText(pages[0], "Sekcja"));
        // Nothing of the main report was printed yet, so the section uses the first page and no
        // page with an empty frame comes before it.
        EXPECT_FALSE(hasText(pages[0], "Lista"));
        EXPECT_EQ(findOnce(pages, "line 1").page, 0);
        EXPECT_EQ(pages[0].outline, std::vector<rtl::String>{rtl::String(u"Report")});
        // The main report goes on after the section, on a page of its own frame.
        const Where row = findOnce(pages, "Row 1");
        EXPECT_EQ(row.page, int(pages.size()) - 1);
        // The title that held the section takes no space on the page where the main report goes
        // on, so the first row is at the body's top.
        EXPECT_EQ(row.y, kBodyTop);
        EXPECT_TRUE(hasText(pages.back(), "Lista"));
        EXPECT_FALSE(hasText(pages.back(), "Sekcja"));
        // The page numbers run on through the section and back into the main report, as
        // ResetPageNo is not set here.
        for (size_t p = 0; p < pages.size(); ++p)
            EXPECT_EQ(pages[p].pageNo, int(p) + 1);
    }
}

// Saves a report to a stream, reads it into an empty one and checks that the layout properties
// survive. Each is set to a value the test looks for afterwards, so a property dropped by the
// writer or the reader fails its own check.
TEST(Layout, LayoutPropertiesLiveInTemplates)
{
    // The reader creates components from class names in the stream, so the classes have to be
    // registered before a template is loaded.
    RegisterReportClasses();
    TppReport report(nullptr);
    report.SetName(rtl::String(u"rptLayout"));
    auto *detailBand = report.EnsureBand<TppDetailBand>();
    detailBand->SetName(rtl::String(u"ppDetailBand1"));
    auto *summaryBand = report.EnsureBand<TppSummaryBand>();
    summaryBand->SetName(rtl::String(u"ppSummaryBand1"));
    auto *memo = detailBand->Add<TppMemo>();
    // The name is needed for more than the lookup: a reference to another component, such as
    // ShiftRelativeTo, is found again by name in the loaded copy.
    memo->SetName(rtl::String(u"ppMemo1"));
    TppLabel *label = addLabel(detailBand, "x", 0, 10, 20);
    label->SetName(rtl::String(u"ppLabel1"));
    label->SetShiftRelativeTo(memo);
    label->SetShiftWithParent(true);
    auto *line = detailBand->Add<TppLine>();
    line->SetName(rtl::String(u"ppLine1"));
    line->SetStretchWithParent(true);
    auto *shape = detailBand->Add<TppShape>();
    shape->SetName(rtl::String(u"ppShape1"));
    shape->SetStretchWithParent(true);
    auto *sub = summaryBand->Add<TppSubReport>();
    sub->SetName(rtl::String(u"ppSubReport1"));
    sub->SetPrintBehavior(pbSection);
    sub->SetResetPageNo(true);
    sub->ChildReport()->SetName(rtl::String(u"ppChildReport1"));

    rtl::TMemoryStream s;
    report.Template()->SaveToStream(s);
    TppReport copy(nullptr);
    copy.Template()->LoadFromStream(s);
    TppDetailBand *detail = copy.Detail();
    ASSERT_NE(detail, nullptr);
    // The cast gives null for a component of another class as well as for a missing one, so the
    // assert after it covers both.
    auto *readLabel = dynamic_cast<TppLabel *>(detail->FindComponent(u"ppLabel1"));
    ASSERT_NE(readLabel, nullptr);
    ASSERT_NE(readLabel->ShiftRelativeTo(), nullptr);
    EXPECT_EQ(readLabel->ShiftRelativeTo()->Name(), rtl::String(u"ppMemo1"));
    EXPECT_TRUE(readLabel->ShiftWithParent());
    auto *readLine = dynamic_cast<TppLine *>(detail->FindComponent(u"ppLine1"));
    auto *readShape = dynamic_cast<TppShape *>(detail->FindComponent(u"ppShape1"));
    ASSERT_NE(readLine, nullptr);
    ASSERT_NE(readShape, nullptr);
    EXPECT_TRUE(readLine->StretchWithParent());
    EXPECT_TRUE(readShape->StretchWithParent());
    auto *readSub = dynamic_cast<TppSubReport *>(copy.Summary()->FindComponent(u"ppSubReport1"));
    ASSERT_NE(readSub, nullptr);
    EXPECT_EQ(readSub->PrintBehavior(), pbSection);
    EXPECT_TRUE(readSub->ResetPageNo());

    // A component that goes away leaves no dangling reference behind.
    memo->Free();
    // The label here belongs to the source report, not to the copy. Freeing the memo destroys it,
    // so the label must drop its link by itself, and the memo pointer must not be used after this
    // point.
    EXPECT_EQ(label->ShiftRelativeTo(), nullptr);
}

// Band rules beyond stretching and breaking: components that follow their band's printed
// height, a title on a page of its own, reprinted group headers taller than a page, and groups
// kept together whole.
#include <gtest/gtest.h>

#include <string>

#include "LayoutHelpers.h"
#include "TestReport.h"
#include "engine/pages/FontMetrics.h"
#include "engine/report/TppShape.h"

using namespace enginetest;

TEST(BandRules, LinesShapesAndComponentsFollowTheBandsPrintedHeight)
{
    // A table row of 8 mm: a memo that stretches on the first record, a frame around the row,
    // a column rule, a bottom rule and a label at the row's foot.
    ListReport list(2);
    TppDetailBand *band = list.detail;
    band->SetmmHeight(8000);
    auto *memo = band->Add<TppMemo>();
    memo->SetBounds(150, 0, 40, 5);
    memo->SetStretch(true);
    memo->OnPrint = [&](rtl::TObject *) {
        memo->SetLinesText(
            rtl::String(list.pipeline->RecordNo() == 1 ? u"a\r\nb\r\nc\r\nd\r\ne" : u""));
    };
    const Micron memoHeight = 5 * FontMetrics::of(memo->Font()->spec()).lineHeight();
    auto *frame = band->Add<TppShape>();
    frame->SetBounds(0, 0, 190, 8);
    frame->SetStretchWithParent(true);
    auto *fixedFrame = band->Add<TppShape>(); // the same without the property
    fixedFrame->SetBounds(0, 0, 190, 8);
    auto *rule = band->Add<TppLine>();
    rule->SetPosition(lpRight);
    rule->SetBounds(140, 0, 1, 8);
    rule->SetStretchWithParent(true);
    auto *bottom = band->Add<TppLine>();
    bottom->SetPosition(lpBottom);
    bottom->SetBounds(0, 7, 140, 1); // not under the memo: only the band's growth moves it
    bottom->SetShiftWithParent(true);
    auto *foot = addLabel(band, "foot", 60, 3, 30);
    foot->SetShiftWithParent(true);
    // Under the memo: pushed down by it further than the band grew (the memo grew from 5 mm,
    // the band from 8); ShiftWithParent never moves it back up onto the memo.
    auto *under = addLabel(band, "under", 150, 5, 40, 1);
    under->SetShiftWithParent(true);
    const Micron grown = memoHeight + 1000; // the band, down to the bottom of "under"
    ASSERT_GT(grown, 8000);
    std::vector<Page> pages = generate(*list.report);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<const ShapeCmd *> shapes;
    std::vector<const LineCmd *> lines;
    for (const DrawCommand &c : pages[0].commands) {
        if (auto *s = std::get_if<ShapeCmd>(&c))
            shapes.push_back(s);
        if (auto *l = std::get_if<LineCmd>(&c))
            lines.push_back(l);
    }
    ASSERT_EQ(shapes.size(), 4u);
    ASSERT_EQ(lines.size(), 4u);
    const Micron rowHeight[] = {grown, 8000};
    const Micron rowTop[] = {kBodyTop, kBodyTop + rowHeight[0]};
    const std::vector<Where> feet = findAll(pages, "foot"), unders = findAll(pages, "under");
    ASSERT_EQ(feet.size(), 2u);
    ASSERT_EQ(unders.size(), 2u);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        const Micron delta = rowHeight[r] - 8000;
        EXPECT_EQ(shapes[size_t(2 * r)]->y, rowTop[r]);
        EXPECT_EQ(shapes[size_t(2 * r)]->height, rowHeight[r]) << "the frame spans the row";
        EXPECT_EQ(shapes[size_t(2 * r + 1)]->height, 8000) << "without the property";
        const LineCmd *vertical = lines[size_t(2 * r)];
        EXPECT_EQ(vertical->y1, rowTop[r]);
        EXPECT_EQ(vertical->y2, rowTop[r] + rowHeight[r]) << "the column rule reaches the bottom";
        const LineCmd *horizontal = lines[size_t(2 * r + 1)];
        EXPECT_EQ(horizontal->y1, rowTop[r] + rowHeight[r] - horizontal->penWidth / 2);
        EXPECT_EQ(feet[size_t(r)], (Where{0, rowTop[r] + 3000 + delta}));
        EXPECT_EQ(unders[size_t(r)], (Where{0, rowTop[r] + (r == 0 ? memoHeight : 5000)}));
    }
}

TEST(BandRules, TitleWithNewPageHasItsPageToItself)
{
    struct Case {
        int rows;
        bool summary;
        size_t pages;
        const char *why;
    } cases[] = {
        {3, true, 2, "the rows start on the second page"},
        {0, false, 1, "nothing after the title: no empty page"},
        {0, true, 2, "only the summary after it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        ListReport list(c.rows);
        TppTitleBand *title = list.report->EnsureBand<TppTitleBand>();
        title->SetmmHeight(20000);
        title->SetNewPage(true);
        addLabel(title, "Tytuł", 0, 0, 60);
        list.summary->SetVisible(c.summary);
        std::vector<Page> pages = generate(*list.report);
        ASSERT_EQ(pages.size(), c.pages);
        EXPECT_EQ(findOnce(pages, "Tytuł"), (Where{0, kBodyTop}));
        if (c.rows) {
            EXPECT_EQ(findOnce(pages, "Row 1"), (Where{1, kBodyTop}));
        }
        if (c.summary) {
            EXPECT_EQ(findAll(pages, "Strona 2 z 2").size(), 1u);
        }
    }
}

TEST(BandRules, ReprintedGroupHeaderTallerThanThePageBreaks)
{
    ListReport list(3);
    TppGroup *g = list.report->AddGroup(rtl::String(u"city"));
    g->SetReprintOnSubsequentPage(true);
    TppGroupHeaderBand *header = g->HeaderBand();
    header->SetmmHeight(270000);
    addLabel(header, "head top", 0, 0, 40);
    addLabel(header, "head foot", 0, 264, 40);
    list.detail->SetmmHeight(100000); // the third row goes to a page of its own
    std::vector<Page> pages = generate(*list.report);
    ASSERT_LT(pages.size(), 20u);
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        // Nothing runs into the page footer.
        for (const DrawCommand &c : pages[p].commands) {
            auto *t = std::get_if<TextCmd>(&c);
            if (t && t->text.utf8().rfind("Strona ", 0) != 0) {
                EXPECT_LE(t->y + t->height, kBodyBottom) << t->text.utf8();
            }
        }
    }
    for (int r = 1; r <= 3; ++r)
        findOnce(pages, "Row " + std::to_string(r));
    // The header's foot goes on from the next page's top, each time it prints.
    const std::vector<Where> heads = findAll(pages, "head top");
    const std::vector<Where> feet = findAll(pages, "head foot");
    ASSERT_EQ(heads.size(), feet.size());
    ASSERT_GE(heads.size(), 2u) << "reprinted";
    for (size_t i = 0; i < heads.size(); ++i)
        EXPECT_EQ(feet[i].page, heads[i].page + 1);
    const std::string last = std::to_string(pages.size());
    EXPECT_EQ(findAll(pages, "Strona " + last + " z " + last).size(), 1u);
}

namespace
{

// The list grouped by city, header "Group City n" and a footer "End City n".
struct GroupedList : ListReport {
    GroupedList(int rows, int perGroup) : ListReport(0)
    {
        for (int i = 1; i <= rows; ++i)
            pipeline->AddRow({rtl::Variant(rtl::String::fromUtf8("Row " + std::to_string(i))),
                              rtl::Variant(rtl::String::fromUtf8(
                                  "City " + std::to_string((i - 1) / perGroup + 1))),
                              rtl::Variant(1.0)});
        group = addCityGroup(*this);
        TppGroupFooterBand *gf = group->FooterBand();
        auto *end = gf->Add<TppDBText>();
        end->SetDataPipeline(pipeline.get());
        end->SetDataField(rtl::String(u"city"));
        end->SetBounds(0, 0, 50, 5);
        end->OnGetText = [](rtl::TObject *, rtl::String &t) { t = rtl::String(u"End ") + t; };
    }
    TppGroup *group;
};

} // namespace

TEST(BandRules, KeepTogetherGroupMovesWholeWhenItFitsAPage)
{
    struct Case {
        int rows, perGroup;
        const char *why;
    } cases[] = {
        {60, 12, "groups of 72 mm: each on one page"},
        {200, 30, "groups of 162 mm: one per page"},
        {120, 60, "groups taller than a page: the header stays with its first row"},
    };
    const Micron body = kBodyBottom - kBodyTop;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        GroupedList list(c.rows, c.perGroup);
        list.group->SetKeepTogether(true);
        std::vector<Page> pages = generate(*list.report);
        const Micron groupHeight = 6000 + c.perGroup * 5000 + 6000;
        Where at{0, kBodyTop};
        for (int g = 1; g <= c.rows / c.perGroup; ++g) {
            SCOPED_TRACE(g);
            if (at.y + groupHeight > kBodyBottom && at.y > kBodyTop &&
                (groupHeight <= body || at.y + 6000 + 5000 > kBodyBottom))
                at = {at.page + 1, kBodyTop};
            const std::string city = "City " + std::to_string(g);
            EXPECT_EQ(findOnce(pages, "Group " + city), at);
            const Where first = findOnce(pages, "Row " + std::to_string((g - 1) * c.perGroup + 1));
            EXPECT_EQ(first, (Where{at.page, at.y + 6000}));
            if (groupHeight <= body) {
                EXPECT_EQ(findOnce(pages, "End " + city),
                          (Where{at.page, at.y + groupHeight - 6000}));
                at.y += groupHeight;
            } else {
                // As any band sequence: rows flow on, the footer after the last.
                Where end = findOnce(pages, "End " + city);
                at = {end.page, end.y + 6000};
            }
        }
        const std::string last = std::to_string(pages.size());
        EXPECT_EQ(findAll(pages, "Strona " + last + " z " + last).size(), 1u);
        // The outline entry of each group on the page its header landed on.
        for (int g = 1; g <= c.rows / c.perGroup; ++g) {
            const std::string city = "City " + std::to_string(g);
            const Page &page = pages[size_t(findOnce(pages, "Group " + city).page)];
            EXPECT_NE(
                std::find(page.outline.begin(), page.outline.end(), rtl::String::fromUtf8(city)),
                page.outline.end())
                << city;
        }
    }
}

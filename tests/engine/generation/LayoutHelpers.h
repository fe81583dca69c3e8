// Shared pieces of the layout tests: the list report's page body, where a text landed, a
// label added to a band and a child subreport over lines.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TestReport.h"
#include "engine/report/TppSubReport.h"

namespace enginetest
{

// The list report's page body: A4 with 6.35 mm margins, 10 mm page header and footer.
constexpr Micron kMargin = 6350;
constexpr Micron kBodyTop = kMargin + 10000;
constexpr Micron kBodyBottom = 297000 - kMargin - 10000;

inline std::vector<Page> generate(TppReport &report)
{
    RecordingDevice device;
    report.PrintToDevice(&device);
    return device.pages;
}

struct Where {
    int page = -1; // 0-based
    Micron y = 0;
    Micron x = 0;
    // Page and line: where the text lands in the flow.
    bool operator==(const Where &o) const { return page == o.page && y == o.y; }
};

inline std::ostream &operator<<(std::ostream &os, const Where &w)
{
    return os << "{page " << w.page << ", y " << w.y << "}";
}

// Every place a text is printed, in page order.
inline std::vector<Where> findAll(const std::vector<Page> &pages, const std::string &text)
{
    std::vector<Where> out;
    for (size_t p = 0; p < pages.size(); ++p)
        for (const DrawCommand &c : pages[p].commands)
            if (auto *t = std::get_if<TextCmd>(&c))
                if (t->text.utf8() == text)
                    out.push_back({int(p), t->y, t->x});
    return out;
}

inline Where findOnce(const std::vector<Page> &pages, const std::string &text)
{
    std::vector<Where> all = findAll(pages, text);
    EXPECT_EQ(all.size(), 1u) << text;
    return all.empty() ? Where() : all.front();
}

inline TppLabel *addLabel(TppBand *band, const char *caption, double left, double top, double width,
                          double height = 5)
{
    auto *l = band->Add<TppLabel>();
    l->SetCaption(rtl::String::fromUtf8(caption));
    l->SetBounds(left, top, width, height);
    return l;
}

// A group on the list's city with a 6 mm header printing "Group <city>" and a 6 mm footer
// left for the caller to fill.
inline TppGroup *addCityGroup(ListReport &list)
{
    TppGroup *group = list.report->AddGroup(rtl::String(u"city"));
    TppGroupHeaderBand *gh = group->HeaderBand();
    gh->SetmmHeight(6000);
    auto *text = gh->Add<TppDBText>();
    text->SetDataPipeline(list.pipeline.get());
    text->SetDataField(rtl::String(u"city"));
    text->SetBounds(0, 0, 50, 5);
    text->OnGetText = [](rtl::TObject *, rtl::String &t) { t = rtl::String(u"Group ") + t; };
    group->FooterBand()->SetmmHeight(6000);
    return group;
}

// A child report's detail band of the given height printing the line's "text" field 10 mm
// in, as tall as the band.
inline TppDetailBand *addLineDetail(TppChildReport *child, TppMemoryPipeline &lines, Micron height,
                                    double textWidth)
{
    auto *detail = child->EnsureBand<TppDetailBand>();
    detail->SetmmHeight(height);
    auto *text = detail->Add<TppDBText>();
    text->SetDataPipeline(&lines);
    text->SetDataField(rtl::String(u"text"));
    text->SetBounds(10, 0, textWidth, height / 1000.0);
    return detail;
}

// A child subreport over lines: a detail band (5 mm unless told) printing the line's text.
inline TppSubReport *addChild(TppBand *band, TppMemoryPipeline &lines, double left, double top,
                              double width, Micron lineHeight = 5000)
{
    auto *sub = band->Add<TppSubReport>();
    sub->SetBounds(left, top, width, 5);
    TppChildReport *child = sub->ChildReport();
    child->SetDataPipeline(&lines);
    addLineDetail(child, lines, lineHeight, 60);
    return sub;
}

} // namespace enginetest

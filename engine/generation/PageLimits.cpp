// What a report's pages can hold, checked before a print lays out anything.
//
// The template reader refuses lengths no page can hold, but a report built or changed in code
// never went through it, and generation adds lengths in micrometres (a Micron is 32 bits): a
// value outside what a page holds would overflow there, or lay out pages no device can take.
// Everything is checked once per print, with the name of what is wrong and its value.
#include <cmath>

#include "engine/generation/ReportGenerator.h"
#include "engine/report/TppSubReport.h"
#include "rtl/numconv.h"

namespace engine
{

namespace
{

rtl::String mm(int64_t micron)
{
    return rtl::FloatToStr(double(micron) / 1000.0) + u" mm";
}

rtl::String pageRange()
{
    return mm(kMinPaperMicron) + u" do " + mm(kMaxPaperMicron);
}

struct Checker {
    const TppReport &report;

    [[noreturn]] void fail(const rtl::String &what) const
    {
        throw EPrintError((u"Raport \"" + report.Name() + u"\": " + what).view());
    }

    void length(const rtl::String &owner, const char16_t *property, int64_t value, int64_t lo,
                int64_t hi) const
    {
        if (value < lo || value > hi)
            fail(owner + u": " + property + u" = " + mm(value) + u" poza zakresem od " + mm(lo) +
                 u" do " + mm(hi));
    }

    void paper() const
    {
        const TppPrinterSetup *ps = report.PrinterSetup();
        const int64_t width = ps->printedWidth(), height = ps->printedHeight();
        if (width < kMinPaperMicron || width > kMaxPaperMicron || height < kMinPaperMicron ||
            height > kMaxPaperMicron)
            fail(u"papier " + mm(width) + u" × " + mm(height) + u" poza zakresem strony (od " +
                 pageRange() + u" w każdym kierunku)");
        const int64_t top = ps->mmMarginTop(), bottom = ps->mmMarginBottom();
        const int64_t left = ps->mmMarginLeft(), right = ps->mmMarginRight();
        // 64-bit sums: the margins themselves may be anything a setter took. What they leave
        // must be a page itself (the smallest one), or every line would take pages of its own.
        if (left < 0 || right < 0 || width - left - right < kMinPaperMicron)
            fail(u"marginesy lewy " + mm(left) + u" i prawy " + mm(right) +
                 u" nie zostawiają miejsca na papierze szerokości " + mm(width) +
                 u" (co najmniej " + mm(kMinPaperMicron) + u")");
        if (top < 0 || bottom < 0 || height - top - bottom < kMinPaperMicron)
            fail(u"marginesy górny " + mm(top) + u" i dolny " + mm(bottom) +
                 u" nie zostawiają miejsca na papierze wysokości " + mm(height) +
                 u" (co najmniej " + mm(kMinPaperMicron) + u")");
    }

    void bands(const TppCustomReport &r) const
    {
        for (TppBand *band : r.Bands()) {
            const rtl::String owner =
                u"pasmo " + band->ClassName() +
                (band->Name().isEmpty() ? rtl::String() : u" \"" + band->Name() + u"\"");
            length(owner, u"mmHeight", band->mmHeight(), 0, kMaxPaperMicron);
            length(owner, u"mmBottomOffset", band->mmBottomOffset(), 0, kMaxPaperMicron);
        }
    }

    void component(TppComponent *c) const
    {
        const rtl::String owner = u"składnik \"" + c->UserName() + u"\"";
        length(owner, u"mmLeft", c->mmLeft(), -kMaxPaperMicron, kMaxPaperMicron);
        length(owner, u"mmTop", c->mmTop(), -kMaxPaperMicron, kMaxPaperMicron);
        length(owner, u"mmWidth", c->mmWidth(), 0, kMaxPaperMicron);
        length(owner, u"mmHeight", c->mmHeight(), 0, kMaxPaperMicron);
        if (c->HasFont() && c->Font()) {
            const double size = c->Font()->Size();
            if (!(size > 0 && size <= kMaxFontPoints))
                fail(owner + u": Font.Size = " + rtl::FloatToStr(size) + u" poza zakresem (do " +
                     rtl::FloatToStr(kMaxFontPoints) + u" pt)");
        }
    }
};

} // namespace

void CheckPageLimits(const TppReport &report)
{
    const Checker check{report};
    check.paper();
    check.bands(report);
    for (TppSubReport *s : report.SubReports())
        if (TppChildReport *child = s->FindChildReport())
            check.bands(*child);
    report.ForEachComponent([&](TppComponent *c) { check.component(c); });
}

} // namespace engine

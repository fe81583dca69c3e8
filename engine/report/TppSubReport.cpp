// Subreports and their child reports.
#include "engine/report/TppSubReport.h"

#include "engine/report/PropertyHelpers.h"

namespace engine
{

// Ties a subreport to its child report through component ownership: the child is found among the
// owned components, and it reaches its subreport through its owner. No separate pointer is kept
// that could go stale.
RTL_DEFINE_CLASS(TppChildReport, TppCustomReport, u"ppChildReport", nullptr)
RTL_DEFINE_CLASS(TppSubReport, TppComponent, u"ppSubRpt", [](kxrb::ClassBuilder &b) {
    publish<&TppSubReport::PrintBehavior, &TppSubReport::SetPrintBehavior>(b, u"PrintBehavior");
    publish<&TppSubReport::ResetPageNo, &TppSubReport::SetResetPageNo>(b, u"ResetPageNo");
})

TppChildReport::TppChildReport(rtl::TComponent *owner) : TppCustomReport(owner) {}

TppSubReport *TppChildReport::SubReport() const
{
    return dynamic_cast<TppSubReport *>(Owner());
}

// Climbs one level per call, so a child nested in another child ends at the outermost report.
// Without a subreport or a report above, it answers itself.
TppCustomReport *TppChildReport::MainReport()
{
    TppSubReport *s = SubReport();
    TppCustomReport *r = s ? s->Report() : nullptr;
    return r ? r->MainReport() : this;
}

TppSubReport::TppSubReport(rtl::TComponent *owner) : TppComponent(owner) {}

TppChildReport *TppSubReport::FindChildReport() const
{
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *c = dynamic_cast<TppChildReport *>(Components(i)))
            return c;
    return nullptr;
}

TppChildReport *TppSubReport::ChildReport()
{
    if (TppChildReport *c = FindChildReport())
        return c;
    // Passing this as owner lets the next FindChildReport find it.
    return new TppChildReport(this);
}

} // namespace engine

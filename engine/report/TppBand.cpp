// Bands and their components.
#include "engine/report/TppBand.h"

#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppCustomReport.h"
#include "engine/report/TppGroup.h"

namespace engine
{

// Publishes the properties the band kinds share and works out what a band derives from its place
// in the tree. Report() goes by the owner, either the report itself or a group that leads to it,
// and both Height() and SetHeight() need it to choose their units. ObjectCount() and Objects()
// apply the same filter to the owned components, so the count bounds the valid indices.
RTL_DEFINE_CLASS(TppBand, rtl::TComponent, u"ppBands", [](kxrb::ClassBuilder &b) {
    publish<&TppBand::UserName, &TppBand::SetUserName>(b, u"UserName");
    publish<&TppBand::mmHeight, &TppBand::SetmmHeight>(b, u"mmHeight");
    publish<&TppBand::mmBottomOffset, &TppBand::SetmmBottomOffset>(b, u"mmBottomOffset");
    publish<&TppBand::Visible, &TppBand::SetVisible>(b, u"Visible");
    publish<&TppBand::KeepTogether, &TppBand::SetKeepTogether>(b, u"KeepTogether");
    publish<&TppBand::PrintOnFirstPage, &TppBand::SetPrintOnFirstPage>(b, u"PrintOnFirstPage");
    publish<&TppBand::PrintOnLastPage, &TppBand::SetPrintOnLastPage>(b, u"PrintOnLastPage");
    publish<&TppBand::NewPage, &TppBand::SetNewPage>(b, u"NewPage");
})
RTL_DEFINE_CLASS(TppTitleBand, TppBand, u"ppBands", nullptr)
RTL_DEFINE_CLASS(TppHeaderBand, TppBand, u"ppBands", nullptr)
RTL_DEFINE_CLASS(TppDetailBand, TppBand, u"ppBands", nullptr)
RTL_DEFINE_CLASS(TppFooterBand, TppBand, u"ppBands", nullptr)
RTL_DEFINE_CLASS(TppSummaryBand, TppBand, u"ppBands", nullptr)
RTL_DEFINE_CLASS(TppGroupBand, TppBand, u"ppBands", nullptr)
RTL_DEFINE_CLASS(TppGroupHeaderBand, TppGroupBand, u"ppBands", nullptr)
RTL_DEFINE_CLASS(TppGroupFooterBand, TppGroupBand, u"ppBands", nullptr)

TppBand::TppBand(rtl::TComponent *owner) : rtl::TComponent(owner) {}

TppCustomReport *TppBand::Report() const
{
    if (auto *r = dynamic_cast<TppCustomReport *>(Owner()))
        return r;
    if (auto *g = dynamic_cast<TppGroup *>(Owner()))
        return g->Report();
    return nullptr;
}

double TppBand::Height() const
{
    TppCustomReport *r = Report();
    // Without a report the value is in millimeters, so the default 6350 microns reads as 6.35.
    return micronToUnits(m_height, r ? r->Units() : utMillimeters);
}

void TppBand::SetHeight(double v)
{
    TppCustomReport *r = Report();
    // Passing through SetmmHeight turns a negative height into 0.
    SetmmHeight(unitsToMicron(v, r ? r->Units() : utMillimeters));
}

int32_t TppBand::ObjectCount() const
{
    int32_t n = 0;
    for (int i = 0; i < ComponentCount(); ++i)
        if (dynamic_cast<TppComponent *>(Components(i)))
            ++n;
    return n;
}

TppComponent *TppBand::Objects(int32_t index) const
{
    int32_t n = 0;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *c = dynamic_cast<TppComponent *>(Components(i))) {
            // The index counts printable components alone: with a printable, a non-printable and a
            // printable child, Objects(1) returns the third.
            if (n == index)
                return c;
            ++n;
        }
    // Reached for a negative index too, as n starts at 0 and grows; the call must not return, for
    // no value follows it.
    rtl::raiseListIndexError(index);
}

TppGroup *TppGroupBand::Group() const
{
    return dynamic_cast<TppGroup *>(Owner());
}

} // namespace engine

// Groups and their break values.
#include "engine/report/TppGroup.h"

#include "engine/data/TppDataPipeline.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppCustomReport.h"

namespace engine
{

// Describes one group of a report: the field it breaks on, where that field is read, and its
// header and footer band. The bands are owned by the group and created on first request, while the
// pipeline is only referred to and is forgotten when it is destroyed.
RTL_DEFINE_CLASS(TppGroup, rtl::TComponent, u"ppClass", [](kxrb::ClassBuilder &b) {
    publish<&TppGroup::UserName, &TppGroup::SetUserName>(b, u"UserName");
    publish<&TppGroup::BreakName, &TppGroup::SetBreakName>(b, u"BreakName");
    publish<&TppGroup::DataPipeline, &TppGroup::SetDataPipeline>(b, u"DataPipeline");
    publish<&TppGroup::NewPage, &TppGroup::SetNewPage>(b, u"NewPage");
    publish<&TppGroup::KeepTogether, &TppGroup::SetKeepTogether>(b, u"KeepTogether");
    publish<&TppGroup::ReprintOnSubsequentPage, &TppGroup::SetReprintOnSubsequentPage>(
        b, u"ReprintOnSubsequentPage");
    publish<&TppGroup::ResetPageNo, &TppGroup::SetResetPageNo>(b, u"ResetPageNo");
})

TppGroup::TppGroup(rtl::TComponent *owner) : rtl::TComponent(owner) {}

TppCustomReport *TppGroup::Report() const
{
    // Null when the owner is not a report, so callers have to check the result, as BreakValue()
    // does.
    return dynamic_cast<TppCustomReport *>(Owner());
}

void TppGroup::SetDataPipeline(TppDataPipeline *p)
{
    if (m_pipeline == p)
        return;
    if (m_pipeline)
        m_pipeline->RemoveFreeNotification(this);
    m_pipeline = p;
    if (p)
        p->FreeNotification(this);
}

void TppGroup::Notification(rtl::TComponent *component, rtl::TOperation operation)
{
    rtl::TComponent::Notification(component, operation);
    if (operation == rtl::opRemove && component == m_pipeline)
        m_pipeline = nullptr;
}

// Not a plain getter: a missing band is created with the group as owner, which is how
// TppCustomReport::Bands() then finds it.
TppGroupHeaderBand *TppGroup::HeaderBand()
{
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *b = dynamic_cast<TppGroupHeaderBand *>(Components(i)))
            return b;
    return new TppGroupHeaderBand(this);
}

TppGroupFooterBand *TppGroup::FooterBand()
{
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *b = dynamic_cast<TppGroupFooterBand *>(Components(i)))
            return b;
    return new TppGroupFooterBand(this);
}

rtl::Variant TppGroup::BreakValue()
{
    TppDataPipeline *p = m_pipeline;
    // The group's own pipeline takes precedence; the report's is used only when none is set.
    if (!p) {
        TppCustomReport *r = Report();
        p = r ? r->DataPipeline() : nullptr;
    }
    // Without a pipeline, a break name or a current record the answer is an empty variant, and the
    // field is not read.
    if (!p || m_breakName.isEmpty() || !p->Active() || p->RecordNo() == 0)
        return rtl::Variant();
    return p->GetFieldValue(m_breakName);
}

} // namespace engine

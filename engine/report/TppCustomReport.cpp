// Bands, groups and traversal of the report's components.
#include "engine/report/TppCustomReport.h"

#include <algorithm>

#include "engine/data/TppDataPipeline.h"
#include "engine/registry/EngineHooks.h"
#include "engine/report/PropertyHelpers.h"
#include "engine/report/TppSubReport.h"

namespace engine
{

// Answers every question about a report's structure by scanning the components it owns, keeping no
// separate list of bands or groups, so what is added to or removed from the tree shows up at the
// next call. Bands() and Groups() give the order, ForEachComponent() and SubReports() build on it,
// and FindUserObject() and Reset() in turn build on ForEachComponent(). The data pipeline is the
// one outside object referred to here, and the free notification keeps that pointer valid.
RTL_DEFINE_CLASS(TppCustomReport, rtl::TComponent, u"ppClass", [](kxrb::ClassBuilder &b) {
    publish<&TppCustomReport::UserName, &TppCustomReport::SetUserName>(b, u"UserName");
    publish<&TppCustomReport::DataPipeline, &TppCustomReport::SetDataPipeline>(b, u"DataPipeline");
    publish<&TppCustomReport::AutoStop, &TppCustomReport::SetAutoStop>(b, u"AutoStop");
    publish<&TppCustomReport::Units, &TppCustomReport::SetUnits>(b, u"Units");
    publish<&TppCustomReport::PrinterSetup, &TppCustomReport::SetPrinterSetup>(b, u"PrinterSetup");
})

TppCustomReport::TppCustomReport(rtl::TComponent *owner)
    : rtl::TComponent(owner), m_printerSetup(std::make_unique<TppPrinterSetup>())
{
}

TppCustomReport::~TppCustomReport() = default;

// Collects the directly owned bands first and then picks them out kind by kind, because ownership
// order need not be band order: bands owned as footer, detail, title come out as title, detail,
// footer. Group bands belong to their groups and are fetched from there. The groups' components
// are scanned rather than asked through HeaderBand() or FooterBand(), which would create a missing
// band during a mere listing.
std::vector<TppBand *> TppCustomReport::Bands() const
{
    std::vector<TppBand *> plain;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *b = dynamic_cast<TppBand *>(Components(i)))
            plain.push_back(b);
    auto ofKind = [&](TppBandType t, std::vector<TppBand *> &out) {
        for (TppBand *b : plain)
            if (b->BandType() == t)
                out.push_back(b);
    };
    std::vector<TppBand *> out;
    ofKind(btTitle, out);
    ofKind(btHeader, out);
    std::vector<TppGroup *> groups = Groups();
    for (TppGroup *g : groups)
        for (int i = 0; i < g->ComponentCount(); ++i)
            if (auto *b = dynamic_cast<TppGroupHeaderBand *>(g->Components(i)))
                out.push_back(b);
    ofKind(btDetail, out);
    // Walks the groups backwards so that footers close in the reverse order of the headers: groups
    // A and B give headers A, B and footers B, A.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        for (int i = 0; i < (*it)->ComponentCount(); ++i)
            if (auto *b = dynamic_cast<TppGroupFooterBand *>((*it)->Components(i)))
                out.push_back(b);
    ofKind(btSummary, out);
    ofKind(btFooter, out);
    return out;
}

TppBand *TppCustomReport::FindBand(TppBandType type) const
{
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *b = dynamic_cast<TppBand *>(Components(i)))
            if (b->BandType() == type)
                return b;
    return nullptr;
}

TppTitleBand *TppCustomReport::Title() const
{
    // The unchecked cast relies on BandType() answering btTitle only for a TppTitleBand or a class
    // derived from it; the four accessors below rest on the same rule for their kinds.
    return static_cast<TppTitleBand *>(FindBand(btTitle));
}
TppHeaderBand *TppCustomReport::Header() const
{
    return static_cast<TppHeaderBand *>(FindBand(btHeader));
}
TppDetailBand *TppCustomReport::Detail() const
{
    return static_cast<TppDetailBand *>(FindBand(btDetail));
}
TppFooterBand *TppCustomReport::Footer() const
{
    return static_cast<TppFooterBand *>(FindBand(btFooter));
}
TppSummaryBand *TppCustomReport::Summary() const
{
    return static_cast<TppSummaryBand *>(FindBand(btSummary));
}

void TppCustomReport::CreateDefaultBands()
{
    EnsureBand<TppHeaderBand>();
    EnsureBand<TppDetailBand>();
    EnsureBand<TppFooterBand>();
}

std::vector<TppGroup *> TppCustomReport::Groups() const
{
    std::vector<TppGroup *> out;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *g = dynamic_cast<TppGroup *>(Components(i)))
            out.push_back(g);
    return out;
}

// The new group comes after the existing ones in Groups(), which makes it the innermost.
// HeaderBand() and FooterBand() are called only because they create the bands.
TppGroup *TppCustomReport::AddGroup(const rtl::String &breakName)
{
    auto *g = new TppGroup(this);
    g->SetBreakName(breakName);
    g->HeaderBand();
    g->FooterBand();
    return g;
}

// The visitor must not add or remove bands or their components: the band list is a snapshot, while
// each band's components are read by index during the walk, so a removal would make the loop skip
// one.
void TppCustomReport::ForEachComponent(const std::function<void(TppComponent *)> &visit,
                                       bool subReports) const
{
    // Objects(i) counts from the band's first component, so the components are walked
    // directly: a band of thousands of components is visited in one sweep.
    for (TppBand *b : Bands())
        for (int i = 0; i < b->ComponentCount(); ++i)
            if (auto *c = dynamic_cast<TppComponent *>(b->Components(i)))
                visit(c);
    if (!subReports)
        return;
    // SubReports() already includes the nested subreports, so each child is walked without its
    // own. If S1's child holds S2, the list is S1, S2; passing true here would visit the
    // components of S2's child twice.
    for (TppSubReport *s : SubReports())
        if (TppChildReport *child = s->FindChildReport())
            child->ForEachComponent(visit, false);
}

std::vector<TppSubReport *> TppCustomReport::SubReports() const
{
    std::vector<TppSubReport *> out;
    for (TppBand *b : Bands())
        for (int i = 0; i < b->ComponentCount(); ++i)
            if (auto *s = dynamic_cast<TppSubReport *>(b->Components(i))) {
                out.push_back(s);
                if (TppChildReport *child = s->FindChildReport()) {
                    // The recursion puts inner subreports directly after the one that contains
                    // them: S1 holding S2, followed by S3, gives S1, S2, S3.
                    std::vector<TppSubReport *> inner = child->SubReports();
                    out.insert(out.end(), inner.begin(), inner.end());
                }
            }
    return out;
}

TppComponent *TppCustomReport::FindUserObject(std::u16string_view userName) const
{
    // The walk cannot be stopped from the visitor, so it runs to the end and the test on found
    // keeps the first match. With duplicate names, a component of this report therefore wins over
    // one in a subreport.
    TppComponent *found = nullptr;
    ForEachComponent([&](TppComponent *c) {
        if (!found && sameName(c->UserName().view(), userName))
            found = c;
    });
    return found;
}

void TppCustomReport::SetDataPipeline(TppDataPipeline *p)
{
    if (m_pipeline == p)
        return;
    // The old pipeline must drop this report before the pointer is replaced, as afterwards nothing
    // here would lead back to it.
    if (m_pipeline)
        m_pipeline->RemoveFreeNotification(this);
    m_pipeline = p;
    if (p)
        p->FreeNotification(this);
}

void TppCustomReport::SetPrinterSetup(TppPrinterSetup *setup)
{
    if (setup)
        m_printerSetup->Assign(setup);
}

void TppCustomReport::Reset()
{
    ForEachComponent([](TppComponent *c) { c->Init(); });
}

void TppCustomReport::Notification(rtl::TComponent *component, rtl::TOperation operation)
{
    rtl::TComponent::Notification(component, operation);
    // Clears the pointer when the pipeline is destroyed first; otherwise DataPipeline() would hand
    // out a dangling one.
    if (operation == rtl::opRemove && component == m_pipeline)
        m_pipeline = nullptr;
}

} // namespace engine

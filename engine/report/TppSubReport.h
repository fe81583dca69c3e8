// TppSubReport, a component that prints a child report of its own, and TppChildReport.
//
// A subreport in the detail band runs its child report once per record of the master: the
// child report's pipeline (typically a detail pipeline linked to the master's) is traversed
// from its first record, its title, detail per record and summary print in the flow right
// after the band that holds the subreport, and a page break repeats the main report's page
// header and footer. A subreport in any other band runs once where that band prints.
#pragma once

#include "engine/report/TppCustomReport.h"

namespace engine
{

class TppChildReport : public TppCustomReport
{
    RTL_CLASS(TppChildReport)
  public:
    explicit TppChildReport(rtl::TComponent *owner);
    TppSubReport *SubReport() const;
    TppCustomReport *MainReport() override;
};

class TppSubReport : public TppComponent
{
    RTL_CLASS(TppSubReport)
  public:
    explicit TppSubReport(rtl::TComponent *owner);

    // The child report (found among the owned components; created when missing).
    TppChildReport *ChildReport();
    TppChildReport *FindChildReport() const;

    bool HasFont() const override { return false; }
    bool CanChangeHeight() const override { return true; }
    // The subreport itself draws nothing; generation prints its child report.
    Micron Layout(LayoutContext &) override { return 0; }
};

} // namespace engine

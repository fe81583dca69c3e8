// TppSubReport, a component that prints a child report of its own, and TppChildReport.
//
// A subreport in the detail band runs its child report once per record of the master: the
// child report's pipeline (typically a detail pipeline linked to the master's) is traversed
// from its first record, its title, detail per record and summary print in the flow right
// after the band that holds the subreport, and a page break repeats the main report's page
// header and footer. A subreport in any other band runs once where that band prints.
//
// PrintBehavior chooses how the child report prints: pbChild in the flow as above (its own
// page header and footer are not used), pbSection as a section of pages of its own: it starts
// on a new page, and its pages carry its own page header and footer instead of the main
// report's; what the main report prints after it starts on a new page again. A section with
// ResetPageNo numbers its pages from 1, and its page count is its own number of pages; the
// pages around it keep the numbers they have without it.
#pragma once

#include "engine/report/TppCustomReport.h"

namespace engine
{

enum TppPrintBehavior : int32_t { pbChild = 0, pbSection = 1 };
ENGINE_ORDINAL_RANGE(TppPrintBehavior, pbSection);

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

    TppPrintBehavior PrintBehavior() const { return m_printBehavior; }
    void SetPrintBehavior(TppPrintBehavior v) { m_printBehavior = v; }
    bool ResetPageNo() const { return m_resetPageNo; }
    void SetResetPageNo(bool v) { m_resetPageNo = v; }
    // A section that numbers its own pages (pbSection with ResetPageNo).
    bool NumbersOwnPages() const { return m_printBehavior == pbSection && m_resetPageNo; }

    // While generation prints this section: its number of pages (0 while unknown, in the
    // pass that counts pages). Not streamed.
    int32_t SectionPageCount() const { return m_sectionPageCount; }
    void SetSectionPageCount(int32_t n) { m_sectionPageCount = n; }

    bool HasFont() const override { return false; }
    bool CanChangeHeight() const override { return true; }
    // The subreport itself draws nothing; generation prints its child report.
    Micron Layout(LayoutContext &) override { return 0; }

  private:
    TppPrintBehavior m_printBehavior = pbChild;
    bool m_resetPageNo = false;
    int32_t m_sectionPageCount = 0;
};

} // namespace engine

// TppCustomReport: what the main report and the child reports of subreports share — bands,
// groups, the data pipeline, units, printer setup — and the state of the generation running.
//
// Bands and groups are found among the owned components (see TppComponent.h for the
// ownership tree). Bands() lists them in band order: title, page header, group headers
// (outermost first), detail, group footers (innermost first), summary, page footer.
#pragma once

#include <functional>
#include <vector>

#include "engine/report/TppBand.h"
#include "engine/report/TppGroup.h"
#include "engine/report/TppPrinterSetup.h"

namespace engine
{

class TppChildReport;
class TppSubReport;

// What a running generation tells the components (page numbers, the time it started).
struct TppPrintState {
    bool printing = false;
    bool countingPages = false; // the first of two passes
    int32_t absolutePageNo = 0;
    int32_t pageNo = 0;            // restarts at a group with ResetPageNo
    int32_t absolutePageCount = 0; // 0 while unknown
    double printDateTime = 0;
};

class TppCustomReport : public rtl::TComponent
{
    RTL_CLASS(TppCustomReport)
  public:
    explicit TppCustomReport(rtl::TComponent *owner);
    ~TppCustomReport() override;

    // ---- structure ----
    std::vector<TppBand *> Bands() const; // band order
    int32_t BandCount() const { return int32_t(Bands().size()); }
    TppBand *FindBand(TppBandType type) const; // first of that kind, null when none
    TppTitleBand *Title() const;
    TppHeaderBand *Header() const;
    TppDetailBand *Detail() const;
    TppFooterBand *Footer() const;
    TppSummaryBand *Summary() const;
    // The band of class T, created when the report has none yet.
    template <class T> T *EnsureBand();
    // Page header, detail and page footer, as a new report in the designer has them.
    void CreateDefaultBands();

    std::vector<TppGroup *> Groups() const;
    int32_t GroupCount() const { return int32_t(Groups().size()); }
    TppGroup *AddGroup(const rtl::String &breakName);

    // Every component of the report's bands in band order, objects in band order; with
    // subReports, then each subreport's child report in subreport order the same way.
    void ForEachComponent(const std::function<void(TppComponent *)> &visit,
                          bool subReports = true) const;
    // The subreports in the engine's order: band order, objects in band order, each
    // followed by the subreports of its own child report.
    std::vector<TppSubReport *> SubReports() const;
    // A component by user name (compared without regard to case), subreports included.
    TppComponent *FindUserObject(std::u16string_view userName) const;

    // ---- data ----
    TppDataPipeline *DataPipeline() const { return m_pipeline; }
    void SetDataPipeline(TppDataPipeline *p);
    // Records printed when there is no pipeline (1: the detail band prints once).
    bool AutoStop() const { return m_autoStop; }
    void SetAutoStop(bool v) { m_autoStop = v; }

    // ---- settings ----
    TppUnitType Units() const { return m_units; }
    void SetUnits(TppUnitType u) { m_units = u; }
    TppPrinterSetup *PrinterSetup() const { return m_printerSetup.get(); }
    void SetPrinterSetup(TppPrinterSetup *setup); // copies
    const rtl::String &UserName() const { return m_userName; }
    void SetUserName(const rtl::String &v) { m_userName = v; }

    // The main report this one belongs to (itself for the main report).
    virtual TppCustomReport *MainReport() { return this; }
    // The running generation's state (the main report's).
    TppPrintState &PrintState() { return MainReport()->m_state; }
    bool Printing() { return PrintState().printing; }
    int32_t AbsolutePageNo() { return PrintState().absolutePageNo; }
    int32_t PageNo() { return PrintState().pageNo; }
    int32_t AbsolutePageCount() { return PrintState().absolutePageCount; }

    // Clears the state of the last generation (values, calcs).
    virtual void Reset();

    bool HasParent() const override { return Owner() != nullptr; }
    rtl::TComponent *GetParentComponent() const override { return Owner(); }

  protected:
    void Notification(rtl::TComponent *component, rtl::TOperation operation) override;

  private:
    TppDataPipeline *m_pipeline = nullptr;
    bool m_autoStop = true;
    TppUnitType m_units = utMillimeters;
    std::unique_ptr<TppPrinterSetup> m_printerSetup;
    rtl::String m_userName;
    TppPrintState m_state;
};

template <class T> T *TppCustomReport::EnsureBand()
{
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto *b = dynamic_cast<T *>(Components(i)))
            return b;
    return new T(this);
}

} // namespace engine

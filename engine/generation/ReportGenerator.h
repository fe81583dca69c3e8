// ReportGenerator: lays a report's bands out into pages and hands them to a device.
//
// One generation: the report's components are initialised, the report's pipeline is walked
// from its first record, bands are placed top to bottom between the page header and the
// page footer, and each finished page goes to the device at once — only the page being
// built is in memory, whatever the number of records. When the report prints the page count
// the generation runs twice; the first pass lays out without drawing and only counts pages
// (for a report whose bands all have fixed heights, by walking the records without reading
// them: countsWithoutValues).
//
// Layout rules (GenerationPass.h has the details): the page header opens every page, the
// title follows it on the first page (alone on it with NewPage), the page footer closes every
// page at the bottom margin. A stretching component grows its band, and the components below
// it that overlap it horizontally move down with it (one with ShiftRelativeTo follows that one
// instead); StretchWithParent lines and shapes grow with the band, ShiftWithParent components
// keep their distance to its bottom. A band that does not fit below the current position moves
// to the next page whole when it is KeepTogether and fits a page; otherwise it breaks there and
// continues on the next pages (between the lines of a stretched text; other components are not
// cut). Groups break on their break value (outer breaks close inner groups), may start a new
// page, print their header again at the top of each further page they run on
// (ReprintOnSubsequentPage), and with KeepTogether move to the next page whole when they fit
// one page (else their header stays with the band after it); before a record's detail band
// prints, the report's calcs accumulate it and its variables compute. A child subreport prints
// its child report in the flow from its own top and left, once per printing of the band that
// holds it; side by side ones print side by side, and the band's components below them follow
// the lowest, as do its StretchWithParent and ShiftWithParent components (a frame around a
// child report that runs over pages gets a part on each of them). A section subreport prints
// it on pages of its own with its own page header and footer, numbered on their own with
// ResetPageNo. Outline entries: the report's user name (or document name) on the first page
// and every group's break value on the page its first band lands on, when the report's outline
// settings create nodes.
//
// Pipelines are opened before the generation (openPipelines), with the rule for a pipeline
// that does not open at first: process messages, open again, and if still closed tell the
// embedding (engineHooks().pipelineNotOpened) and go on without its records.
#pragma once

#include <functional>
#include <vector>

#include "engine/pages/Page.h"
#include "engine/report/TppReport.h"
#include "rtl/exceptions.h"

namespace engine
{

class TppDevice;
class TppDataPipeline;

// The error of a print: a pipeline that fails to open, a failed generation step.
RTL_DECLARE_EXCEPTION(EPrintError, rtl::Exception);

// The engine's text for a pipeline that cannot be opened.
extern const char16_t *const kPipelineNotOpenedText;

// EPrintError naming what and which value when a length or size of the report is outside
// what a page can hold (kMaxPaperMicron), or its margins leave no room on the paper. Every
// generation checks this first.
void CheckPageLimits(const TppReport &report);

// Opens a pipeline for a generation (see the top of this file); errors as EPrintError.
void openPipelineForGeneration(TppDataPipeline *pipeline);

class ReportGenerator
{
  public:
    explicit ReportGenerator(TppReport &report);
    ~ReportGenerator();
    ReportGenerator(const ReportGenerator &) = delete;
    ReportGenerator &operator=(const ReportGenerator &) = delete;

    // Every pipeline the report reads (its own, its groups', its components', its child
    // reports' and their masters'), each once, masters first.
    std::vector<TppDataPipeline *> pipelines() const;
    // BeforeOpenDataPipelines, open each pipeline that is not active, AfterOpenDataPipelines.
    void openPipelines();
    // Closes the pipelines openPipelines opened.
    void closePipelines();

    // Generates onto device (null: count only): StartJob, pages, EndJob. cancelled is asked
    // between pages; a true answer cancels the device's job and ends the generation.
    // Errors cancel the device's job and propagate.
    void generate(TppDevice *device, const std::function<bool()> &cancelled = {});

    int32_t pageCount() const { return m_pageCount; }

    // True when the report's page breaks follow from its record count alone: no groups, no
    // subreports, no variables, no component that can change its band's height and no event
    // of the report's pages, bands or components. The counting pass of such a report then
    // walks the records without reading them or accumulating the calcs (the printing pass
    // does both). Reports of another shape are counted by laying them out.
    static bool countsWithoutValues(const TppReport &report);
    // Whether the counting pass may use that shortcut (true at creation); off, every report
    // is counted by laying it out, which gives the same page count.
    void setCountByRecords(bool on) { m_countByRecords = on; }
    bool wasCancelled() const { return m_cancelled; }
    const FontTable &fonts() const { return m_fonts; }

  private:
    struct Pass;

    TppReport &m_report;
    FontTable m_fonts;
    std::vector<TppDataPipeline *> m_opened;
    int32_t m_pageCount = 0;
    // The page count of each run of a section that numbers its own pages, in the order they
    // ran in the counting pass, for the printing pass.
    std::vector<int32_t> m_sectionPageCounts;
    bool m_cancelled = false;
    bool m_countByRecords = true;
};

} // namespace engine

// Generation: opening the pipelines, the passes of a print, the page count.
#include "engine/generation/ReportGenerator.h"

#include <unordered_set>

#include "engine/data/TppDataPipeline.h"
#include "engine/devices/TppDevice.h"
#include "engine/generation/GenerationPass.h"
#include "engine/registry/EngineHooks.h"
#include "engine/report/TppSubReport.h"
#include "engine/report/TppSystemVariable.h"
#include "engine/report/TppVariable.h"
#include "rtl/datetime.h"

namespace engine
{

// Both failure messages below use this text: the first attempt puts the pipeline's name before it
// and the error's own message after it, the retry only adds the name.
const char16_t *const kPipelineNotOpenedText = u"Nie można otworzyć potoku danych";

// Makes up to two attempts. A failure that throws becomes an EPrintError, but a pipeline that
// merely stays inactive after the second attempt is reported through a hook and the function
// returns normally, so the caller has to check Active() itself.
void openPipelineForGeneration(TppDataPipeline *pipeline)
{
    if (!pipeline || pipeline->Active())
        return;
    try {
        pipeline->Open();
    } catch (const EDataError &e) {
        throw EPrintError(
            (pipeline->UserName() + u": " + kPipelineNotOpenedText + u".\r\n\r\n" + e.Message())
                .view());
    } catch (const rtl::EDatabaseError &e) {
        throw EPrintError(
            (pipeline->UserName() + u": " + kPipelineNotOpenedText + u".\r\n\r\n" + e.Message())
                .view());
    }
    if (pipeline->Active())
        return;
    // A source that is not ready yet (a form still building its query) often is after the
    // pending messages ran; if not, the embedding explains and the report prints without it.
    try {
        engineHooks().processMessages();
        pipeline->Open();
        if (!pipeline->Active())
            engineHooks().pipelineNotOpened(pipeline->UserName());
    } catch (const rtl::Exception &) {
        // Reached also when the pending messages or the hook throw, not only when the second Open
        // does.
        throw EPrintError(
            (rtl::String(kPipelineNotOpenedText) + u": " + pipeline->UserName()).view());
    }
}

// ---------------------------------------------------------------------------------------------

bool ReportGenerator::countsWithoutValues(const TppReport &report)
{
    // Page breaks depend on a record's values only through heights that can change, groups
    // that break on values, subreports, and code run while laying out (events, variables'
    // calculations): without any of them every band has its fixed height, and the page a
    // record lands on follows from how many records came before it.
    if (report.OnStartPage || report.OnEndPage || !report.Groups().empty())
        return false;
    for (TppBand *band : report.Bands()) {
        if (band->BeforePrint || band->AfterPrint)
            return false;
        const int n = band->ComponentCount();
        for (int i = 0; i < n; ++i) {
            auto *c = dynamic_cast<TppComponent *>(band->Components(i));
            if (!c)
                continue;
            // A subreport rules the shortcut out at once, which is why the bands of child reports
            // need no look of their own.
            if (c->OnPrint || c->CanChangeHeight() || dynamic_cast<TppSubReport *>(c) ||
                dynamic_cast<TppVariable *>(c))
                return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

ReportGenerator::ReportGenerator(TppReport &report) : m_report(report) {}

ReportGenerator::~ReportGenerator() = default;

// Collects each pipeline once, in an order fit for opening. With a detail D whose master is M,
// add(D) marks D, goes on to M, puts M out and then D; a later add(M) finds it in seen and does
// nothing.
std::vector<TppDataPipeline *> ReportGenerator::pipelines() const
{
    std::vector<TppDataPipeline *> out;
    std::unordered_set<TppDataPipeline *> seen;
    std::function<void(TppDataPipeline *)> add = [&](TppDataPipeline *p) {
        if (!p || seen.count(p))
            return;
        // Marked before the recursion, so pipelines that name each other as master cannot recurse
        // for ever.
        seen.insert(p);
        add(p->MasterDataPipeline()); // masters open first
        out.push_back(p);
    };
    std::function<void(TppCustomReport &)> addReport = [&](TppCustomReport &r) {
        add(r.DataPipeline());
        for (TppGroup *g : r.Groups())
            add(g->DataPipeline());
    };
    addReport(m_report);
    for (TppSubReport *s : m_report.SubReports())
        if (TppChildReport *c = s->FindChildReport())
            addReport(*c);
    m_report.ForEachComponent([&](TppComponent *c) { add(c->DataPipeline()); });
    return out;
}

// Only pipelines found inactive and opened here go into m_opened, so closePipelines leaves alone
// those that were active beforehand. The list is built after the first event, so it reflects what
// the handler changed.
void ReportGenerator::openPipelines()
{
    if (m_report.BeforeOpenDataPipelines)
        m_report.BeforeOpenDataPipelines(&m_report);
    for (TppDataPipeline *p : pipelines()) {
        if (p->Active())
            continue;
        openPipelineForGeneration(p);
        if (p->Active())
            m_opened.push_back(p);
    }
    if (m_report.AfterOpenDataPipelines)
        m_report.AfterOpenDataPipelines(&m_report);
}

// Closes in reverse, so details go before the masters they were opened after. Clearing the list
// makes a second call harmless.
void ReportGenerator::closePipelines()
{
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
        (*it)->Close();
    m_opened.clear();
}

// Runs one or two passes. A visible variable that needs the page count, or a null device, calls
// for a measuring pass first; if that ends on page 7, absolutePageCount is 7 when the printing
// pass starts. Without a device the count is the only result.
void ReportGenerator::generate(TppDevice *device, const std::function<bool()> &cancelled)
{
    // Comes before the state is reset, so a report refused here keeps its previous print state.
    CheckPageLimits(m_report);
    TppPrintState &state = m_report.PrintState();
    state = TppPrintState();
    state.printing = true;
    state.printDateTime = double(rtl::Now());
    m_cancelled = false;
    m_pageCount = 0;
    // The measuring pass appends one count per section with its own numbering and the printing
    // pass reads them by position, so leftovers from an earlier print would shift them all.
    m_sectionPageCounts.clear();

    bool needsCount = false;
    m_report.ForEachComponent([&](TppComponent *c) {
        if (auto *v = dynamic_cast<TppSystemVariable *>(c))
            needsCount = needsCount || (v->Visible() && v->NeedsPageCount());
    });

    bool started = false;
    try {
        if (needsCount || !device) {
            state.countingPages = true;
            Pass counting(*this, nullptr, true, cancelled);
            // Only when the printing pass follows: it computes the calcs this one skips.
            counting.recordCountOnly = device && m_countByRecords && countsWithoutValues(m_report);
            counting.run();
            state.absolutePageCount = state.absolutePageNo;
            state.countingPages = false;
            m_cancelled = counting.stopped;
        }
        if (device && !m_cancelled) {
            JobInfo job;
            job.documentName = m_report.DocumentName();
            job.fonts = &m_fonts;
            // Zero when no measuring pass ran: the device then starts without knowing the count.
            job.pageCount = state.absolutePageCount;
            job.copies = m_report.PrinterSetup()->Copies();
            device->StartJob(job);
            started = true;
            Pass pass(*this, device, false, cancelled);
            pass.run();
            m_cancelled = pass.stopped;
            // Without a measuring pass the total is known only now, from the last page's number.
            if (!state.absolutePageCount)
                state.absolutePageCount = state.absolutePageNo;
            if (m_cancelled)
                device->CancelJob();
            else
                device->EndJob();
        }
    } catch (...) {
        // A failed print still reports the pages it reached, and a job already started is
        // cancelled before the exception goes on to the caller.
        state.printing = false;
        m_pageCount = state.absolutePageNo;
        if (started && device->Busy())
            device->CancelJob();
        throw;
    }
    m_pageCount = state.absolutePageCount ? state.absolutePageCount : state.absolutePageNo;
    state.printing = false;
}

} // namespace engine

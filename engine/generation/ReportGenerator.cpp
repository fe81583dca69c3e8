// Generation: bands into pages, one page in memory at a time.
#include "engine/generation/ReportGenerator.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "engine/data/TppDataPipeline.h"
#include "engine/devices/TppDevice.h"
#include "engine/registry/EngineHooks.h"
#include "engine/report/TppDBCalc.h"
#include "engine/report/TppSubReport.h"
#include "engine/report/TppSystemVariable.h"
#include "engine/report/TppVariable.h"
#include "rtl/datetime.h"

namespace engine
{

const char16_t *const kPipelineNotOpenedText = u"Nie można otworzyć potoku danych";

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
        throw EPrintError(
            (rtl::String(kPipelineNotOpenedText) + u": " + pipeline->UserName()).view());
    }
}

// ---------------------------------------------------------------------------------------------

namespace
{

// Moves a command by (dx, dy).
void translate(DrawCommand &cmd, Micron dx, Micron dy)
{
    std::visit(
        [&](auto &c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, LineCmd>) {
                c.x1 += dx, c.x2 += dx, c.y1 += dy, c.y2 += dy;
            } else {
                c.x += dx, c.y += dy;
            }
        },
        cmd);
}

// The calcs and variables of one report's own bands (not its subreports'), found once.
struct ReportValues {
    std::vector<TppDBCalc *> calcs;
    std::vector<TppVariable *> variables;
};

} // namespace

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
            if (c->OnPrint || c->CanChangeHeight() || dynamic_cast<TppSubReport *>(c) ||
                dynamic_cast<TppVariable *>(c))
                return false;
        }
    }
    return true;
}

struct ReportGenerator::Pass {
    Pass(ReportGenerator &gen, TppDevice *device, bool measure,
         const std::function<bool()> &cancelled)
        : gen(gen), report(gen.m_report), device(device), measure(measure), cancelled(cancelled),
          state(report.PrintState())
    {
        const TppPrinterSetup *ps = report.PrinterSetup();
        paperWidth = ps->printedWidth();
        paperHeight = ps->printedHeight();
        orientation =
            ps->Orientation() == poLandscape ? Orientation::Landscape : Orientation::Portrait;
        marginLeft = ps->mmMarginLeft();
        marginTop = ps->mmMarginTop();
        marginBottom = ps->mmMarginBottom();
        header = report.Header();
        footer = report.Footer();
        bodyBottom =
            paperHeight - marginBottom - (footer && footer->Visible() ? footer->mmHeight() : 0);
        outline = report.OutlineSettings()->CreateNode();
        exportRecords = device && device->WantsRecords() && !measure;
    }

    ReportGenerator &gen;
    TppReport &report;
    TppDevice *device;
    bool measure;
    const std::function<bool()> &cancelled;
    TppPrintState &state;

    Micron paperWidth = 0, paperHeight = 0, marginLeft = 0, marginTop = 0, marginBottom = 0;
    Orientation orientation = Orientation::Portrait;
    Micron bodyBottom = 0;
    Micron y = 0;
    TppHeaderBand *header = nullptr;
    TppFooterBand *footer = nullptr;
    bool outline = false;
    bool exportRecords = false;
    // Counting pass of a report whose page breaks follow from the record count alone
    // (countsWithoutValues): records are walked but not read.
    bool recordCountOnly = false;

    std::unique_ptr<Page> page;
    bool pageHasBands = false;
    bool stopped = false;
    std::vector<DrawCommand> buffer;
    std::vector<ReportValues> valuesCache;
    std::vector<TppCustomReport *> valuesOwners;

    void run();
    void startPage();
    void finishPage(bool last);
    void newPage();
    Micron layoutBand(TppBand *band, std::vector<TppSubReport *> &subs);
    void place(Micron atY);
    void printBand(TppBand *band);
    void printFixedBand(TppBand *band, Micron atY);
    void placeFixedBand(TppBand *band);
    void runReport(TppCustomReport &r, bool main);
    ReportValues &valuesOf(TppCustomReport &r);
    void exportRecord(TppCustomReport &r);
};

void ReportGenerator::Pass::run()
{
    state.absolutePageNo = 0;
    state.pageNo = 0;
    startPage();
    if (outline && page) {
        rtl::String title = report.UserName().isEmpty() ? report.DocumentName() : report.UserName();
        page->outline.push_back(title);
    }
    runReport(report, true);
    if (page)
        finishPage(true);
}

void ReportGenerator::Pass::startPage()
{
    page = std::make_unique<Page>();
    ++state.absolutePageNo;
    ++state.pageNo;
    page->pageNo = state.absolutePageNo;
    page->paperWidth = paperWidth;
    page->paperHeight = paperHeight;
    page->orientation = orientation;
    if (!measure)
        page->commands.reserve(512);
    pageHasBands = false;
    if (report.OnStartPage)
        report.OnStartPage(&report);
    y = marginTop;
    if (header && header->Visible() && (state.absolutePageNo > 1 || header->PrintOnFirstPage())) {
        std::vector<TppSubReport *> subs;
        if (header->BeforePrint)
            header->BeforePrint(header);
        Micron h = layoutBand(header, subs);
        place(y);
        y += h;
        if (header->AfterPrint)
            header->AfterPrint(header);
    }
}

void ReportGenerator::Pass::finishPage(bool last)
{
    if (footer && footer->Visible() && (!last || footer->PrintOnLastPage()) &&
        (state.absolutePageNo > 1 || footer->PrintOnFirstPage()))
        printFixedBand(footer, bodyBottom);
    if (report.OnEndPage)
        report.OnEndPage(&report);
    if (device && !measure)
        device->ReceivePage(*page);
    page.reset();
    if (cancelled && cancelled())
        stopped = true;
}

void ReportGenerator::Pass::newPage()
{
    finishPage(false);
    startPage();
}

Micron ReportGenerator::Pass::layoutBand(TppBand *band, std::vector<TppSubReport *> &subs)
{
    buffer.clear();
    LayoutContext ctx;
    ctx.fonts = &gen.m_fonts;
    ctx.out = measure ? nullptr : &buffer;
    Micron height = band->mmHeight();
    const int n = band->ComponentCount();
    for (int i = 0; i < n; ++i) {
        auto *c = dynamic_cast<TppComponent *>(band->Components(i));
        if (!c || !c->Visible())
            continue;
        if (auto *sub = dynamic_cast<TppSubReport *>(c)) {
            subs.push_back(sub);
            continue;
        }
        if (c->OnPrint)
            c->OnPrint(c);
        const bool grows = c->CanChangeHeight();
        // Counting pages needs only the heights that can change.
        if (measure && !grows)
            continue;
        const Micron h = c->Layout(ctx);
        if (grows)
            height = std::max(height, c->mmTop() + h + band->mmBottomOffset());
    }
    return height;
}

void ReportGenerator::Pass::place(Micron atY)
{
    if (measure || !page)
        return;
    for (DrawCommand &cmd : buffer) {
        translate(cmd, marginLeft, atY);
        page->commands.push_back(std::move(cmd));
    }
    buffer.clear();
}

void ReportGenerator::Pass::printFixedBand(TppBand *band, Micron atY)
{
    std::vector<TppSubReport *> subs;
    if (band->BeforePrint)
        band->BeforePrint(band);
    layoutBand(band, subs);
    place(atY);
    if (band->AfterPrint)
        band->AfterPrint(band);
}

void ReportGenerator::Pass::printBand(TppBand *band)
{
    if (!band || !band->Visible() || stopped)
        return;
    if (band->BeforePrint)
        band->BeforePrint(band);
    std::vector<TppSubReport *> subs;
    Micron h = layoutBand(band, subs);
    if (y + h > bodyBottom && pageHasBands) {
        // The laid-out commands are band-relative: keep them across the page break.
        std::vector<DrawCommand> keep;
        keep.swap(buffer);
        newPage();
        if (stopped)
            return;
        buffer.swap(keep);
    }
    const Micron top = y;
    place(top);
    y += h;
    pageHasBands = true;
    if (band->AfterPrint)
        band->AfterPrint(band);
    for (TppSubReport *sub : subs) {
        TppChildReport *child = sub->FindChildReport();
        if (!child || stopped)
            continue;
        const Micron end = y;
        y = std::max(y - h + sub->mmTop(), marginTop);
        runReport(*child, false);
        y = std::max(y, end);
    }
}

// What printBand does in a counting pass for a band that runs no events, holds no subreport
// and whose components cannot change its height: the band's own height, the same page break.
void ReportGenerator::Pass::placeFixedBand(TppBand *band)
{
    if (!band || !band->Visible() || stopped)
        return;
    const Micron h = band->mmHeight();
    if (y + h > bodyBottom && pageHasBands) {
        newPage();
        if (stopped)
            return;
    }
    y += h;
    pageHasBands = true;
}

ReportValues &ReportGenerator::Pass::valuesOf(TppCustomReport &r)
{
    for (size_t i = 0; i < valuesOwners.size(); ++i)
        if (valuesOwners[i] == &r)
            return valuesCache[i];
    ReportValues v;
    r.ForEachComponent(
        [&](TppComponent *c) {
            if (auto *calc = dynamic_cast<TppDBCalc *>(c))
                v.calcs.push_back(calc);
            else if (auto *var = dynamic_cast<TppVariable *>(c))
                v.variables.push_back(var);
        },
        false);
    valuesOwners.push_back(&r);
    valuesCache.push_back(std::move(v));
    return valuesCache.back();
}

void ReportGenerator::Pass::exportRecord(TppCustomReport &r)
{
    TppDetailBand *detail = r.Detail();
    if (!detail)
        return;
    std::vector<rtl::String> texts;
    for (int i = 0; i < detail->ObjectCount(); ++i) {
        TppComponent *c = detail->Objects(i);
        if (c->Visible() && c->IsDataAware() && c->IsTextComponent())
            texts.push_back(c->Text());
    }
    device->ReceiveRecord(texts);
}

void ReportGenerator::Pass::runReport(TppCustomReport &r, bool main)
{
    // Copied: valuesOf may grow the cache while a subreport runs.
    const ReportValues values = valuesOf(r);
    for (TppDBCalc *c : values.calcs)
        c->Init();
    for (TppVariable *v : values.variables)
        v->Init();

    printBand(r.Title());

    const std::vector<TppGroup *> groups = r.Groups();
    const size_t n = groups.size();
    auto startGroups = [&](size_t from, bool first) {
        for (size_t g = from; g < n && !stopped; ++g) {
            TppGroup *group = groups[g];
            for (TppDBCalc *c : values.calcs)
                if (c->ResetGroup() == group)
                    c->Reset();
            for (TppVariable *v : values.variables)
                if (v->ResetGroup() == group)
                    v->Reset();
            if (group->BeforeGroupBreak)
                group->BeforeGroupBreak(group);
            if (!first && group->NewPage() && pageHasBands)
                newPage();
            if (group->ResetPageNo() && !first)
                state.pageNo = 1;
            if (outline && page && main)
                page->outline.push_back(rtl::VarToStr(group->BreakValue()));
            for (int i = 0; i < group->ComponentCount(); ++i)
                if (auto *b = dynamic_cast<TppGroupHeaderBand *>(group->Components(i)))
                    printBand(b);
            if (group->AfterGroupBreak)
                group->AfterGroupBreak(group);
        }
    };
    auto endGroups = [&](size_t downTo) {
        for (size_t g = n; g-- > downTo && !stopped;)
            for (int i = 0; i < groups[g]->ComponentCount(); ++i)
                if (auto *b = dynamic_cast<TppGroupFooterBand *>(groups[g]->Components(i)))
                    printBand(b);
    };
    auto printRecord = [&]() {
        if (recordCountOnly) {
            placeFixedBand(r.Detail());
            return;
        }
        for (TppDBCalc *c : values.calcs)
            c->Accumulate();
        for (TppVariable *v : values.variables)
            v->Calc();
        printBand(r.Detail());
        if (exportRecords && main)
            exportRecord(r);
    };

    TppDataPipeline *p = r.DataPipeline();
    if (p && p->Active()) {
        p->First();
        std::vector<rtl::Variant> prev(n), keys(n);
        bool any = false;
        int32_t recordNoBefore = 0;
        while (!p->Eof() && !stopped) {
            for (size_t g = 0; g < n; ++g)
                keys[g] = groups[g]->BreakValue();
            size_t level = n;
            if (any)
                for (size_t g = 0; g < n; ++g)
                    if (!rtl::VarSameValue(keys[g], prev[g])) {
                        level = g;
                        break;
                    }
            if (any && level < n) {
                // The footers show the group's last record: step back to it and return.
                p->Prior();
                endGroups(level);
                p->Next();
            }
            if (!any)
                startGroups(0, true);
            else if (level < n)
                startGroups(level, false);
            printRecord();
            std::swap(prev, keys);
            any = true;
            recordNoBefore = p->RecordNo();
            p->Next();
        }
        if (any && n && !stopped) {
            // Back on the last record of the traversal: a range that ended moved onto the
            // next record; a source that ended may or may not have moved past its last one.
            if (p->RecordNo() != recordNoBefore)
                p->Prior();
            else
                p->Last();
            endGroups(0);
        }
    } else if (!p && r.AutoStop()) {
        startGroups(0, true);
        printRecord();
        endGroups(0);
    }

    TppSummaryBand *summary = r.Summary();
    if (summary && summary->Visible() && summary->NewPage() && pageHasBands && !stopped)
        newPage();
    printBand(summary);
}

// ---------------------------------------------------------------------------------------------

ReportGenerator::ReportGenerator(TppReport &report) : m_report(report) {}

ReportGenerator::~ReportGenerator() = default;

std::vector<TppDataPipeline *> ReportGenerator::pipelines() const
{
    std::vector<TppDataPipeline *> out;
    std::unordered_set<TppDataPipeline *> seen;
    std::function<void(TppDataPipeline *)> add = [&](TppDataPipeline *p) {
        if (!p || seen.count(p))
            return;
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

void ReportGenerator::closePipelines()
{
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
        (*it)->Close();
    m_opened.clear();
}

void ReportGenerator::generate(TppDevice *device, const std::function<bool()> &cancelled)
{
    TppPrintState &state = m_report.PrintState();
    state = TppPrintState();
    state.printing = true;
    state.printDateTime = double(rtl::Now());
    m_cancelled = false;
    m_pageCount = 0;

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
            job.pageCount = state.absolutePageCount;
            job.copies = m_report.PrinterSetup()->Copies();
            device->StartJob(job);
            started = true;
            Pass pass(*this, device, false, cancelled);
            pass.run();
            m_cancelled = pass.stopped;
            if (!state.absolutePageCount)
                state.absolutePageCount = state.absolutePageNo;
            if (m_cancelled)
                device->CancelJob();
            else
                device->EndJob();
        }
    } catch (...) {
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

// One generation pass: records into bands, bands into pages.
#include "engine/generation/GenerationPass.h"

#include <algorithm>

#include "engine/data/TppDataPipeline.h"
#include "engine/devices/TppDevice.h"
#include "engine/report/TppDBCalc.h"
#include "engine/report/TppShape.h"
#include "engine/report/TppSubReport.h"
#include "engine/report/TppVariable.h"

namespace engine
{

using detail::Extent;
using detail::LaidSlot;
using detail::PlacedSub;

ReportGenerator::Pass::Pass(ReportGenerator &gen, TppDevice *device, bool measure,
                            const std::function<bool()> &cancelled)
    : gen(gen), report(gen.m_report), device(device), measure(measure), cancelled(cancelled),
      state(report.PrintState())
{
    const TppPrinterSetup *ps = report.PrinterSetup();
    paperWidth = ps->printedWidth();
    paperHeight = ps->printedHeight();
    orientation = ps->Orientation() == poLandscape ? Orientation::Landscape : Orientation::Portrait;
    marginLeft = ps->mmMarginLeft();
    marginTop = ps->mmMarginTop();
    marginBottom = ps->mmMarginBottom();
    frame = frameOf(report, 1);
    outline = report.OutlineSettings()->CreateNode();
    exportRecords = device && device->WantsRecords() && !measure;
}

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
    if (page) {
        flushOutline();
        finishPage(true);
    }
}

// ---- pages ----------------------------------------------------------------------------------

detail::PageFrame ReportGenerator::Pass::frameOf(TppCustomReport &r, int32_t firstPage) const
{
    detail::PageFrame f;
    f.header = r.Header();
    f.footer = r.Footer();
    f.bodyBottom =
        paperHeight - marginBottom - (f.footer && f.footer->Visible() ? f.footer->mmHeight() : 0);
    f.firstPage = firstPage;
    return f;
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
    pageHasContent = false;
    if (report.OnStartPage)
        report.OnStartPage(&report);
    y = marginTop;
    TppHeaderBand *header = frame.header;
    if (header && header->Visible() &&
        (state.absolutePageNo > frame.firstPage || header->PrintOnFirstPage())) {
        std::vector<PlacedSub> subs;
        if (header->BeforePrint)
            header->BeforePrint(header);
        Micron h = layoutBand(header, subs);
        place(y);
        y += h;
        if (header->AfterPrint)
            header->AfterPrint(header);
    }
    reprintGroupHeaders();
}

void ReportGenerator::Pass::finishPage(bool lastOfFrame)
{
    TppFooterBand *footer = frame.footer;
    if (footer && footer->Visible() && (!lastOfFrame || footer->PrintOnLastPage()) &&
        (state.absolutePageNo > frame.firstPage || footer->PrintOnFirstPage()))
        printFixedBand(footer, frame.bodyBottom);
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
    if (frameSwitchPending) {
        ensurePage();
        return;
    }
    finishPage(false);
    startPage();
}

void ReportGenerator::Pass::ensurePage()
{
    if (!frameSwitchPending)
        return;
    // The last page of a section ends here; the frame from before the section returns.
    frameSwitchPending = false;
    finishPage(true);
    frame = restoreFrame;
    startPage();
}

// Headers of groups still running, on the pages after their first. They are not flow bands:
// a page holding only them still counts as empty, so a band that does not fit below them
// breaks there rather than opening page after page.
void ReportGenerator::Pass::reprintGroupHeaders()
{
    for (size_t i = reprintFloor; i < openGroups.size(); ++i) {
        TppGroup *group = openGroups[i];
        if (!group->ReprintOnSubsequentPage())
            continue;
        for (int k = 0; k < group->ComponentCount(); ++k) {
            auto *band = dynamic_cast<TppGroupHeaderBand *>(group->Components(k));
            if (!band || !band->Visible())
                continue;
            std::vector<PlacedSub> subs;
            if (band->BeforePrint)
                band->BeforePrint(band);
            const Micron h = layoutBand(band, subs);
            place(y);
            y += h;
            if (band->AfterPrint)
                band->AfterPrint(band);
        }
    }
}

// ---- laying out a band ----------------------------------------------------------------------

const detail::BandPlan &ReportGenerator::Pass::planOf(TppBand *band)
{
    const int n = band->ComponentCount();
    detail::BandPlan *plan = nullptr;
    for (detail::BandPlan &p : plans)
        if (p.band == band) {
            plan = &p;
            break;
        }
    if (plan && int(plan->owned.size()) == n) {
        int i = 0;
        while (i < n && plan->owned[size_t(i)] == band->Components(i) &&
               plan->classes[size_t(i)] == band->Components(i)->ClassType())
            ++i;
        if (i == n)
            return *plan;
    }
    if (!plan) {
        plans.emplace_back();
        plan = &plans.back();
        plan->band = band;
    }
    plan->owned.resize(size_t(n));
    plan->classes.resize(size_t(n));
    plan->printable.resize(size_t(n));
    plan->subReports.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        rtl::TComponent *owned = band->Components(i);
        auto *c = dynamic_cast<TppComponent *>(owned);
        plan->owned[size_t(i)] = owned;
        plan->classes[size_t(i)] = owned->ClassType();
        plan->printable[size_t(i)] = c;
        plan->subReports[size_t(i)] = dynamic_cast<TppSubReport *>(c);
    }
    return *plan;
}

Micron ReportGenerator::Pass::layoutBand(TppBand *band, std::vector<PlacedSub> &subs)
{
    buffer.clear();
    itemsBuilt = false;
    bandPrintable = false;
    LayoutContext ctx;
    ctx.fonts = &gen.m_fonts;
    ctx.out = &buffer;
    Micron height = band->mmHeight();
    bool grew = false;
    const detail::BandPlan &plan = planOf(band);
    const size_t n = plan.owned.size();
    slots.resize(n);
    for (size_t i = 0; i < n; ++i) {
        LaidSlot &slot = slots[i];
        slot.kind = LaidSlot::None;
        TppComponent *c = plan.printable[i];
        if (!c || !c->Visible())
            continue;
        const uint32_t at = uint32_t(buffer.size());
        slot.component = c;
        slot.begin = slot.end = at;
        slot.grows = false;
        if (TppSubReport *sub = plan.subReports[i]) {
            slot.kind = LaidSlot::Sub;
            subs.push_back({sub, sub->mmTop()});
            continue;
        }
        slot.kind = LaidSlot::Laid;
        bandPrintable = true;
        if (c->OnPrint)
            c->OnPrint(c);
        const bool grows = c->CanChangeHeight();
        // Counting pages needs only what can change the band's height or where it breaks.
        if (measure && !grows)
            continue;
        const Micron h = c->Layout(ctx);
        slot.end = uint32_t(buffer.size());
        if (grows) {
            slot.grows = true;
            slot.height = h;
            height = std::max(height, c->mmTop() + h + band->mmBottomOffset());
            grew = grew || h > c->mmHeight();
        }
    }
    // Bands where nothing grew (the common case) keep every component where it was designed.
    if (grew)
        shiftStretched(band, subs, height);
    return height;
}

void ReportGenerator::Pass::buildItems()
{
    items.clear();
    itemSlots.clear();
    for (uint32_t i = 0; i < slots.size(); ++i) {
        const LaidSlot &slot = slots[i];
        if (slot.kind == LaidSlot::None)
            continue;
        const TppComponent *c = slot.component;
        detail::BandItem item;
        item.left = c->mmLeft();
        item.right = c->mmLeft() + c->mmWidth();
        item.top = c->mmTop();
        item.bottom = c->mmTop() + c->mmHeight();
        item.growth = slot.grows ? std::max<Micron>(0, slot.height - c->mmHeight()) : 0;
        item.begin = slot.begin;
        item.end = slot.end;
        items.push_back(item);
        itemSlots.push_back(i);
    }
    itemsBuilt = true;
}

// Components below a stretched one move down by its growth (see detail::shiftItems); the
// band grows to hold every component that moved or grew, plus its bottom offset.
void ReportGenerator::Pass::shiftStretched(TppBand *band, std::vector<PlacedSub> &subs,
                                           Micron &height)
{
    buildItems();
    const size_t n = items.size();
    for (size_t k = 0; k < n; ++k)
        if (TppComponent *rel = slots[itemSlots[k]].component->ShiftRelativeTo())
            for (size_t j = 0; j < n; ++j)
                if (slots[itemSlots[j]].component == rel)
                    items[k].relativeTo = int32_t(j);
    detail::shiftItems(items);
    size_t sub = 0;
    for (size_t k = 0; k < n; ++k) {
        const detail::BandItem &item = items[k];
        const LaidSlot &slot = slots[itemSlots[k]];
        if (slot.kind == LaidSlot::Sub) {
            subs[sub++].top = item.top + item.shift;
            continue;
        }
        if (item.shift)
            for (uint32_t c = item.begin; c < item.end; ++c)
                detail::translate(buffer[c], 0, item.shift);
        const Micron printed = slot.grows ? slot.height : item.bottom - item.top;
        if (slot.grows || item.shift)
            height = std::max(height, item.top + item.shift + printed + band->mmBottomOffset());
    }
}

// What a page break must not cut in the band just laid out: the boxes of its components,
// but of a stretched component only its lines (it breaks between them); lines and shapes are
// cut wherever the break falls.
std::vector<Extent> ReportGenerator::Pass::unbreakable(const std::vector<DrawCommand> &cmds)
{
    if (!itemsBuilt)
        buildItems();
    std::vector<Extent> out;
    for (size_t k = 0; k < items.size(); ++k) {
        const LaidSlot &slot = slots[itemSlots[k]];
        if (slot.kind != LaidSlot::Laid || dynamic_cast<TppLine *>(slot.component) ||
            dynamic_cast<TppShape *>(slot.component))
            continue;
        const detail::BandItem &item = items[k];
        if (!slot.grows) {
            out.push_back({item.top + item.shift, item.bottom + item.shift});
            continue;
        }
        for (uint32_t c = item.begin; c < item.end; ++c)
            if (!detail::isCuttable(cmds[c]))
                out.push_back(detail::extentOf(cmds[c]));
    }
    return out;
}

// The slots of a band that is not laid out (counting by records): its visible components
// where they were designed.
void ReportGenerator::Pass::slotsFromDesign(TppBand *band)
{
    buffer.clear();
    itemsBuilt = false;
    const int n = band->ComponentCount();
    slots.assign(size_t(n), LaidSlot());
    for (int i = 0; i < n; ++i) {
        auto *c = dynamic_cast<TppComponent *>(band->Components(i));
        if (!c || !c->Visible())
            continue;
        LaidSlot &slot = slots[size_t(i)];
        slot.component = c;
        slot.kind = dynamic_cast<TppSubReport *>(c) ? LaidSlot::Sub : LaidSlot::Laid;
    }
}

// ---- placing bands --------------------------------------------------------------------------

void ReportGenerator::Pass::place(Micron atY)
{
    if (measure || !page)
        return;
    for (DrawCommand &cmd : buffer) {
        detail::translate(cmd, marginLeft, atY);
        page->commands.push_back(std::move(cmd));
    }
    buffer.clear();
}

void ReportGenerator::Pass::flushOutline()
{
    if (!page)
        return;
    for (rtl::String &entry : pendingOutline)
        page->outline.push_back(std::move(entry));
    pendingOutline.clear();
}

// The band laid out in buffer, at the flow position.
void ReportGenerator::Pass::placeFlow(Micron height, bool keepTogether, bool content)
{
    if (y + height <= frame.bodyBottom) {
        notePiece(y, 0, content);
        place(y);
        y += height;
        return;
    }
    std::vector<DrawCommand> cmds;
    cmds.swap(buffer);
    if (keepTogether && pageHasBands) {
        // Moved whole, most bands fit the next page and need no break worked out. The page
        // break lays other bands out: keep this one's slots aside meanwhile.
        std::vector<LaidSlot> keptSlots;
        std::vector<detail::BandItem> keptItems;
        std::vector<uint32_t> keptItemSlots;
        const bool keptBuilt = itemsBuilt;
        keptSlots.swap(slots);
        keptItems.swap(items);
        keptItemSlots.swap(itemSlots);
        newPage();
        if (stopped)
            return;
        if (y + height > frame.bodyBottom) {
            slots.swap(keptSlots);
            items.swap(keptItems);
            itemSlots.swap(keptItemSlots);
            itemsBuilt = keptBuilt;
        } else {
            placeParts(cmds, {}, height, content);
            return;
        }
    }
    const std::vector<Extent> unbreakable = this->unbreakable(cmds);
    placeParts(cmds, unbreakable, height, content);
}

// Places a laid-out band from the flow position on, breaking it where the page ends (see
// the top of GenerationPass.h).
void ReportGenerator::Pass::placeParts(std::vector<DrawCommand> &cmds,
                                       const std::vector<Extent> &unbreakable, Micron height,
                                       bool content)
{
    Micron start = 0;
    for (;;) {
        const Micron avail = frame.bodyBottom - y;
        const bool fresh = !pageHasBands;
        Micron breakAt = height;
        // The rest fits, or the page is too small for anything: then it takes the rest as it
        // is, as no page can do better.
        if (height - start > avail && !(fresh && avail <= 0)) {
            // On a page with no other band this lies below start: the loop always ends.
            breakAt = std::min(height, detail::findBreak(unbreakable, start, start + avail, fresh));
            if (breakAt <= start) {
                // Nothing of it fits below the bands already on this page.
                newPage();
                if (stopped)
                    return;
                continue;
            }
        }
        notePiece(y, start, content);
        if (!measure && page) {
            if (breakAt >= height) {
                for (DrawCommand &cmd : cmds) {
                    detail::translate(cmd, marginLeft, y - start);
                    page->commands.push_back(std::move(cmd));
                }
                cmds.clear();
            } else {
                detail::takePiece(cmds, breakAt, marginLeft, y - start, page->commands);
            }
        }
        y += breakAt - start;
        if (breakAt >= height)
            return;
        start = breakAt;
        newPage();
        if (stopped)
            return;
    }
}

// The held group headers, ahead of a band of nextHeight: on the next page when together they
// do not fit.
void ReportGenerator::Pass::placeHeld(Micron nextHeight)
{
    Micron total = nextHeight;
    for (const detail::HeldBand &h : held)
        total += h.height;
    if (y + total > frame.bodyBottom && pageHasBands) {
        newPage();
        if (stopped) {
            held.clear();
            return;
        }
    }
    std::vector<detail::HeldBand> bands;
    bands.swap(held);
    for (detail::HeldBand &h : bands) {
        placeParts(h.commands, h.unbreakable, h.height, true);
        openGroup(h.group);
        if (stopped)
            return;
    }
}

void ReportGenerator::Pass::printFixedBand(TppBand *band, Micron atY)
{
    std::vector<PlacedSub> subs;
    if (band->BeforePrint)
        band->BeforePrint(band);
    layoutBand(band, subs);
    place(atY);
    if (band->AfterPrint)
        band->AfterPrint(band);
}

void ReportGenerator::Pass::printBand(TppBand *band, TppGroup *holdFor)
{
    if (!band || !band->Visible() || stopped)
        return;
    ensurePage();
    if (band->BeforePrint)
        band->BeforePrint(band);
    std::vector<PlacedSub> subs;
    const Micron h = layoutBand(band, subs);
    const bool content = bandPrintable;
    if (holdFor && subs.empty()) {
        detail::HeldBand hb;
        hb.group = holdFor;
        hb.height = h;
        hb.keepTogether = band->KeepTogether();
        hb.unbreakable = unbreakable(buffer);
        hb.commands.swap(buffer);
        held.push_back(std::move(hb));
        if (band->AfterPrint)
            band->AfterPrint(band);
        return;
    }
    if (held.empty()) {
        placeFlow(h, band->KeepTogether(), content);
    } else {
        const std::vector<Extent> unbreakable = this->unbreakable(buffer);
        std::vector<DrawCommand> cmds;
        cmds.swap(buffer);
        placeHeld(h);
        // Not moved away from the headers just placed: it breaks below them if it must.
        if (!stopped)
            placeParts(cmds, unbreakable, h, content);
    }
    if (stopped)
        return;
    if (band->AfterPrint)
        band->AfterPrint(band);
    if (subs.empty())
        return;
    const detail::BandPlacement placement{state.absolutePageNo, y, pieceY, pieceStart};
    for (const PlacedSub &placed : subs)
        runSubReport(placed, placement);
}

// What printBand does in a counting pass for a band that runs no events, holds no subreport
// and whose components cannot change its height: the band's own height, the same page break.
void ReportGenerator::Pass::placeFixedBand(TppBand *band)
{
    if (!band || !band->Visible() || stopped)
        return;
    const Micron h = band->mmHeight();
    if (y + h <= frame.bodyBottom) {
        notePiece(y, 0, true);
        y += h;
        return;
    }
    std::vector<DrawCommand> none;
    if (band->KeepTogether() && pageHasBands) {
        newPage();
        if (stopped)
            return;
        if (y + h <= frame.bodyBottom) {
            notePiece(y, 0, true);
            y += h;
            return;
        }
    }
    slotsFromDesign(band);
    placeParts(none, unbreakable(none), h, true);
}

// ---- subreports -----------------------------------------------------------------------------

void ReportGenerator::Pass::runSubReport(const PlacedSub &placed, const detail::BandPlacement &band)
{
    TppChildReport *child = placed.sub->FindChildReport();
    if (!child || stopped)
        return;
    if (placed.sub->PrintBehavior() == pbSection) {
        runSection(*child);
        return;
    }
    // Inline: from the subreport's top (on the band's last page), and the flow resumes below
    // whichever ends lower, the child or the band.
    if (state.absolutePageNo == band.page && !frameSwitchPending)
        y = std::max(band.pieceY + std::max<Micron>(0, placed.top - band.pieceStart), marginTop);
    runReport(*child, false);
    if (state.absolutePageNo == band.page)
        y = std::max(y, band.end);
}

void ReportGenerator::Pass::runSection(TppChildReport &child)
{
    const detail::PageFrame outer = frameSwitchPending ? restoreFrame : frame;
    const bool afterSection = frameSwitchPending;
    frameSwitchPending = false;
    if (page && !pageHasContent && !afterSection) {
        // Nothing but the page header is on this page yet: the section takes the page over.
        std::vector<rtl::String> entries = std::move(page->outline);
        --state.absolutePageNo;
        --state.pageNo;
        frame = frameOf(child, state.absolutePageNo + 1);
        startPage();
        page->outline = std::move(entries);
    } else {
        finishPage(afterSection);
        frame = frameOf(child, state.absolutePageNo + 1);
        startPage();
    }
    const size_t floor = reprintFloor;
    reprintFloor = openGroups.size();
    runReport(child, false);
    reprintFloor = floor;
    restoreFrame = outer;
    frameSwitchPending = true;
}

// ---- records and groups ---------------------------------------------------------------------

void ReportGenerator::Pass::openGroup(TppGroup *group)
{
    if (openGroups.empty() || openGroups.back() != group)
        openGroups.push_back(group);
}

void ReportGenerator::Pass::closeGroup(TppGroup *group)
{
    auto it = std::find(openGroups.rbegin(), openGroups.rend(), group);
    if (it != openGroups.rend())
        openGroups.erase(std::next(it).base());
}

detail::ReportValues &ReportGenerator::Pass::valuesOf(TppCustomReport &r)
{
    for (size_t i = 0; i < valuesOwners.size(); ++i)
        if (valuesOwners[i] == &r)
            return valuesCache[i];
    detail::ReportValues v;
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
    const detail::ReportValues values = valuesOf(r);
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
            // The entry goes to the page the group's first band lands on.
            if (outline && main)
                pendingOutline.push_back(rtl::VarToStr(group->BreakValue()));
            TppGroup *holdFor = group->KeepTogether() ? group : nullptr;
            for (int i = 0; i < group->ComponentCount(); ++i)
                if (auto *b = dynamic_cast<TppGroupHeaderBand *>(group->Components(i)))
                    printBand(b, holdFor);
            bool isHeld = false;
            for (const detail::HeldBand &h : held)
                isHeld = isHeld || h.group == group;
            if (!isHeld)
                openGroup(group);
            if (group->AfterGroupBreak)
                group->AfterGroupBreak(group);
        }
    };
    auto endGroups = [&](size_t downTo) {
        for (size_t g = n; g-- > downTo && !stopped;) {
            for (int i = 0; i < groups[g]->ComponentCount(); ++i)
                if (auto *b = dynamic_cast<TppGroupFooterBand *>(groups[g]->Components(i)))
                    printBand(b);
            if (!held.empty())
                placeHeld(0);
            closeGroup(groups[g]);
        }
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
    if (!held.empty() && !stopped)
        placeHeld(0);
}

} // namespace engine

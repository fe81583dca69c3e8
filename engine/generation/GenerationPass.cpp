// One generation pass: records into bands, bands into pages.
#include "engine/generation/GenerationPass.h"

#include <algorithm>
#include <unordered_map>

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
    flowLeft = marginLeft;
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
    retainPages = 0;
    sendFinishedPages();
}

// ---- pages ----------------------------------------------------------------------------------

detail::PageFrame ReportGenerator::Pass::frameOf(TppCustomReport &r, int32_t firstPage)
{
    detail::PageFrame f;
    f.header = r.Header();
    f.footer = r.Footer();
    f.bodyBottom =
        paperHeight - marginBottom - (f.footer && f.footer->Visible() ? f.footer->mmHeight() : 0);
    f.firstPage = firstPage;
    f.serial = ++frameSerials;
    return f;
}

void ReportGenerator::Pass::startPage(bool announce)
{
    openPages.emplace_back();
    current = openPages.size() - 1;
    openPages[current].page = std::make_unique<Page>();
    page = openPages[current].page.get();
    openPages[current].frame = frame.serial;
    ++state.absolutePageNo;
    ++state.pageNo;
    page->pageNo = state.absolutePageNo;
    page->paperWidth = paperWidth;
    page->paperHeight = paperHeight;
    page->orientation = orientation;
    if (!measure) {
        if (spareCommands.capacity())
            page->commands.swap(spareCommands);
        else
            page->commands.reserve(512);
    }
    pageHasBands = false;
    pageHasContent = false;
    if (announce && report.OnStartPage)
        report.OnStartPage(&report);
    y = marginTop;
    TppHeaderBand *header = frame.header;
    if (header && header->Visible() &&
        (state.absolutePageNo > frame.firstPage || header->PrintOnFirstPage())) {
        std::vector<PlacedSub> subs;
        if (header->BeforePrint)
            header->BeforePrint(header);
        Micron h = layoutBand(header, subs);
        place(y, marginLeft);
        y += h;
        if (header->AfterPrint)
            header->AfterPrint(header);
    }
    reprintGroupHeaders();
    // A reprinted header that broke may have moved on to a later page.
    detail::OpenPage &open = openPages[current];
    open.bodyTop = y;
    open.bodyBottom = frame.bodyBottom;
    open.bodyCommands = page->commands.size();
    open.pageNo = state.pageNo;
}

void ReportGenerator::Pass::finishPage(bool lastOfFrame)
{
    TppFooterBand *footer = frame.footer;
    if (footer && footer->Visible() && (!lastOfFrame || footer->PrintOnLastPage()) &&
        (state.absolutePageNo > frame.firstPage || footer->PrintOnFirstPage()))
        printFixedBand(footer, frame.bodyBottom);
    if (report.OnEndPage)
        report.OnEndPage(&report);
    detail::OpenPage &open = openPages[current];
    open.finished = true;
    open.flowEnd = y;
    open.hasBands = pageHasBands;
    open.hasContent = pageHasContent;
    page = nullptr;
    if (!retainPages)
        sendFinishedPages();
    if (cancelled && cancelled())
        stopped = true;
}

// Hands the finished pages at the front of openPages to the device, in page order.
void ReportGenerator::Pass::sendFinishedPages()
{
    size_t n = 0;
    while (n < openPages.size() && openPages[n].finished) {
        if (device && !measure)
            device->ReceivePage(*openPages[n].page);
        if (!spareCommands.capacity()) {
            // Kept for the next page: a page's storage is allocated once per pass, not per page.
            spareCommands.swap(openPages[n].page->commands);
            spareCommands.clear();
        }
        ++n;
    }
    if (!n)
        return;
    openPages.erase(openPages.begin(), openPages.begin() + std::ptrdiff_t(n));
    current = current >= n ? current - n : 0;
    if (openPages.empty())
        page = nullptr;
}

// Makes another open page the current one (side by side child reports).
void ReportGenerator::Pass::switchToPage(size_t index)
{
    detail::OpenPage &from = openPages[current];
    from.y = y;
    from.hasBands = pageHasBands;
    from.hasContent = pageHasContent;
    from.pageNo = state.pageNo;
    current = index;
    detail::OpenPage &to = openPages[current];
    page = to.page.get();
    y = to.y;
    pageHasBands = to.hasBands;
    pageHasContent = to.hasContent;
    state.absolutePageNo = page->pageNo;
    state.pageNo = to.pageNo;
}

void ReportGenerator::Pass::newPage()
{
    if (frameSwitchPending) {
        ensurePage();
        return;
    }
    if (current + 1 < openPages.size()) {
        // The page after this one is already begun (by a child report printed beside this
        // one): go on there, below its header and the headers of the groups this one is
        // within, and reprint the headers of this one's own groups.
        switchToPage(current + 1);
        const detail::OpenPage &open = openPages[current];
        y = open.bodyTop;
        if (continueLevel != SIZE_MAX) {
            y = continuationTop(open, continueLevel).y;
            reprintGroupHeaders(continueLevel, false);
        }
        return;
    }
    finishPage(false);
    startPage();
}

void ReportGenerator::Pass::ensurePage()
{
    if (frameSwitchPending) {
        // The last page of a section ends here; the frame from before the section returns.
        frameSwitchPending = false;
        finishPage(true);
        frame = restoreFrame;
        if (pageNoAfterSection >= 0) {
            state.pageNo = pageNoAfterSection;
            pageNoAfterSection = -1;
        }
        startPage();
    }
    if (newPagePending) {
        newPagePending = false;
        if (pageHasBands)
            newPage();
    }
}

// Headers of groups still running, on the pages after their first. They are not flow bands:
// a page holding only them still counts as empty, so a band that does not fit below them
// breaks there rather than opening page after page. One taller than what the page leaves
// breaks like a flow band; the pages its rest takes reprint nothing. From: the first open
// group to reprint; freshPage: false on a page that holds bands already (one begun by a side
// by side child report), which keeps what it knew of them.
void ReportGenerator::Pass::reprintGroupHeaders(size_t from, bool freshPage)
{
    if (reprinting || openGroups.size() <= std::max(reprintFloor, from))
        return;
    reprinting = true;
    const Micron left = flowLeft;
    const bool hadBands = pageHasBands, hadContent = pageHasContent;
    // The outline entries waiting belong to the flow band after these headers.
    std::vector<rtl::String> waiting;
    waiting.swap(pendingOutline);
    // Reprinted headers are not parts of the band being placed.
    std::vector<detail::PiecePlaced> *log = pieceLog;
    pieceLog = nullptr;
    if (trackLevels && freshPage)
        openPages[current].levels.assign(openGroups.size(), {y, page ? page->commands.size() : 0});
    for (size_t i = std::max(reprintFloor, from); i < openGroups.size() && !stopped; ++i) {
        TppGroup *group = openGroups[i];
        std::vector<detail::PageMark> &levels = openPages[current].levels;
        if (freshPage && i < levels.size())
            levels[i] = {y, page ? page->commands.size() : 0};
        if (!group->ReprintOnSubsequentPage())
            continue;
        flowLeft = openGroupLeft[i];
        for (int k = 0; k < group->ComponentCount() && !stopped; ++k) {
            auto *band = dynamic_cast<TppGroupHeaderBand *>(group->Components(k));
            if (!band || !band->Visible())
                continue;
            std::vector<PlacedSub> subs;
            if (band->BeforePrint)
                band->BeforePrint(band);
            const Micron h = layoutBand(band, subs);
            if (y + h <= frame.bodyBottom) {
                place(y, flowLeft);
                y += h;
            } else {
                std::vector<DrawCommand> cmds;
                cmds.swap(buffer);
                const std::vector<Extent> unbreakable = this->unbreakable(cmds);
                placeParts(cmds, unbreakable, h, false);
            }
            if (band->AfterPrint)
                band->AfterPrint(band);
        }
    }
    flowLeft = left;
    pendingOutline.swap(waiting);
    pieceLog = log;
    pageHasBands = !freshPage && hadBands;
    pageHasContent = !freshPage && hadContent;
    reprinting = false;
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
            subs.push_back({sub, sub->mmTop(), uint32_t(i)});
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
    if (grew) {
        shiftStretched(band, subs, height);
        followParent(band, height, ctx);
    }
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
    // The item of each component, looked up only when some component shifts relative to
    // another (the last item of a component, as a walk over all of them would find).
    std::unordered_map<const TppComponent *, int32_t> itemOf;
    for (size_t k = 0; k < n; ++k)
        if (TppComponent *rel = slots[itemSlots[k]].component->ShiftRelativeTo()) {
            if (itemOf.empty())
                for (size_t j = 0; j < n; ++j)
                    itemOf[slots[itemSlots[j]].component] = int32_t(j);
            auto it = itemOf.find(rel);
            if (it != itemOf.end())
                items[k].relativeTo = it->second;
        }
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

// A band that grew: StretchWithParent lines and shapes keep the distance of their bottom to
// the band's bottom, ShiftWithParent components the distance of their top (never moving up
// onto what pushed them down).
void ReportGenerator::Pass::followParent(TppBand *band, Micron height, LayoutContext &ctx)
{
    const Micron growth = height - band->mmHeight();
    if (growth <= 0)
        return;
    if (!itemsBuilt)
        buildItems();
    std::vector<DrawCommand> redone;
    for (size_t k = 0; k < items.size(); ++k) {
        const LaidSlot &slot = slots[itemSlots[k]];
        if (slot.kind != LaidSlot::Laid)
            continue;
        TppComponent *c = slot.component;
        detail::BandItem &item = items[k];
        if (c->ShiftWithParent()) {
            const Micron to = std::max(item.shift, growth);
            for (uint32_t i = item.begin; i < item.end; ++i)
                detail::translate(buffer[i], 0, to - item.shift);
            item.shift = to;
            continue;
        }
        bool stretch = false;
        if (auto *line = dynamic_cast<TppLine *>(c))
            stretch = line->StretchWithParent();
        else if (auto *shape = dynamic_cast<TppShape *>(c))
            stretch = shape->StretchWithParent();
        if (!stretch || measure) // lines and shapes never decide where a band breaks
            continue;
        const Micron top = c->mmTop() + item.shift;
        const Micron bottom = height - (band->mmHeight() - (c->mmTop() + c->mmHeight()));
        const Micron h = std::max<Micron>(c->mmHeight(), bottom - top);
        if (h == c->mmHeight())
            continue;
        redone.clear();
        ctx.out = &redone;
        ctx.shift = item.shift;
        ctx.height = h;
        c->Layout(ctx);
        if (redone.size() == item.end - item.begin)
            std::move(redone.begin(), redone.end(), buffer.begin() + item.begin);
    }
    ctx.out = &buffer;
    ctx.shift = 0;
    ctx.height = 0;
}

// What a page break must not cut of one component of the band just laid out: its box, but of
// a stretched component only its lines (it breaks between them); lines and shapes are cut
// wherever the break falls.
void ReportGenerator::Pass::addUnbreakable(size_t k, const std::vector<DrawCommand> &cmds,
                                           std::vector<Extent> &out)
{
    const LaidSlot &slot = slots[itemSlots[k]];
    if (slot.kind != LaidSlot::Laid || dynamic_cast<TppLine *>(slot.component) ||
        dynamic_cast<TppShape *>(slot.component))
        return;
    const detail::BandItem &item = items[k];
    if (!slot.grows) {
        out.push_back({item.top + item.shift, item.bottom + item.shift});
        return;
    }
    for (uint32_t c = item.begin; c < item.end; ++c)
        if (!detail::isCuttable(cmds[c]))
            out.push_back(detail::extentOf(cmds[c]));
}

std::vector<Extent> ReportGenerator::Pass::unbreakable(const std::vector<DrawCommand> &cmds)
{
    if (!itemsBuilt)
        buildItems();
    std::vector<Extent> out;
    for (size_t k = 0; k < items.size(); ++k)
        addUnbreakable(k, cmds, out);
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

void ReportGenerator::Pass::place(Micron atY, Micron atX)
{
    if (measure || !page)
        return;
    for (DrawCommand &cmd : buffer) {
        detail::translate(cmd, atX, atY);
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
        place(y, flowLeft);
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

// placeFlow for a band whose commands and unbreakable extents were taken out of the buffer.
void ReportGenerator::Pass::placeStored(std::vector<DrawCommand> &cmds,
                                        const std::vector<Extent> &unbreakable, Micron height,
                                        bool keepTogether, bool content)
{
    if (y + height > frame.bodyBottom && keepTogether && pageHasBands) {
        newPage();
        if (stopped)
            return;
    }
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
                    detail::translate(cmd, flowLeft, y - start);
                    page->commands.push_back(std::move(cmd));
                }
                cmds.clear();
            } else {
                detail::takePiece(cmds, breakAt, flowLeft, y - start, page->commands);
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

// ---- held bands of KeepTogether groups ---------------------------------------------------------

// Takes the band laid out in buffer aside; header: the group it opens.
void ReportGenerator::Pass::holdBand(TppGroup *header, Micron height, bool keepTogether,
                                     bool content)
{
    detail::HeldBand hb;
    hb.group = header;
    hb.header = header != nullptr;
    hb.height = height;
    hb.left = flowLeft;
    hb.keepTogether = keepTogether;
    hb.content = content;
    hb.unbreakable = unbreakable(buffer);
    hb.commands.swap(buffer);
    hb.outline.swap(pendingOutline);
    held.push_back(std::move(hb));
    if (header && !keepWhole)
        keepWhole = header;
}

// Whether the group held so far and a band of height would still fit on a page of their own.
bool ReportGenerator::Pass::fitsWithHeld(Micron height) const
{
    Micron total = height;
    for (const detail::HeldBand &h : held)
        total += h.height;
    return total <= frame.bodyBottom - openPages[current].bodyTop;
}

void ReportGenerator::Pass::placeHeldBand(detail::HeldBand &h, bool moveWhole)
{
    const Micron left = flowLeft;
    flowLeft = h.left;
    for (rtl::String &entry : h.outline)
        pendingOutline.push_back(std::move(entry));
    if (moveWhole)
        placeStored(h.commands, h.unbreakable, h.height, h.keepTogether, h.content);
    else
        placeParts(h.commands, h.unbreakable, h.height, h.content);
    flowLeft = left;
    if (h.group && !stopped)
        openGroup(h.group, h.left);
}

// Lets the held bands go: the headers at their front stay with the band after them (the next
// one held, or one of nextHeight about to print), on the next page when together they do not
// fit; the bands after that print as they would have. Answers true when only headers were
// held: the band about to print is the one they stay with.
bool ReportGenerator::Pass::flushHeld(Micron nextHeight)
{
    std::vector<detail::HeldBand> bands;
    bands.swap(held);
    keepWhole = nullptr;
    Micron total = 0;
    bool onlyHeaders = true;
    for (const detail::HeldBand &h : bands) {
        total += h.height;
        if (!h.header) {
            onlyHeaders = false;
            break;
        }
    }
    if (onlyHeaders)
        total += nextHeight;
    if (y + total > frame.bodyBottom && pageHasBands) {
        newPage();
        if (stopped)
            return onlyHeaders;
    }
    bool leading = true;
    for (detail::HeldBand &h : bands) {
        // Not moved away from the headers just placed: it breaks below them if it must.
        placeHeldBand(h, !leading && !h.header);
        if (stopped)
            break;
        leading = leading && h.header;
    }
    return onlyHeaders;
}

// The KeepTogether group that was held ended: it prints here when it fits, on the next page
// when it fits there, and otherwise as a group that was let go.
void ReportGenerator::Pass::resolveWholeGroup()
{
    Micron total = 0;
    for (const detail::HeldBand &h : held)
        total += h.height;
    if (y + total > frame.bodyBottom && pageHasBands &&
        total <= frame.bodyBottom - openPages[current].bodyTop) {
        newPage();
        if (stopped) {
            held.clear();
            keepWhole = nullptr;
            return;
        }
    }
    if (y + total > frame.bodyBottom) {
        flushHeld(0);
        return;
    }
    std::vector<detail::HeldBand> bands;
    bands.swap(held);
    keepWhole = nullptr;
    for (detail::HeldBand &h : bands)
        placeHeldBand(h, false);
}

// ---- printing bands ---------------------------------------------------------------------------

void ReportGenerator::Pass::printFixedBand(TppBand *band, Micron atY)
{
    std::vector<PlacedSub> subs;
    if (band->BeforePrint)
        band->BeforePrint(band);
    layoutBand(band, subs);
    place(atY, marginLeft);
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
    if (subs.empty() && (holdFor || (keepWhole && fitsWithHeld(h)))) {
        const bool spill = holdFor && keepWhole && !fitsWithHeld(h);
        holdBand(holdFor, h, band->KeepTogether(), content);
        if (spill) {
            // The group held so far outgrew a page: it goes, this header is held on its own.
            detail::HeldBand header = std::move(held.back());
            held.pop_back();
            flushHeld(h);
            held.push_back(std::move(header));
            keepWhole = holdFor;
        }
        // Fired now, on the band's own record: report code reading the record's fields after
        // a band printed must see that band's record, not where the pipeline stands once the
        // held group is placed (the page it ends up on may be the next one).
        if (band->AfterPrint)
            band->AfterPrint(band);
        return;
    }
    if (!subs.empty()) {
        printBandWithSubs(band, subs, h, content);
        return;
    }
    if (held.empty()) {
        placeFlow(h, band->KeepTogether(), content);
    } else {
        const std::vector<Extent> unbreakable = this->unbreakable(buffer);
        std::vector<DrawCommand> cmds;
        cmds.swap(buffer);
        const bool first = flushHeld(h);
        if (!stopped) {
            if (first)
                placeParts(cmds, unbreakable, h, content);
            else
                placeStored(cmds, unbreakable, h, band->KeepTogether(), content);
        }
    }
    if (stopped)
        return;
    if (band->AfterPrint)
        band->AfterPrint(band);
}

// What printBand does in a counting pass for a band that runs no events, holds no subreport
// and whose components cannot change its height: the band's own height, the same page break.
void ReportGenerator::Pass::placeFixedBand(TppBand *band)
{
    if (!band || !band->Visible() || stopped)
        return;
    ensurePage();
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

// ---- records and groups ---------------------------------------------------------------------

void ReportGenerator::Pass::openGroup(TppGroup *group, Micron left)
{
    if (openGroups.empty() || openGroups.back() != group) {
        openGroups.push_back(group);
        openGroupLeft.push_back(left);
    }
}

void ReportGenerator::Pass::closeGroup(TppGroup *group)
{
    auto it = std::find(openGroups.rbegin(), openGroups.rend(), group);
    if (it != openGroups.rend()) {
        const auto at = std::next(it).base() - openGroups.begin();
        openGroups.erase(openGroups.begin() + at);
        openGroupLeft.erase(openGroupLeft.begin() + at);
    }
    // A header still held opens nothing once its group is over.
    for (detail::HeldBand &h : held)
        if (h.group == group)
            h.group = nullptr;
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
    for (int i = 0; i < detail->ComponentCount(); ++i) {
        auto *c = dynamic_cast<TppComponent *>(detail->Components(i));
        if (c && c->Visible() && c->IsDataAware() && c->IsTextComponent())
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

    TppTitleBand *title = r.Title();
    printBand(title);
    if (title && title->Visible() && title->NewPage() && !stopped)
        newPagePending = true;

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
            if (!first && group->NewPage()) {
                if (!held.empty())
                    flushHeld(0);
                if (pageHasBands && !stopped)
                    newPage();
            }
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
                openGroup(group, flowLeft);
            if (group->AfterGroupBreak)
                group->AfterGroupBreak(group);
        }
    };
    auto endGroups = [&](size_t downTo) {
        for (size_t g = n; g-- > downTo && !stopped;) {
            for (int i = 0; i < groups[g]->ComponentCount(); ++i)
                if (auto *b = dynamic_cast<TppGroupFooterBand *>(groups[g]->Components(i)))
                    printBand(b);
            if (keepWhole == groups[g])
                resolveWholeGroup();
            closeGroup(groups[g]);
        }
    };
    // Looked up once: finding a band walks the report's components.
    TppDetailBand *const detailBand = r.Detail();
    auto printRecord = [&]() {
        if (recordCountOnly) {
            placeFixedBand(detailBand);
            return;
        }
        for (TppDBCalc *c : values.calcs)
            c->Accumulate();
        for (TppVariable *v : values.variables)
            v->Calc();
        printBand(detailBand);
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
        flushHeld(0);
}

} // namespace engine

// The part of a generation pass that prints subreports: bands holding child subreports, which
// print in parts around their child reports, side by side child reports, and sections.
//
// A band holding child subreports prints in rounds. A round places the components that lie
// below none of the round's subreports (by the rule for stretched components: below and
// overlapping horizontally, or through ShiftRelativeTo), then runs the child reports of the
// subreports among them; the rest of the band — what lies below a subreport, subreports
// included — is the next round, placed below the lowest point the child reports reached and
// never above where the band had it. Side by side subreports all start on the band's page:
// the pages the first one opens stay open (not handed to the device) so that the next one
// can print beside it, and the flow goes on below whichever went lower.
#include <algorithm>

#include "engine/generation/GenerationPass.h"
#include "engine/report/TppSubReport.h"

namespace engine
{

using detail::BandPiece;
using detail::Extent;
using detail::LaidSlot;
using detail::PlacedSub;

// The components of the band just laid out, with their commands and unbreakable extents,
// taken out of the buffer; section subreports are left out (they print on pages of their own).
std::vector<BandPiece> ReportGenerator::Pass::takePieces()
{
    if (!itemsBuilt)
        buildItems();
    std::vector<BandPiece> out;
    out.reserve(items.size());
    for (size_t k = 0; k < items.size(); ++k) {
        const LaidSlot &slot = slots[itemSlots[k]];
        const detail::BandItem &item = items[k];
        BandPiece piece;
        piece.component = slot.component;
        piece.left = item.left;
        piece.right = item.right;
        piece.top = item.top + item.shift;
        piece.bottom = piece.top + (slot.grows ? slot.height : item.bottom - item.top);
        if (slot.kind == LaidSlot::Sub) {
            auto *sub = static_cast<TppSubReport *>(slot.component);
            if (sub->PrintBehavior() == pbSection)
                continue;
            piece.sub = sub;
        } else {
            addUnbreakable(k, buffer, piece.unbreakable);
            piece.commands.assign(std::make_move_iterator(buffer.begin() + item.begin),
                                  std::make_move_iterator(buffer.begin() + item.end));
        }
        out.push_back(std::move(piece));
    }
    buffer.clear();
    return out;
}

namespace
{

// Which pieces lie below a subreport, directly or through other such pieces.
std::vector<bool> belowSubReports(const std::vector<BandPiece> &pieces)
{
    const size_t n = pieces.size();
    const std::vector<uint32_t> order = topDownOrder(pieces);
    std::vector<bool> below(n, false), done(n, false);
    for (uint32_t k : order) {
        const BandPiece &p = pieces[k];
        bool dependent = false;
        const TppComponent *rel = p.component->ShiftRelativeTo();
        int64_t relIndex = -1;
        for (size_t j = 0; rel && j < n; ++j)
            if (pieces[j].component == rel && done[j])
                relIndex = int64_t(j);
        if (relIndex >= 0) {
            const BandPiece &q = pieces[size_t(relIndex)];
            dependent = q.sub || below[size_t(relIndex)];
        } else {
            for (uint32_t j : order) {
                if (j == k)
                    break;
                const BandPiece &q = pieces[j];
                if ((q.sub || below[j]) && q.bottom <= p.top && q.left < p.right &&
                    p.left < q.right) {
                    dependent = true;
                    break;
                }
            }
        }
        below[k] = dependent;
        done[k] = true;
    }
    return below;
}

} // namespace

void ReportGenerator::Pass::printBandWithSubs(TppBand *band, std::vector<PlacedSub> &subs,
                                              Micron height, bool content)
{
    std::vector<TppSubReport *> sections;
    for (const PlacedSub &s : subs)
        if (s.sub->PrintBehavior() == pbSection)
            sections.push_back(s.sub);
    std::vector<BandPiece> pieces = takePieces();
    // Where each part ended: the flow goes on below all of them.
    std::vector<detail::BandPlacement> parts;
    bool firstRound = true;
    while (!pieces.empty() && !stopped) {
        const std::vector<bool> below = belowSubReports(pieces);
        std::vector<DrawCommand> cmds;
        std::vector<Extent> unbreakable;
        std::vector<TppSubReport *> roundSubs;
        std::vector<Micron> tops;
        std::vector<BandPiece> rest;
        Micron subBottom = 0, upperBottom = 0;
        bool roundContent = false;
        for (size_t k = 0; k < pieces.size(); ++k) {
            BandPiece &p = pieces[k];
            if (below[k]) {
                rest.push_back(std::move(p));
                continue;
            }
            if (p.sub) {
                roundSubs.push_back(p.sub);
                tops.push_back(p.top);
                subBottom = std::max(subBottom, p.bottom);
                continue;
            }
            roundContent = true;
            upperBottom = std::max(upperBottom, p.bottom);
            std::move(p.commands.begin(), p.commands.end(), std::back_inserter(cmds));
            unbreakable.insert(unbreakable.end(), p.unbreakable.begin(), p.unbreakable.end());
        }
        const Micron partHeight = rest.empty() ? height : std::max(subBottom, upperBottom);
        const bool partContent = firstRound ? content && roundContent : roundContent;
        bool keepTogether = band->KeepTogether();
        if (firstRound && !held.empty()) {
            // The held headers stay with this band.
            if (flushHeld(partHeight))
                keepTogether = false;
        }
        if (stopped)
            return;
        placeStored(cmds, unbreakable, partHeight, keepTogether, partContent);
        if (stopped)
            return;
        if (firstRound && band->AfterPrint)
            band->AfterPrint(band);
        const detail::BandPlacement placement{state.absolutePageNo, y, pieceY, pieceStart};
        parts.push_back(placement);
        runInline(roundSubs, tops, placement);
        if (stopped || rest.empty())
            break;
        // The rest of the band: below the child reports, not above its designed place (and
        // not pushed down by what stands beside the subreports: it is not below them).
        if (state.absolutePageNo == placement.page)
            y = std::max(y, placement.pieceY + subBottom - placement.pieceStart);
        for (BandPiece &p : rest) {
            p.top -= subBottom;
            p.bottom -= subBottom;
            for (DrawCommand &c : p.commands)
                detail::translate(c, 0, -subBottom);
            for (Extent &e : p.unbreakable)
                e.top -= subBottom, e.bottom -= subBottom;
        }
        height -= subBottom;
        pieces.swap(rest);
        firstRound = false;
    }
    for (const detail::BandPlacement &part : parts)
        if (state.absolutePageNo == part.page)
            y = std::max(y, part.end);
    for (TppSubReport *sub : sections) {
        if (stopped)
            return;
        if (TppChildReport *child = sub->FindChildReport())
            runSection(*child);
    }
}

// The child reports of subreports that print in the flow, each from its top (band-relative,
// on the band's last page) and its left.
void ReportGenerator::Pass::runInline(const std::vector<TppSubReport *> &subs,
                                      const std::vector<Micron> &tops,
                                      const detail::BandPlacement &band)
{
    if (subs.empty())
        return;
    const size_t origin = current;
    const detail::PageFrame originFrame = frame;
    const bool beside = subs.size() > 1;
    if (beside)
        ++retainPages;
    int32_t endPage = state.absolutePageNo;
    Micron endY = y;
    const Micron left = flowLeft;
    for (size_t i = 0; i < subs.size() && !stopped; ++i) {
        TppChildReport *child = subs[i]->FindChildReport();
        if (!child)
            continue;
        // Back to the band's page, unless a section in between changed the pages' frame.
        if (i > 0 && !frameSwitchPending && frame.firstPage == originFrame.firstPage &&
            frame.header == originFrame.header && origin < openPages.size() && origin != current)
            switchToPage(origin);
        if (state.absolutePageNo == band.page && !frameSwitchPending)
            y = std::max(band.pieceY + std::max<Micron>(0, tops[i] - band.pieceStart), marginTop);
        flowLeft = left + subs[i]->mmLeft();
        runReport(*child, false);
        flowLeft = left;
        if (state.absolutePageNo > endPage || (state.absolutePageNo == endPage && y > endY)) {
            endPage = state.absolutePageNo;
            endY = y;
        }
    }
    if (beside) {
        // Every child report ended on the last open page or before it.
        if (!openPages.empty() && current + 1 != openPages.size())
            switchToPage(openPages.size() - 1);
        if (state.absolutePageNo == endPage)
            y = endY;
        if (--retainPages == 0)
            sendFinishedPages();
    }
}

void ReportGenerator::Pass::runSection(TppChildReport &child)
{
    // A section cannot print beside anything: it goes on from the last page begun.
    if (current + 1 < openPages.size())
        switchToPage(openPages.size() - 1);
    const detail::PageFrame outer = frameSwitchPending ? restoreFrame : frame;
    const bool afterSection = frameSwitchPending;
    frameSwitchPending = false;
    TppSubReport *sub = child.SubReport();
    const bool ownNumbers = sub && sub->NumbersOwnPages();
    int32_t numberBefore = 0;
    if (page && !pageHasContent && !afterSection) {
        // Nothing but the page header is on this page yet: the section takes the page over.
        // The page was announced already: OnStartPage fires once for it.
        std::vector<rtl::String> entries = std::move(page->outline);
        openPages.pop_back();
        page = nullptr;
        --state.absolutePageNo;
        --state.pageNo;
        numberBefore = state.pageNo;
        if (ownNumbers)
            state.pageNo = 0;
        frame = frameOf(child, state.absolutePageNo + 1);
        startPage(false);
        page->outline = std::move(entries);
    } else {
        finishPage(afterSection);
        if (pageNoAfterSection >= 0) {
            state.pageNo = pageNoAfterSection;
            pageNoAfterSection = -1;
        }
        numberBefore = state.pageNo;
        if (ownNumbers)
            state.pageNo = 0;
        frame = frameOf(child, state.absolutePageNo + 1);
        startPage();
    }
    const int32_t firstPage = state.absolutePageNo;
    if (ownNumbers) {
        const std::vector<int32_t> &counts = gen.m_sectionPageCounts;
        const size_t run = ownNumberedSections++;
        sub->SetSectionPageCount(!measure && run < counts.size() ? counts[run] : 0);
    }
    const size_t floor = reprintFloor;
    reprintFloor = openGroups.size();
    const Micron left = flowLeft;
    flowLeft = marginLeft;
    runReport(child, false);
    flowLeft = left;
    reprintFloor = floor;
    if (ownNumbers) {
        const int32_t pages = state.absolutePageNo - firstPage + 1;
        if (measure)
            gen.m_sectionPageCounts.push_back(pages);
        pageNoAfterSection = numberBefore + pages;
    }
    restoreFrame = outer;
    frameSwitchPending = true;
}

} // namespace engine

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
//
// Lines and shapes with StretchWithParent and components with ShiftWithParent of a band that
// holds child reports are left out of the rounds: they follow the band's end, known only once
// the child reports printed (placeFollowers). While a band has stretched ones, the pages it
// runs over stay open so that each gets its part.
#include <algorithm>

#include "engine/generation/GenerationPass.h"
#include "engine/report/TppShape.h"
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

// Where a band-relative height of a round lands: on the part of the round that holds it.
detail::PiecePlaced locate(const std::vector<detail::PiecePlaced> &parts, Micron at)
{
    detail::PiecePlaced where = parts.front();
    for (const detail::PiecePlaced &p : parts)
        if (p.start <= at)
            where = p;
    where.y += at - where.start;
    where.start = at;
    return where;
}

// Beyond the part of a stretched line or shape that a page shows, so that only its ends that
// lie on the page are drawn (a pen is far thinner).
constexpr Micron kBeyondPage = 10000;

} // namespace

// A line or shape with StretchWithParent, or a component with ShiftWithParent, of a band that
// holds child reports: taken out of its round into out, to be placed once the band's end is
// known (placeFollowers).
bool ReportGenerator::Pass::takeFollower(BandPiece &p, const TppBand *band,
                                         std::vector<detail::Follower> &out)
{
    if (p.sub)
        return false;
    TppComponent *c = p.component;
    const bool shift = c->ShiftWithParent();
    bool stretch = false;
    if (auto *line = dynamic_cast<TppLine *>(c); line && !shift)
        stretch = line->StretchWithParent();
    else if (auto *shape = dynamic_cast<TppShape *>(c); shape && !shift)
        stretch = shape->StretchWithParent();
    if (!stretch && !shift)
        return false;
    detail::Follower f;
    f.component = c;
    f.stretch = stretch;
    f.top = p.top;
    f.bottom = stretch ? p.top + c->mmHeight() : p.bottom;
    f.fromBottom =
        std::max<Micron>(0, band->mmHeight() - (stretch ? c->mmTop() + c->mmHeight() : c->mmTop()));
    f.left = flowLeft;
    f.commands = std::move(p.commands);
    out.push_back(std::move(f));
    return true;
}

detail::PageMark ReportGenerator::Pass::continuationTop(const detail::OpenPage &open,
                                                        size_t level) const
{
    if (level < open.levels.size())
        return open.levels[level];
    return {open.bodyTop, open.bodyCommands};
}

// The band's child reports have printed and the band ends at the flow position: components
// with ShiftWithParent keep their top's distance to that end (on its page, never above where
// their round had them nor above the band's top there; one that cannot keep it lengthens the
// band), then lines and shapes with StretchWithParent reach from their top down to their
// distance above it, in a part on every page the band runs over (see placeStretched).
void ReportGenerator::Pass::placeFollowers(std::vector<detail::Follower> &followers,
                                           const detail::PiecePlaced &bandTop, size_t level,
                                           uint32_t bandFrame)
{
    // The band ends on the last page of its own frame. When its child output ended with a
    // section, that is the page the section began after (finished, still open), where the
    // flow stood then; the flow itself stays on the section's page.
    size_t endIndex = current;
    Micron bandEnd = y;
    const bool onSection = openPages.empty() || openPages[current].frame != bandFrame;
    if (onSection) {
        endIndex = SIZE_MAX;
        for (size_t i = openPages.size(); i-- > 0;)
            if (openPages[i].frame == bandFrame && openPages[i].finished &&
                openPages[i].page->pageNo >= bandTop.page) {
                endIndex = i;
                break;
            }
        if (endIndex == SIZE_MAX) // sent already: nothing of the band can follow any more
            return;
        bandEnd = openPages[endIndex].flowEnd;
    }
    detail::OpenPage &endOpen = openPages[endIndex];
    const int32_t endPage = endOpen.page->pageNo;
    const Micron endTop = bandTop.page == endPage ? bandTop.y : continuationTop(endOpen, level).y;
    Micron end = bandEnd;
    for (detail::Follower &f : followers) {
        if (f.stretch)
            continue;
        Micron at = std::max(bandEnd - f.fromBottom, endTop);
        if (f.at.page == endPage)
            at = std::max(at, f.at.y);
        if (!measure)
            for (DrawCommand &cmd : f.commands) {
                detail::translate(cmd, f.left, at - f.top);
                endOpen.page->commands.push_back(std::move(cmd));
            }
        end = std::max(end, at + f.bottom - f.top);
    }
    if (!onSection)
        y = end;
    if (measure) // lines and shapes never decide where a band breaks
        return;
    // Commands inserted per open page: the followers come in round order, so each goes in
    // at or after the places of those before it.
    std::vector<size_t> inserted(openPages.size(), 0);
    for (detail::Follower &f : followers)
        if (f.stretch)
            placeStretched(f, endPage, end, inserted, level, bandFrame);
}

// A stretched line or shape from its top to its distance above the band's end. When the band
// runs over pages it is cut the way a page break cuts a band: a part on each page, from its top
// (on the next pages, the top of the band's continuation there) down to the page's body bottom
// (on the band's last page, its own bottom). Each part goes in beneath the band's output on
// its page, as the band's components lay beneath its child reports. Shapes that are not cut
// (rounded, ellipses) stretch only on their first page.
void ReportGenerator::Pass::placeStretched(detail::Follower &f, int32_t endPage, Micron bandEnd,
                                           std::vector<size_t> &inserted, size_t level,
                                           uint32_t bandFrame)
{
    TppComponent *c = f.component;
    auto *shape = dynamic_cast<TppShape *>(c);
    const bool cuttable = !shape || shape->Shape() == stRectangle;
    LayoutContext ctx;
    ctx.fonts = &gen.m_fonts;
    std::vector<DrawCommand> cmds, part;
    ctx.out = &cmds;
    for (size_t i = 0; i < openPages.size(); ++i) {
        detail::OpenPage &open = openPages[i];
        const int32_t no = open.page->pageNo;
        // Pages of a section the child output holds are not the band's.
        if (no < f.at.page || no > endPage || open.frame != bandFrame)
            continue;
        const bool first = no == f.at.page;
        const bool last = no == endPage || !cuttable;
        const detail::PageMark from =
            first ? detail::PageMark{f.at.y, f.at.commands} : continuationTop(open, level);
        Micron to = no == endPage ? bandEnd - f.fromBottom : open.bodyBottom;
        if (first && no == endPage)
            to = std::max(to, from.y + (f.bottom - f.top));
        if (to > from.y) {
            const Micron top = first ? from.y : from.y - kBeyondPage;
            const Micron bottom = last ? to : to + kBeyondPage;
            cmds.clear();
            ctx.shift = top - c->mmTop();
            ctx.height = bottom - top;
            c->Layout(ctx);
            for (DrawCommand &cmd : cmds)
                detail::translate(cmd, f.left, 0);
            if (!first) {
                part.clear();
                detail::takePiece(cmds, from.y, 0, 0, part);
            }
            if (!last) {
                part.clear();
                detail::takePiece(cmds, to, 0, 0, part);
                cmds.swap(part);
            }
            std::vector<DrawCommand> &into = open.page->commands;
            const size_t at = std::min(into.size(), from.commands + inserted[i]);
            into.insert(into.begin() + std::ptrdiff_t(at), std::make_move_iterator(cmds.begin()),
                        std::make_move_iterator(cmds.end()));
            inserted[i] += cmds.size();
        }
        if (last)
            break;
    }
}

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
    // Components that follow the band's end (takeFollower), when a child report prints in
    // it: the pages the band runs over stay open until they are placed, and record where the
    // band's continuation begins on them.
    bool follow = false, stretch = false;
    if (sections.size() < subs.size())
        for (const BandPiece &p : pieces) {
            if (!p.sub && p.component->ShiftWithParent())
                follow = true;
            else if (auto *line = dynamic_cast<TppLine *>(p.component))
                stretch = stretch || line->StretchWithParent();
            else if (auto *shape = dynamic_cast<TppShape *>(p.component))
                stretch = stretch || shape->StretchWithParent();
        }
    follow = follow || stretch;
    std::vector<detail::Follower> followers;
    std::vector<detail::PiecePlaced> placed;
    detail::PiecePlaced bandTop;
    const size_t level = openGroups.size();
    const uint32_t bandFrame = frame.serial;
    // Undone on every way out; the pages are handed on only when the band ends normally.
    struct Retain {
        Pass &pass;
        bool on;
        void release()
        {
            pass.retainPages -= on;
            pass.trackLevels -= on;
            on = false;
        }
        ~Retain() { release(); }
    } retain{*this, follow};
    // Kept for every follower: the band may end on a page that a section of its child output
    // went on from.
    retainPages += follow;
    trackLevels += follow;
    bool firstRound = true;
    while (!pieces.empty() && !stopped) {
        const std::vector<bool> below = belowSubReports(pieces);
        std::vector<DrawCommand> cmds;
        std::vector<Extent> unbreakable;
        std::vector<TppSubReport *> roundSubs;
        std::vector<Micron> tops;
        std::vector<BandPiece> rest;
        std::vector<detail::Follower> roundFollowers;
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
            if (follow && takeFollower(p, band, roundFollowers))
                continue;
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
        placed.clear();
        std::vector<detail::PiecePlaced> *log = pieceLog;
        if (follow)
            pieceLog = &placed;
        placeStored(cmds, unbreakable, partHeight, keepTogether, partContent);
        pieceLog = log;
        if (stopped)
            return;
        if (!placed.empty()) {
            if (firstRound)
                bandTop = placed.front();
            for (detail::Follower &f : roundFollowers) {
                f.at = locate(placed, f.top);
                followers.push_back(std::move(f));
            }
        }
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
    if (!followers.empty() && !stopped)
        placeFollowers(followers, bandTop, level, bandFrame);
    if (follow) {
        retain.release();
        if (!retainPages)
            sendFinishedPages();
    }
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
    // The groups open now are the band's; the child reports' own groups come after them.
    const size_t level = openGroups.size();
    const size_t outerLevel = continueLevel;
    if (beside)
        ++trackLevels;
    for (size_t i = 0; i < subs.size() && !stopped; ++i) {
        TppChildReport *child = subs[i]->FindChildReport();
        if (!child)
            continue;
        // On the pages an earlier one began, a later one goes on below the band's groups'
        // headers, with its own groups' headers reprinted there.
        continueLevel = i > 0 ? level : outerLevel;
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
    continueLevel = outerLevel;
    if (beside) {
        --trackLevels;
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
    // The open groups are the main flow's: the section's pages, the first included, reprint
    // none of their headers.
    const size_t floor = reprintFloor;
    reprintFloor = openGroups.size();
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

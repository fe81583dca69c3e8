// ReportGenerator::Pass: one walk of a report's records that lays its bands out into pages —
// the counting pass (measure: nothing drawn, pages only counted) or the printing pass.
//
// The page flow: every page opens with the page header in force and the headers of the open
// groups that reprint on subsequent pages, then takes flow bands (title, group headers,
// details, group footers, summary, inline child reports) down to the top of the page footer,
// which closes it. The page header and footer in force are the main report's, or a section
// subreport's while its pages print (a Frame). A title with NewPage has its page to itself.
//
// A flow band that does not fit what remains of the page: a KeepTogether band moves to the
// next page whole; any other band, and a KeepTogether band taller than a page, breaks — at
// the lowest height that cuts no component (a stretched text: none of its lines; lines and
// rectangles are cut), the rest continuing on the next page, and as many pages as it needs.
// On a page holding no other band the first part always takes something, so every band ends.
// A reprinted group header taller than what the page leaves breaks the same way.
//
// A KeepTogether group is held back, band by band, while it could still fit on one page: when
// it ends, it is placed where it stands if it fits there, or on the next page. A group that
// outgrows a page is let go, its header staying with the band after it.
//
// When a band grew, StretchWithParent lines and shapes reach down as far as the band grew and
// ShiftWithParent components keep their distance to its bottom (see followParent).
//
// Child subreports print their child reports in the flow, each from its own top and left on
// the band's page; side by side ones print side by side, and the pages the first one opens
// stay open (not handed to the device) until the others have printed beside it (a later one
// goes on there below the band's groups' headers, with its own groups' headers reprinted).
// Components of the band below a subreport (by the rule for stretched components) print below
// the lowest of the subreports' output, keeping their distance to the subreports' bottom;
// its StretchWithParent lines and shapes and ShiftWithParent components follow the band's
// end below the child output, over as many pages as it took (GenerationSubReports.cpp).
//
// Internal to the generation; ReportGenerator.h is the interface.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/generation/BandLayout.h"
#include "engine/generation/ReportGenerator.h"

namespace engine
{

class TppDBCalc;
class TppVariable;
class TppSubReport;
class TppChildReport;

namespace detail
{

// The calcs and variables of one report's own bands (not its subreports'), found once.
struct ReportValues {
    std::vector<TppDBCalc *> calcs;
    std::vector<TppVariable *> variables;
};

// One component of the band being laid out, by its index among the band's components.
struct LaidSlot {
    enum Kind : uint8_t { None, Laid, Sub };
    TppComponent *component = nullptr;
    uint32_t begin = 0, end = 0; // its commands in the band's buffer
    Micron height = 0;           // as printed, for one that can grow
    Kind kind = None;
    bool grows = false;
};

// A band's components sorted once per pass (checked against the band's list on every use):
// the type tests are a large part of laying out a one-line band, and what a band owns hardly
// ever changes while it prints.
struct BandPlan {
    const TppBand *band = nullptr;
    std::vector<rtl::TComponent *> owned;
    // With the addresses: a component freed during the print and another made at the same
    // address must not inherit its plan.
    std::vector<const KxClassDescriptor *> classes;
    std::vector<TppComponent *> printable;  // per owned component, null when not printable
    std::vector<TppSubReport *> subReports; // per owned component, null when not a subreport
};

// The page header and footer in force and the bottom of the body between them.
struct PageFrame {
    TppHeaderBand *header = nullptr;
    TppFooterBand *footer = nullptr;
    Micron bodyBottom = 0;
    int32_t firstPage = 1; // absolute number of the frame's first page
    uint32_t serial = 0;   // which frame: the main report's keeps its own across sections
};

// A band of a KeepTogether group laid out and held back (see the top of this file).
struct HeldBand {
    TppGroup *group = nullptr; // a header: the group it opens, null once that group closed
    bool header = false;
    Micron height = 0;
    Micron left = 0; // the flow's left edge it was laid out for
    bool keepTogether = false;
    bool content = false;
    std::vector<DrawCommand> commands;
    std::vector<Extent> unbreakable;
    std::vector<rtl::String> outline; // entries that go to the page it lands on
};

// A position on a page with the number of commands the page held then: what is inserted
// there goes beneath what came after it.
struct PageMark {
    Micron y = 0;
    size_t commands = 0;
};

// A page begun and not yet handed to the device: the current one, and while side by side
// child reports print (or a band that stretches with its child reports prints), the pages
// begun since.
struct OpenPage {
    std::unique_ptr<Page> page;
    Micron bodyTop = 0;    // the flow position below its page header and reprinted headers
    Micron bodyBottom = 0; // the top of its page footer
    size_t bodyCommands = 0;
    // While levels are tracked: where the reprinted headers of open group i began, so that
    // what continues inside group i's band (a child report beside another, a frame around a
    // child report) starts above the headers of the groups within.
    std::vector<PageMark> levels;
    Micron y = 0;       // the flow position on it while another page is current
    Micron flowEnd = 0; // the flow position when it was finished
    uint32_t frame = 0; // the serial of the frame it was begun in
    int32_t pageNo = 0;
    bool hasBands = false, hasContent = false;
    bool finished = false; // footer printed, OnEndPage fired
};

// A component of a band that holds subreports, taken out of the band's buffer to print in
// parts around the child reports. Band-relative, after shifting.
struct BandPiece {
    Micron top = 0, bottom = 0, left = 0, right = 0;
    TppComponent *component = nullptr;
    TppSubReport *sub = nullptr; // an inline subreport
    std::vector<DrawCommand> commands;
    std::vector<Extent> unbreakable;
};

// A subreport of the band just laid out, with its band-relative top after shifting.
struct PlacedSub {
    TppSubReport *sub = nullptr;
    Micron top = 0;
    uint32_t slot = 0;
};

// A part of a band placed: the page, its position there and the band height it begins at.
struct PiecePlaced {
    int32_t page = 0;
    Micron y = 0, start = 0;
    size_t commands = 0; // the page's commands before it
};

// A component of a band holding child reports that follows the band's final bottom: a line or
// shape with StretchWithParent, a component with ShiftWithParent.
struct Follower {
    TppComponent *component = nullptr;
    bool stretch = false;
    Micron top = 0, bottom = 0; // band-relative, in the coordinates of its round
    Micron fromBottom = 0;      // designed distance of its bottom (stretch) or top to the band's
    Micron left = 0;            // the flow's left edge
    std::vector<DrawCommand> commands;
    PiecePlaced at; // where its top would have landed in its round
};

// Where a band ended up, for the child reports of its subreports.
struct BandPlacement {
    int32_t page = 0;                  // absolute number of the page its last part is on
    Micron end = 0;                    // the flow position below it
    Micron pieceY = 0, pieceStart = 0; // its last part: page position and band-relative start
};

} // namespace detail

struct ReportGenerator::Pass {
    Pass(ReportGenerator &gen, TppDevice *device, bool measure,
         const std::function<bool()> &cancelled);

    void run();

    ReportGenerator &gen;
    TppReport &report;
    TppDevice *device;
    bool measure;
    const std::function<bool()> &cancelled;
    TppPrintState &state;
    // Counting pass of a report whose page breaks follow from the record count alone
    // (countsWithoutValues): records are walked but not read.
    bool recordCountOnly = false;
    bool stopped = false;

  private:
    Micron paperWidth = 0, paperHeight = 0, marginLeft = 0, marginTop = 0, marginBottom = 0;
    Orientation orientation = Orientation::Portrait;
    bool outline = false;
    bool exportRecords = false;

    detail::PageFrame frame;
    // After a section the main report's frame returns with the next band that prints (so
    // that a section that ends the report leaves no empty page behind).
    detail::PageFrame restoreFrame;
    bool frameSwitchPending = false;
    // The page number the page before the main report's next one has, after a section that
    // numbered its own pages; -1 when none.
    int32_t pageNoAfterSection = -1;
    size_t ownNumberedSections = 0; // sections numbering their own pages, run so far
    // A title with NewPage printed: the next band starts a page.
    bool newPagePending = false;

    std::vector<detail::OpenPage> openPages;
    size_t current = 0;  // index of the current page in openPages
    int retainPages = 0; // > 0: finished pages stay open (side by side child reports)
    int trackLevels = 0; // > 0: pages begun record OpenPage::levels
    // While a later one of side by side child reports prints: the open groups' level it
    // continues at on a page another one began (SIZE_MAX otherwise).
    size_t continueLevel = SIZE_MAX;
    std::vector<detail::PiecePlaced> *pieceLog = nullptr; // parts placed, while set
    Page *page = nullptr;
    Micron y = 0;
    Micron flowLeft = 0;               // left edge of the flow: the margin plus subreport lefts
    bool pageHasBands = false;         // a flow band (or part of one) is on the page
    bool pageHasContent = false;       // ... and one of them had something to print
    Micron pieceY = 0, pieceStart = 0; // where the last placed part of a band began

    // The band being laid out: its commands (band-relative) and components.
    std::vector<DrawCommand> buffer;
    // The command storage of the page sent last, emptied, for the next page to take over.
    std::vector<DrawCommand> spareCommands;
    std::vector<detail::LaidSlot> slots;
    std::vector<detail::BandItem> items; // built only when needed
    std::vector<uint32_t> itemSlots;
    bool itemsBuilt = false;
    bool bandPrintable = false;

    std::vector<TppGroup *> openGroups; // outermost first
    std::vector<Micron> openGroupLeft;  // the flow's left edge of each
    size_t reprintFloor = 0;            // open groups below it belong to another frame
    bool reprinting = false;
    std::vector<detail::HeldBand> held;
    TppGroup *keepWhole = nullptr;           // the KeepTogether group whose bands are held
    std::vector<rtl::String> pendingOutline; // entries for the page the next band lands on

    std::vector<detail::ReportValues> valuesCache;
    std::vector<TppCustomReport *> valuesOwners;

    uint32_t frameSerials = 0;
    detail::PageFrame frameOf(TppCustomReport &r, int32_t firstPage);
    void startPage(bool announce = true);
    void finishPage(bool lastOfFrame);
    void sendFinishedPages();
    void switchToPage(size_t index);
    void newPage();
    void ensurePage();
    void reprintGroupHeaders(size_t from = 0, bool freshPage = true);

    std::deque<detail::BandPlan> plans; // a deque: plans handed out stay where they are
    const detail::BandPlan &planOf(TppBand *band);
    Micron layoutBand(TppBand *band, std::vector<detail::PlacedSub> &subs);
    void shiftStretched(TppBand *band, std::vector<detail::PlacedSub> &subs, Micron &height);
    void followParent(TppBand *band, Micron height, LayoutContext &ctx);
    void buildItems();
    void addUnbreakable(size_t item, const std::vector<DrawCommand> &cmds,
                        std::vector<detail::Extent> &out);
    std::vector<detail::Extent> unbreakable(const std::vector<DrawCommand> &cmds);
    void slotsFromDesign(TppBand *band);

    void place(Micron atY, Micron atX);
    // A band (or part of one) placed at atY; start is the band height it begins at.
    void notePiece(Micron atY, Micron start, bool content)
    {
        pieceY = atY;
        pieceStart = start;
        if (pieceLog)
            pieceLog->push_back(
                {state.absolutePageNo, atY, start, page ? page->commands.size() : 0});
        pageHasBands = true;
        pageHasContent = pageHasContent || content;
        if (!pendingOutline.empty())
            flushOutline();
    }
    void flushOutline();
    void placeFlow(Micron height, bool keepTogether, bool content);
    void placeStored(std::vector<DrawCommand> &cmds, const std::vector<detail::Extent> &unbreakable,
                     Micron height, bool keepTogether, bool content);
    void placeParts(std::vector<DrawCommand> &cmds, const std::vector<detail::Extent> &unbreakable,
                    Micron height, bool content);

    void holdBand(TppGroup *header, Micron height, bool keepTogether, bool content);
    bool fitsWithHeld(Micron height) const;
    bool flushHeld(Micron nextHeight);
    void resolveWholeGroup();
    void placeHeldBand(detail::HeldBand &h, bool moveWhole);

    void printBand(TppBand *band, TppGroup *holdFor = nullptr);
    void printFixedBand(TppBand *band, Micron atY);
    void placeFixedBand(TppBand *band);

    // Subreports (GenerationSubReports.cpp).
    void printBandWithSubs(TppBand *band, std::vector<detail::PlacedSub> &subs, Micron height,
                           bool content);
    std::vector<detail::BandPiece> takePieces();
    bool takeFollower(detail::BandPiece &piece, const TppBand *band,
                      std::vector<detail::Follower> &out);
    detail::PageMark continuationTop(const detail::OpenPage &open, size_t level) const;
    void placeFollowers(std::vector<detail::Follower> &followers,
                        const detail::PiecePlaced &bandTop, size_t level, uint32_t bandFrame);
    void placeStretched(detail::Follower &f, int32_t endPage, Micron bandEnd,
                        std::vector<size_t> &inserted, size_t level, uint32_t bandFrame);
    void runInline(const std::vector<TppSubReport *> &subs, const std::vector<Micron> &tops,
                   const detail::BandPlacement &band);
    void runSection(TppChildReport &child);

    void openGroup(TppGroup *group, Micron left);
    void closeGroup(TppGroup *group);
    void runReport(TppCustomReport &r, bool main);
    detail::ReportValues &valuesOf(TppCustomReport &r);
    void exportRecord(TppCustomReport &r);
};

} // namespace engine

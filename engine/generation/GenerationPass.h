// ReportGenerator::Pass: one walk of a report's records that lays its bands out into pages —
// the counting pass (measure: nothing drawn, pages only counted) or the printing pass.
//
// The page flow: every page opens with the page header in force and the headers of the open
// groups that reprint on subsequent pages, then takes flow bands (title, group headers,
// details, group footers, summary, inline child reports) down to the top of the page footer,
// which closes it. The page header and footer in force are the main report's, or a section
// subreport's while its pages print (a Frame).
//
// A flow band that does not fit what remains of the page: a KeepTogether band moves to the
// next page whole; any other band, and a KeepTogether band taller than a page, breaks — at
// the lowest height that cuts no component (a stretched text: none of its lines; lines and
// rectangles are cut), the rest continuing on the next page, and as many pages as it needs.
// On a page holding no other band the first part always takes something, so every band ends.
// A header of a KeepTogether group is held back until the band after it is laid out and
// moves to the next page together with it when the two do not fit.
//
// Internal to the generation; ReportGenerator.h is the interface.
#pragma once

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
};

// A group header laid out and held until the band after it is laid out.
struct HeldBand {
    TppGroup *group = nullptr;
    Micron height = 0;
    bool keepTogether = false;
    std::vector<DrawCommand> commands;
    std::vector<Extent> unbreakable;
};

// A subreport of the band just laid out, with its band-relative top after shifting.
struct PlacedSub {
    TppSubReport *sub = nullptr;
    Micron top = 0;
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

    std::unique_ptr<Page> page;
    Micron y = 0;
    bool pageHasBands = false;         // a flow band (or part of one) is on the page
    bool pageHasContent = false;       // ... and one of them had something to print
    Micron pieceY = 0, pieceStart = 0; // where the last placed part of a band began

    // The band being laid out: its commands (band-relative) and components.
    std::vector<DrawCommand> buffer;
    std::vector<detail::LaidSlot> slots;
    std::vector<detail::BandItem> items; // built only when needed
    std::vector<uint32_t> itemSlots;
    bool itemsBuilt = false;
    bool bandPrintable = false;

    std::vector<TppGroup *> openGroups; // outermost first
    size_t reprintFloor = 0;            // open groups below it belong to another frame
    std::vector<detail::HeldBand> held;
    std::vector<rtl::String> pendingOutline; // entries for the page the next band lands on

    std::vector<detail::ReportValues> valuesCache;
    std::vector<TppCustomReport *> valuesOwners;

    detail::PageFrame frameOf(TppCustomReport &r, int32_t firstPage) const;
    void startPage();
    void finishPage(bool lastOfFrame);
    void newPage();
    void ensurePage();
    void reprintGroupHeaders();

    std::deque<detail::BandPlan> plans; // a deque: plans handed out stay where they are
    const detail::BandPlan &planOf(TppBand *band);
    Micron layoutBand(TppBand *band, std::vector<detail::PlacedSub> &subs);
    void shiftStretched(TppBand *band, std::vector<detail::PlacedSub> &subs, Micron &height);
    void buildItems();
    std::vector<detail::Extent> unbreakable(const std::vector<DrawCommand> &cmds);
    void slotsFromDesign(TppBand *band);

    void place(Micron atY);
    // A band (or part of one) placed at atY; start is the band height it begins at.
    void notePiece(Micron atY, Micron start, bool content)
    {
        pieceY = atY;
        pieceStart = start;
        pageHasBands = true;
        pageHasContent = pageHasContent || content;
        if (!pendingOutline.empty())
            flushOutline();
    }
    void flushOutline();
    void placeFlow(Micron height, bool keepTogether, bool content);
    void placeParts(std::vector<DrawCommand> &cmds, const std::vector<detail::Extent> &unbreakable,
                    Micron height, bool content);
    void placeHeld(Micron nextHeight);

    void printBand(TppBand *band, TppGroup *holdFor = nullptr);
    void printFixedBand(TppBand *band, Micron atY);
    void placeFixedBand(TppBand *band);
    void runSubReport(const detail::PlacedSub &placed, const detail::BandPlacement &band);
    void runSection(TppChildReport &child);
    void openGroup(TppGroup *group);
    void closeGroup(TppGroup *group);
    void runReport(TppCustomReport &r, bool main);
    detail::ReportValues &valuesOf(TppCustomReport &r);
    void exportRecord(TppCustomReport &r);
};

} // namespace engine

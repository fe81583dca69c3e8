// BandLayout: the geometry steps of printing one band — moving components below stretched
// ones, and finding where a band that does not fit breaks between pages.
//
// Generation lays a band's components out into draw commands at band-relative coordinates
// (ReportGenerator). When a component stretched, shiftItems() works out how far each
// component below it moves down; when the band is taller than what remains of the page,
// findBreak() picks the height at which it breaks and takePiece() hands out the commands of
// the part above it. Both work on plain boxes, so the pass that only counts pages and the
// pass that prints make the same decisions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/pages/Page.h"

namespace engine::detail
{

// One component of a band as laid out for the current record.
struct BandItem {
    Micron left = 0, right = 0;  // design box, band-relative
    Micron top = 0, bottom = 0;  // design box
    Micron growth = 0;           // how much taller it printed than designed
    Micron shift = 0;            // result of shiftItems
    int32_t relativeTo = -1;     // index of its ShiftRelativeTo item, -1 for the band's rule
    uint32_t begin = 0, end = 0; // its commands in the band's command list
};

// The indexes of boxes (anything with top and bottom) taken top to bottom: by top, then by
// bottom, then in list order, so that a band's layout does not depend on the order it owns
// its components in.
template <class Box> std::vector<uint32_t> topDownOrder(const std::vector<Box> &boxes)
{
    std::vector<uint32_t> order(boxes.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const Box &x = boxes[a], &y = boxes[b];
        if (x.top != y.top)
            return x.top < y.top;
        if (x.bottom != y.bottom)
            return x.bottom < y.bottom;
        return a < b;
    });
    return order;
}

// Sets every item's shift. An item with relativeTo keeps its distance to that item when it
// lies above it; every other item moves down by the largest (shift + growth) of the items
// that end at or above its top and overlap it horizontally. Items are taken top to bottom
// (ties: the lower bottom, then the list order), so the result does not depend on the order
// the band owns its components in. O(n log n) in the number of items.
void shiftItems(std::vector<BandItem> &items);

// The vertical extent of something on a band: a component that must not be cut, a line of
// a stretched text.
struct Extent {
    Micron top = 0, bottom = 0;
};

Extent extentOf(const DrawCommand &cmd);
// Commands that may be cut at a page break: lines and plain rectangles (frames, backgrounds).
bool isCuttable(const DrawCommand &cmd);

// Where the part of a band that starts at start breaks when at most limit - start fits: the
// highest break at or below limit that crosses no unbreakable extent begun at or below start.
// Answers start or less when nothing fits; with mustProgress (a page with nothing else on it)
// an extent that begins at start and does not fit is cut instead, so the break lies below
// start.
Micron findBreak(const std::vector<Extent> &unbreakable, Micron start, Micron limit,
                 bool mustProgress);

// Moves the commands of rest that begin above breakAt into piece, translated by (dx, dy);
// cuttable commands that cross breakAt are cut, their lower part staying in rest.
void takePiece(std::vector<DrawCommand> &rest, Micron breakAt, Micron dx, Micron dy,
               std::vector<DrawCommand> &piece);

// Moves a command by (dx, dy). Inline: every command of every page passes through it.
inline void translate(DrawCommand &cmd, Micron dx, Micron dy)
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

} // namespace engine::detail

// The geometry steps of a band against their rules stated the plain way: the shift of every
// component below stretched ones and the height a band breaks at, over many small random
// bands full of ties, zero widths and heights and chains of overlapping components.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/generation/BandLayout.h"

using namespace engine;
using engine::detail::BandItem;
using engine::detail::Extent;

namespace
{

// An item moves down by the largest (shift + growth) of the items before it top-down that end
// at or above its top and overlap it horizontally, or keeps its distance to the item it
// shifts relative to when that one comes before it.
std::vector<Micron> shiftsByTheRule(std::vector<BandItem> items)
{
    const std::vector<uint32_t> order = detail::topDownOrder(items);
    std::vector<Micron> shifts(items.size());
    for (size_t r = 0; r < order.size(); ++r) {
        BandItem &item = items[order[r]];
        Micron shift = 0;
        bool relative = false;
        for (size_t q = 0; q < r; ++q)
            if (int32_t(order[q]) == item.relativeTo) {
                shift = items[order[q]].shift + items[order[q]].growth;
                relative = true;
            }
        for (size_t q = 0; q < r && !relative; ++q) {
            const BandItem &above = items[order[q]];
            if (above.bottom <= item.top && above.left < item.right && item.left < above.right)
                shift = std::max(shift, above.shift + above.growth);
        }
        item.shift = shifts[order[r]] = shift;
    }
    return shifts;
}

// The highest break at or below limit that no extent beginning at or below from crosses.
Micron breakByTheRule(const std::vector<Extent> &extents, Micron from, Micron limit)
{
    for (Micron b = limit;; --b) {
        bool crossed = false;
        for (const Extent &e : extents)
            crossed = crossed || (e.top >= from && e.top < b && b < e.bottom);
        if (!crossed)
            return b;
    }
}

} // namespace

TEST(BandLayout, ShiftsFollowTheRuleOnRandomBands)
{
    std::mt19937 rng(20261219);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int band = 0; band < 3000; ++band) {
        const int n = pick(1, 40);
        const int span = pick(3, 30); // small, so edges and tops often coincide
        const bool negativeWidths = band % 10 == 9;
        std::vector<BandItem> items(static_cast<size_t>(n));
        for (BandItem &item : items) {
            item.left = pick(0, span);
            item.right = item.left + pick(negativeWidths ? -3 : 0, 8) * (pick(0, 3) ? 1 : 0);
            item.top = pick(0, span);
            item.bottom = item.top + pick(band % 7 == 6 ? -2 : 0, 6);
            item.growth = pick(0, 2) ? 0 : pick(0, 20);
            item.relativeTo = pick(0, 5) ? -1 : pick(-1, n);
        }
        const std::vector<Micron> expected = shiftsByTheRule(items);
        detail::shiftItems(items);
        for (size_t k = 0; k < items.size(); ++k)
            ASSERT_EQ(items[k].shift, expected[k]) << "band " << band << " item " << k;
    }
}

TEST(BandLayout, ShiftsOfAWideBandBelowOneStretchedComponent)
{
    // A memo across the band grows; a grid of labels below it and a column to its side.
    std::vector<BandItem> items;
    BandItem memo;
    memo.left = 0, memo.right = 100000, memo.top = 0, memo.bottom = 4000, memo.growth = 9000;
    items.push_back(memo);
    for (int k = 0; k < 5000; ++k) {
        BandItem label;
        label.left = (k % 100) * 1000;
        label.right = label.left + 900;
        label.top = 5000 + (k / 100) * 1000;
        label.bottom = label.top + 900;
        items.push_back(label);
    }
    BandItem side;
    side.left = 100000, side.right = 120000, side.top = 5000, side.bottom = 6000;
    items.push_back(side);
    detail::shiftItems(items);
    for (size_t k = 1; k + 1 < items.size(); ++k)
        ASSERT_EQ(items[k].shift, 9000) << k;
    EXPECT_EQ(items.back().shift, 0); // touches the memo's edge only
}

TEST(BandLayout, BreaksFollowTheRuleOnRandomExtents)
{
    std::mt19937 rng(1912);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int band = 0; band < 3000; ++band) {
        std::vector<Extent> extents;
        const int n = pick(0, 30);
        const bool chain = band % 3 == 0; // each extent overlapping the next
        for (int k = 0; k < n; ++k) {
            const Micron top = chain ? Micron(2 * k + pick(0, 1)) : Micron(pick(0, 60));
            extents.push_back({top, top + pick(chain ? 3 : 0, chain ? 6 : 15)});
        }
        const Micron start = pick(0, 20), limit = start + pick(-2, 50);
        for (bool mustProgress : {false, true}) {
            Micron expected;
            if (limit <= start) {
                expected = mustProgress ? start + 1 : start;
            } else {
                expected = breakByTheRule(extents, start, limit);
                if (expected <= start && mustProgress)
                    expected = breakByTheRule(extents, start + 1, limit);
            }
            ASSERT_EQ(detail::findBreak(extents, start, limit, mustProgress), expected)
                << "band " << band << " start " << start << " limit " << limit << " mustProgress "
                << mustProgress;
        }
    }
}

TEST(BandLayout, BreakAboveALongChainOfOverlappingComponents)
{
    // Every component overlaps the next: the break moves up to the top of the chain.
    std::vector<Extent> chain;
    for (Micron k = 0; k < 10000; ++k)
        chain.push_back({1000 + 10 * k, 1000 + 10 * k + 15});
    EXPECT_EQ(detail::findBreak(chain, 0, 50000, false), 1000);
    EXPECT_EQ(detail::findBreak(chain, 0, 500, false), 500);
    // Started inside the chain: only what begins at or below the start counts.
    EXPECT_EQ(detail::findBreak(chain, 20000, 50000, false), 20000);
    // With nothing else on the page the first component is cut: the break follows the rest.
    EXPECT_EQ(detail::findBreak(chain, 1000, 50000, true), 1010);
}

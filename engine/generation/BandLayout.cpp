// Shifting components below stretched ones and breaking bands between pages.
#include "engine/generation/BandLayout.h"

#include <algorithm>

namespace engine::detail
{

namespace
{

// The largest value over ranges of horizontal slots, raised over ranges: a segment tree whose
// node holds the largest value raised over its whole range (raised) and the largest value
// anywhere inside it (top).
class RangeMax
{
  public:
    explicit RangeMax(size_t slots)
        : m_n(std::max<size_t>(slots, 1)), m_raised(4 * m_n, 0), m_top(4 * m_n, 0)
    {
    }
    void raise(size_t lo, size_t hi, Micron v) { raise(1, 0, m_n - 1, lo, hi, v); }
    Micron max(size_t lo, size_t hi) const { return max(1, 0, m_n - 1, lo, hi); }

  private:
    void raise(size_t node, size_t b, size_t e, size_t lo, size_t hi, Micron v)
    {
        if (hi < b || e < lo)
            return;
        m_top[node] = std::max(m_top[node], v);
        if (lo <= b && e <= hi) {
            m_raised[node] = std::max(m_raised[node], v);
            return;
        }
        const size_t mid = b + (e - b) / 2;
        raise(2 * node, b, mid, lo, hi, v);
        raise(2 * node + 1, mid + 1, e, lo, hi, v);
    }
    Micron max(size_t node, size_t b, size_t e, size_t lo, size_t hi) const
    {
        if (hi < b || e < lo)
            return 0;
        if (lo <= b && e <= hi)
            return m_top[node];
        const size_t mid = b + (e - b) / 2;
        return std::max(
            {m_raised[node], max(2 * node, b, mid, lo, hi), max(2 * node + 1, mid + 1, e, lo, hi)});
    }

    size_t m_n;
    std::vector<Micron> m_raised, m_top;
};

// An item that follows another one placed before it (ShiftRelativeTo) moves with that one
// alone: its shift, and true. False for an item that follows none.
bool shiftOfFollowed(const std::vector<BandItem> &items, const std::vector<uint32_t> &rank,
                     uint32_t r, const BandItem &item, Micron &shift)
{
    const int32_t rel = item.relativeTo;
    if (rel < 0 || size_t(rel) >= items.size() || rank[size_t(rel)] >= r)
        return false;
    const BandItem &above = items[size_t(rel)];
    shift = above.shift + above.growth;
    return true;
}

// The rule of shiftItems item by item against every item above: for bands with a component
// of negative width, whose overlaps the slots below cannot express.
void shiftItemsPairwise(std::vector<BandItem> &items, const std::vector<uint32_t> &order,
                        const std::vector<uint32_t> &rank)
{
    const size_t n = items.size();
    for (uint32_t r = 0; r < n; ++r) {
        BandItem &item = items[order[r]];
        Micron shift = 0;
        if (!shiftOfFollowed(items, rank, r, item, shift)) {
            for (uint32_t q = 0; q < r; ++q) {
                const BandItem &above = items[order[q]];
                if (above.bottom <= item.top && above.left < item.right && item.left < above.right)
                    shift = std::max(shift, above.shift + above.growth);
            }
        }
        item.shift = shift;
    }
}

} // namespace

void shiftItems(std::vector<BandItem> &items)
{
    const size_t n = items.size();
    const std::vector<uint32_t> order = topDownOrder(items);
    std::vector<uint32_t> rank(n);
    for (uint32_t r = 0; r < n; ++r)
        rank[order[r]] = r;
    for (const BandItem &item : items)
        if (item.right < item.left)
            return shiftItemsPairwise(items, order, rank);

    // Horizontal slots: the distinct edges x0 < x1 < ... are slots 0, 2, 4, ...; the open
    // gaps between them the odd slots. An item of positive width covers the slots strictly
    // inside it, one of no width the slot of its edge. Two items overlap horizontally when
    // one covers a slot the other covers, except two items of no width, which never do:
    // so those are kept apart (points) from the rest (spans).
    std::vector<Micron> edges;
    edges.reserve(2 * n);
    for (const BandItem &item : items) {
        edges.push_back(item.left);
        edges.push_back(item.right);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    auto slotOf = [&](Micron x) {
        return 2 * size_t(std::lower_bound(edges.begin(), edges.end(), x) - edges.begin());
    };
    RangeMax spans(2 * edges.size()), points(2 * edges.size());

    // Items above the current one enter the trees once their bottom is at or above its top:
    // tops only grow in top-down order, so each enters once.
    auto later = [&](uint32_t a, uint32_t b) { return items[a].bottom > items[b].bottom; };
    std::vector<uint32_t> waiting; // a heap, lowest bottom first
    for (uint32_t r = 0; r < n; ++r) {
        BandItem &item = items[order[r]];
        while (!waiting.empty() && items[waiting.front()].bottom <= item.top) {
            const BandItem &above = items[waiting.front()];
            const size_t lo = slotOf(above.left), hi = slotOf(above.right);
            if (lo == hi)
                points.raise(lo, lo, above.shift + above.growth);
            else
                spans.raise(lo + 1, hi - 1, above.shift + above.growth);
            std::pop_heap(waiting.begin(), waiting.end(), later);
            waiting.pop_back();
        }
        Micron shift = 0;
        if (!shiftOfFollowed(items, rank, r, item, shift)) {
            const size_t lo = slotOf(item.left), hi = slotOf(item.right);
            if (lo == hi)
                shift = spans.max(lo, lo);
            else
                shift = std::max(spans.max(lo + 1, hi - 1), points.max(lo + 1, hi - 1));
        }
        item.shift = shift;
        waiting.push_back(order[r]);
        std::push_heap(waiting.begin(), waiting.end(), later);
    }
}

Extent extentOf(const DrawCommand &cmd)
{
    return std::visit(
        [](const auto &c) -> Extent {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, LineCmd>)
                return {std::min(c.y1, c.y2), std::max(c.y1, c.y2)};
            else
                return {c.y, c.y + c.height};
        },
        cmd);
}

bool isCuttable(const DrawCommand &cmd)
{
    if (std::holds_alternative<LineCmd>(cmd))
        return true;
    const auto *shape = std::get_if<ShapeCmd>(&cmd);
    return shape && shape->kind == ShapeKind::Rectangle;
}

namespace
{

// The highest break at or above breakAt inside no extent that begins at or below from, for
// extents overlapping in a chain: sorted by top, the overlapping ones merge into runs, and
// the break moves to the top of the run around it.
Micron lowerBreakThroughRuns(const std::vector<Extent> &unbreakable, Micron from, Micron breakAt)
{
    std::vector<Extent> open;
    for (const Extent &e : unbreakable)
        if (e.top >= from && e.top < breakAt && e.bottom > e.top)
            open.push_back(e);
    std::sort(open.begin(), open.end(),
              [](const Extent &a, const Extent &b) { return a.top < b.top; });
    Micron result = breakAt;
    for (size_t i = 0; i < open.size();) {
        Extent run = open[i++];
        while (i < open.size() && open[i].top < run.bottom)
            run.bottom = std::max(run.bottom, open[i++].bottom);
        if (run.top < breakAt && breakAt < run.bottom)
            result = run.top;
    }
    return result;
}

// Lowers the break above every extent it would cut; extents that begin above `from` are
// left to be cut.
Micron lowerBreak(const std::vector<Extent> &unbreakable, Micron from, Micron breakAt)
{
    // Each round moves the break up to the top of the extents it cuts, which is nearly always
    // the last round; a chain of extents each overlapping the next would take a round per
    // extent, so after a few rounds the rest is done through runs.
    for (int round = 0; round < 4; ++round) {
        Micron lowered = breakAt;
        for (const Extent &e : unbreakable)
            if (e.top >= from && e.top < lowered && e.bottom > breakAt)
                lowered = e.top;
        if (lowered == breakAt)
            return breakAt;
        breakAt = lowered;
    }
    return lowerBreakThroughRuns(unbreakable, from, breakAt);
}

} // namespace

Micron findBreak(const std::vector<Extent> &unbreakable, Micron start, Micron limit,
                 bool mustProgress)
{
    if (limit <= start)
        return mustProgress ? start + 1 : start;
    const Micron b = lowerBreak(unbreakable, start, limit);
    if (b > start || !mustProgress)
        return b;
    return lowerBreak(unbreakable, start + 1, limit);
}

void takePiece(std::vector<DrawCommand> &rest, Micron breakAt, Micron dx, Micron dy,
               std::vector<DrawCommand> &piece)
{
    size_t kept = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        DrawCommand &cmd = rest[i];
        const Extent e = extentOf(cmd);
        if (e.top >= breakAt) {
            if (kept != i)
                rest[kept] = std::move(cmd);
            ++kept;
            continue;
        }
        if (e.bottom > breakAt && isCuttable(cmd)) {
            DrawCommand upper = cmd;
            if (auto *line = std::get_if<LineCmd>(&cmd)) {
                auto *top = std::get_if<LineCmd>(&upper);
                // The point of the line at the break, as (x1, y1) -> (x2, y2) runs.
                const double t = double(breakAt - line->y1) / double(line->y2 - line->y1);
                const Micron xb = Micron(line->x1 + t * (line->x2 - line->x1));
                if (line->y1 < line->y2) {
                    top->x2 = xb, top->y2 = breakAt;
                    line->x1 = xb, line->y1 = breakAt;
                } else {
                    top->x1 = xb, top->y1 = breakAt;
                    line->x2 = xb, line->y2 = breakAt;
                }
            } else {
                auto *lower = std::get_if<ShapeCmd>(&cmd);
                std::get_if<ShapeCmd>(&upper)->height = breakAt - lower->y;
                lower->height = lower->y + lower->height - breakAt;
                lower->y = breakAt;
            }
            translate(upper, dx, dy);
            piece.push_back(std::move(upper));
            if (kept != i)
                rest[kept] = std::move(cmd);
            ++kept;
            continue;
        }
        translate(cmd, dx, dy);
        piece.push_back(std::move(cmd));
    }
    rest.resize(kept);
}

} // namespace engine::detail

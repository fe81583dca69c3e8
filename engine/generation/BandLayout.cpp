// Shifting components below stretched ones and breaking bands between pages.
#include "engine/generation/BandLayout.h"

#include <algorithm>

namespace engine::detail
{

void shiftItems(std::vector<BandItem> &items)
{
    const size_t n = items.size();
    const std::vector<uint32_t> order = topDownOrder(items);
    std::vector<uint32_t> rank(n);
    for (uint32_t r = 0; r < n; ++r)
        rank[order[r]] = r;

    // Quadratic, but only bands whose components stretched come here, and bands hold tens
    // of components at most.
    for (uint32_t r = 0; r < n; ++r) {
        BandItem &item = items[order[r]];
        Micron shift = 0;
        const int32_t rel = item.relativeTo;
        if (rel >= 0 && size_t(rel) < n && rank[size_t(rel)] < r) {
            const BandItem &above = items[size_t(rel)];
            shift = above.shift + above.growth;
        } else {
            for (uint32_t q = 0; q < r; ++q) {
                const BandItem &above = items[order[q]];
                if (above.bottom <= item.top && above.left < item.right && item.left < above.right)
                    shift = std::max(shift, above.shift + above.growth);
            }
        }
        item.shift = shift;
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

// Lowers the break above every extent it would cut; extents that begin above `from` are
// left to be cut.
Micron lowerBreak(const std::vector<Extent> &unbreakable, Micron from, Micron breakAt)
{
    for (;;) {
        Micron lowered = breakAt;
        for (const Extent &e : unbreakable)
            if (e.top >= from && e.top < lowered && e.bottom > breakAt)
                lowered = e.top;
        // Each round moves the break up to the top of an extent: it ends after at most one
        // round per extent.
        if (lowered == breakAt)
            return breakAt;
        breakAt = lowered;
    }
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

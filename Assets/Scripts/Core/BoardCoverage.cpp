#include "Assets/Scripts/Core/BoardCoverage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Velmora::Corvanth::Core {
namespace {

// Cells far outside any board are merged at the edges; that only adds candidates, the exact test decides.
constexpr double kCellLimit = 1e15;

std::int64_t CellOf(float v) {
    return static_cast<std::int64_t>(std::clamp(std::floor(static_cast<double>(v)), -kCellLimit, kCellLimit));
}

// A tile's cell and what the rule compares, kept together so the scan stays in one array.
struct Entry {
    std::int64_t cx;
    std::int64_t cy;
    float x;
    float y;
    int z;
    std::size_t index;
};

bool CellLess(const Entry& a, const Entry& b) {
    return a.cx != b.cx ? a.cx < b.cx : a.cy < b.cy;
}

}  // namespace

void ApplyCoverage(const std::vector<std::shared_ptr<TileData>>& tiles) {
    std::vector<Entry> cells;
    cells.reserve(tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const TileData& t = *tiles[i];
        cells.push_back({CellOf(t.worldPosition.x), CellOf(t.worldPosition.y), t.worldPosition.x,
                         t.worldPosition.y, t.position.z, i});
    }
    std::sort(cells.begin(), cells.end(), CellLess);

    // Two positions less than 1.0 apart on an axis lie in the same or in neighbouring unit cells, so
    // the tiles of one cell share the 3 x 3 cells around it; in the sorted list, cells (x, cy - 1) to
    // (x, cy + 1) form one run per column x. The cells are visited in order, so each run's ends only
    // move forward.
    using Iter = std::vector<Entry>::const_iterator;
    std::pair<Iter, Iter> runs[3];
    for (auto& run : runs)
        run = {cells.cbegin(), cells.cbegin()};
    const auto advanceWhile = [&](Iter& it, auto before) {
        while (it != cells.cend() && before(*it))
            ++it;
    };
    for (auto group = cells.cbegin(); group != cells.cend();) {
        auto groupEnd = group;
        advanceWhile(groupEnd, [&](const Entry& e) { return !CellLess(*group, e); });
        for (int dx = -1; dx <= 1; ++dx) {
            const Entry first{group->cx + dx, group->cy - 1, 0, 0, 0, 0};
            const Entry last{group->cx + dx, group->cy + 1, 0, 0, 0, 0};
            auto& [begin, end] = runs[dx + 1];
            advanceWhile(begin, [&](const Entry& e) { return CellLess(e, first); });
            if (end < begin) end = begin;
            advanceWhile(end, [&](const Entry& e) { return !CellLess(last, e); });
        }
        for (auto a = group; a != groupEnd; ++a) {
            int count = 0;
            for (const auto& [begin, end] : runs)
                for (auto b = begin; b != end; ++b)
                    count += static_cast<int>((b->z > a->z) & (std::fabs(a->x - b->x) < 1.0f) &
                                              (std::fabs(a->y - b->y) < 1.0f));
            tiles[a->index]->coveringTileCount = count;
            tiles[a->index]->isClickable = count == 0;
        }
        group = groupEnd;
    }
}

}  // namespace Velmora::Corvanth::Core

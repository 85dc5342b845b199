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
    // (x, cy + 1) form one run per column x.
    using Iter = std::vector<Entry>::const_iterator;
    std::pair<Iter, Iter> runs[3];
    for (auto group = cells.cbegin(); group != cells.cend();) {
        const auto groupEnd = std::upper_bound(group, cells.cend(), *group, CellLess);
        for (int dx = -1; dx <= 1; ++dx) {
            const std::int64_t x = group->cx + dx;
            const auto begin =
                std::lower_bound(cells.cbegin(), cells.cend(), Entry{x, group->cy - 1, 0, 0, 0, 0}, CellLess);
            runs[dx + 1] = {
                begin, std::upper_bound(begin, cells.cend(), Entry{x, group->cy + 1, 0, 0, 0, 0}, CellLess)};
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

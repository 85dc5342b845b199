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

struct Entry {
    std::int64_t cx;
    std::int64_t cy;
    const TileData* tile;
};

bool CellLess(const Entry& a, const Entry& b) {
    return a.cx != b.cx ? a.cx < b.cx : a.cy < b.cy;
}

bool Covers(const TileData& upper, const TileData& lower) {
    return upper.position.z > lower.position.z &&
           std::fabs(lower.worldPosition.x - upper.worldPosition.x) < 1.0f &&
           std::fabs(lower.worldPosition.y - upper.worldPosition.y) < 1.0f;
}

}  // namespace

void ApplyCoverage(const std::vector<std::shared_ptr<TileData>>& tiles) {
    // Two positions less than 1.0 apart on an axis lie in the same or in neighbouring unit cells.
    std::vector<Entry> cells;
    cells.reserve(tiles.size());
    for (const auto& tile : tiles)
        cells.push_back({CellOf(tile->worldPosition.x), CellOf(tile->worldPosition.y), tile.get()});
    std::sort(cells.begin(), cells.end(), CellLess);

    for (const auto& tile : tiles) {
        const std::int64_t cx = CellOf(tile->worldPosition.x);
        const std::int64_t cy = CellOf(tile->worldPosition.y);
        int count = 0;
        for (std::int64_t x = cx - 1; x <= cx + 1; ++x) {
            // Cells (x, cy - 1) to (x, cy + 1) are adjacent in the sorted list.
            const auto begin =
                std::lower_bound(cells.begin(), cells.end(), Entry{x, cy - 1, nullptr}, CellLess);
            const auto end = std::upper_bound(begin, cells.end(), Entry{x, cy + 1, nullptr}, CellLess);
            for (auto it = begin; it != end; ++it)
                if (Covers(*it->tile, *tile)) ++count;
        }
        tile->coveringTileCount = count;
        tile->isClickable = count == 0;
    }
}

}  // namespace Velmora::Corvanth::Core

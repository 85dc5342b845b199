/*
 * Grows an inclusive box around cells and world positions, and tests tiles against both, so a tile
 * with a valid cell but a stray world position is still refused.
 */
#include "Assets/Scripts/Core/LayoutBounds.h"

#include <algorithm>

namespace Velmora::Corvanth::Core {

void LayoutBounds::Add(platform::Vec3Int cell, platform::Vec3 world) {
    // The first tile sets both corners; growing from zeroed corners would pull the origin into
    // every box.
    if (empty_) {
        minCell_ = maxCell_ = cell;
        minWorld_ = maxWorld_ = {world.x, world.y};
        empty_ = false;
        return;
    }
    minCell_ = {std::min(minCell_.x, cell.x), std::min(minCell_.y, cell.y), std::min(minCell_.z, cell.z)};
    maxCell_ = {std::max(maxCell_.x, cell.x), std::max(maxCell_.y, cell.y), std::max(maxCell_.z, cell.z)};
    minWorld_ = {std::min(minWorld_.x, world.x), std::min(minWorld_.y, world.y)};
    maxWorld_ = {std::max(maxWorld_.x, world.x), std::max(maxWorld_.y, world.y)};
}

bool LayoutBounds::Holds(const TileData& tile) const {
    const auto within = [](auto v, auto lo, auto hi) { return lo <= v && v <= hi; };
    const platform::Vec3Int c = tile.position;
    const platform::Vec3 w = tile.worldPosition;
    // Bounds are inclusive, so edge tiles pass. A NaN coordinate fails its comparisons and counts
    // as outside.
    return !empty_ && within(c.x, minCell_.x, maxCell_.x) && within(c.y, minCell_.y, maxCell_.y) &&
           within(c.z, minCell_.z, maxCell_.z) && within(w.x, minWorld_.x, maxWorld_.x) &&
           within(w.y, minWorld_.y, maxWorld_.y);
}

}  // namespace Velmora::Corvanth::Core

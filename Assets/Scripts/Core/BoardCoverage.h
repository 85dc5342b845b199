#pragma once

#include <memory>
#include <vector>

#include "Assets/Scripts/Core/TileData.h"

namespace Velmora::Corvanth::Core {

// The coverage rule: a tile is covered by every tile of a strictly higher layer whose world position
// lies less than 1.0 away on both axes. Writes `coveringTileCount` and `isClickable` of every record.
// Tiles are bucketed by unit cell, so only the 3 x 3 cells around a tile are compared.
void ApplyCoverage(const std::vector<std::shared_ptr<TileData>>& tiles);

}  // namespace Velmora::Corvanth::Core

#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/math.h"

namespace Velmora::Corvanth::Core {

// Most tiles a level asset or a stored snapshot may hold.
constexpr std::size_t kMaxBoardTiles = 10000;

// One tile of a board. Exactly one record exists per tile in play; it is shared by the board
// list, the tile's view and the tray.
struct TileData {
    int id = 0;
    platform::Vec3Int position;
    platform::Vec3 worldPosition;
    bool isClickable = false;
    int coveringTileCount = 0;

    TileData() = default;
    TileData(int id, platform::Vec3Int position, platform::Vec3 worldPosition)
        : id(id), position(position), worldPosition(worldPosition) {}

    // Brightness factor: 1 for an uncovered tile, 0.5 for a covered one.
    float GetDarknessTint() const { return isClickable ? 1.0f : 0.5f; }
};

// The band of five levels that a level asset's name ("Level_12") falls in: (n - 1) / 5, truncated
// toward zero; 0 when the name carries no readable number after its first underscore.
int LevelBand(std::string_view levelName);

}  // namespace Velmora::Corvanth::Core

#pragma once

#include <cstddef>
#include <string_view>

#include "platform/base/json.h"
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

// The object under `key` with the numbers "x", "y" and "z" (integers for the int form, finite for the
// float form); `out` is untouched on failure.
bool ReadVec3Field(const platform::Json& obj, std::string_view key, platform::Vec3Int& out);
bool ReadVec3Field(const platform::Json& obj, std::string_view key, platform::Vec3& out);

// Field by field, in declaration order.
platform::Json TileDataToJson(const TileData& tile);
// Fails on a missing field, a wrong type or a non-finite number; `out` is untouched then.
bool TileDataFromJson(const platform::Json& json, TileData& out);

// The band of five levels that a level asset's name ("Level_12") falls in: (n - 1) / 5, truncated
// toward zero; 0 when the name carries no readable number after its first underscore.
int LevelBand(std::string_view levelName);

}  // namespace Velmora::Corvanth::Core

#pragma once

#include "Assets/Scripts/Core/TileData.h"
#include "platform/base/math.h"

namespace Velmora::Corvanth::Core {

// The box that a level's tiles fill, on the grid and in the world. Play never moves a tile off its own
// cell (undo sends it back there, a shuffle only trades ids), so every board the game saves lies in the
// box of its level with no margin, and a board within the box is framed no smaller than the level as
// dealt. An empty box holds nothing.
class LayoutBounds {
  public:
    // Grows the box to hold a tile at this cell and world position.
    void Add(platform::Vec3Int cell, platform::Vec3 world);
    // Whether the tile's cell and its world x and y lie within the box.
    bool Holds(const TileData& tile) const;

  private:
    bool empty_ = true;
    platform::Vec3Int minCell_, maxCell_;
    platform::Vec2 minWorld_, maxWorld_;
};

}  // namespace Velmora::Corvanth::Core

#pragma once

#include <optional>

#include "Assets/Scripts/Core/TileView.h"
#include "platform/base/math.h"
#include "platform/core/handle.h"

namespace Velmora::Corvanth::Bot {

// Picks the next tile to tap: one that completes a triple in the tray, else one that joins a pair,
// else a new icon; within each, the tile that would uncover the most tiles, then the highest layer.
// The first found wins a tie.
class GreedyPlayer {
  public:
    static platform::Ref<Core::TileView> ChooseMove();
    // Where a tap lands on the tile: its centre as a screen point of the main camera.
    static std::optional<platform::Vec2> ScreenPointOf(const Core::TileView& tile);
};

}  // namespace Velmora::Corvanth::Bot

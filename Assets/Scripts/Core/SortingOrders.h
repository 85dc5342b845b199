#pragma once

#include <limits>

namespace Velmora::Corvanth::Core {

// The game's sorting orders, grouped by what draws there, lower groups first. A tile's icon draws one
// order above its base.

// The level's background picture, under the board.
inline constexpr int kLevelBackgroundOrder = -100;
// Board tiles gathering during a shuffle, over the resting board (whose orders come from the tiles'
// places).
inline constexpr int kShufflingTileOrder = 1000;
// The tray on the "UI" layer: its tiles (plus their row offset); in a match the outer two slide under
// the middle one and its flash; the praise words above the tray.
inline constexpr int kMatchOuterTileOrder = 1998;
inline constexpr int kMatchFlashOrder = 1999;
inline constexpr int kTrayTileOrder = 2000;
inline constexpr int kCelebrationTextOrder = 3000;
// The tutorial's view over the tray, and what it lifts above the view (at a fixed order when there is
// no view).
inline constexpr int kTutorialViewOrder = 4000;
inline constexpr int kTutorialLiftAboveView = 100;
inline constexpr int kTutorialLiftWithoutViewOrder = 9999;
// Over the tray and the tutorial's view: popups forced on top, and a tile popping off after its match.
inline constexpr int kPopupOnTopOrder = 5000;
inline constexpr int kPoppingTileOrder = 5000;
// The scene transition's overlay, over every canvas, those of the scene it loads included.
inline constexpr int kTransitionOverlayOrder = std::numeric_limits<int>::max();

}  // namespace Velmora::Corvanth::Core

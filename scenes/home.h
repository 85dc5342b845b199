#pragma once

namespace scenes {

// "Home": the game's logo, the level line, the big Play button, the button that opens the level map
// and the quit button, over the background of the highest unlocked level.
void BuildHome();

}  // namespace scenes

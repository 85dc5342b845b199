#pragma once

namespace scenes {

// "Home": the game's logo, the level line, the big Play button and the quit button.
void BuildHome();

}  // namespace scenes

#pragma once

namespace scenes {

// The first scene: studio logo, game logo and loading bar, then "Home".
void BuildSplash();

}  // namespace scenes

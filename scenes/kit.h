#pragma once

namespace scenes {

// "Kit": every widget of the kit at work on one screen; not reached from the game's own flow.
void BuildKit();

}  // namespace scenes

#pragma once

#include "platform/core/template.h"

namespace scenes {

// The level map popup of "Home": a scrolling map of one node per shipped level from the bottom up,
// over seven background regions, with the path, the avatar and a back button that destroys the map
// again.
platform::Template MakeLevelMapTemplate();

}  // namespace scenes

#pragma once

#include "platform/core/object.h"

namespace scenes {

// The power-up bar above the tray: undo, shuffle and hint buttons with their count badges, and the
// PowerupManager that answers them and the keys 1, 2 and 3. Returns the bar, which popups hide.
platform::Ref<platform::Object> BuildPowerupBar(platform::Ref<platform::Object> canvas);

}  // namespace scenes

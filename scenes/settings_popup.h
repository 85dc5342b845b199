#pragma once

#include "platform/core/object.h"

namespace scenes {

// The settings popup under `parent`: music, sound and vibration rows, each a label, a toggle and a
// slider, and a close button; carries SettingsManager.
platform::Ref<platform::Object> BuildSettingsPopup(platform::Ref<platform::Object> parent);
// Names the settings popup's images for preparation.
void PrepareSettingsPopup();

}  // namespace scenes

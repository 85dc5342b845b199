#pragma once

#include "platform/scene.h"

namespace scenes {

// The gameplay scene's popups: UIManager with the win, lose and pause templates, created under the
// interface canvas; the top bar is the interface they hide, and gets the pause button.
void BuildGameplayPopups(platform::Ref<platform::Object> canvas, platform::Ref<platform::Object> topBar);

}  // namespace scenes

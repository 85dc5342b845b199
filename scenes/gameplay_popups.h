#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/ui/widgets.h"

namespace scenes {

// The gameplay scene's popups: UIManager with the win, lose, pause and settings templates, created under the
// interface canvas; the top bar is the interface they hide, and gets the pause and settings buttons.
// A popup's full-screen root with the dimmer and, centred in the screen's safe area (clear above the tray
// when the parent holds one), the panel, its title in the panel's band and an optional message below; the
// dimmer fades in and the panel grows in as it opens. The popup is first drawn at its first frame, filled in
// by its components. Returns the panel.
platform::Ref<platform::Object> AddPopupFrame(platform::Ref<platform::Object> root, const std::string& title,
                                              const std::string& message,
                                              platform::Ref<platform::TextLabel>* titleLabel = nullptr,
                                              float panelHeight = 1100,
                                              const std::string& panelSprite = "Sprites/UI/panel");

// Names the images of a popup frame with this panel for preparation.
void PreparePopupFrame(float panelHeight = 1100, const std::string& panelSprite = "Sprites/UI/panel");

void BuildGameplayPopups(platform::Ref<platform::Object> canvas, platform::Ref<platform::Object> topBar);

}  // namespace scenes

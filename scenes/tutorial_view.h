#pragma once

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace scenes {

// The tutorial's manager object. The first one built survives while the tutorial runs; later copies
// destroy themselves at creation.
void AddTutorialManager();

// The tutorial's view over `canvas`: a dark overlay over the whole screen, and Wrenna with her speech
// bubble and the continue button in a 1000 x 520 group centred at `position` from `anchor` (reference
// pixels) and drawn at `scale`. Its own canvas draws above the tray's tiles and the praise words and below
// the popups, and lifts highlighted objects above itself. `overlayShown` is whether the overlay shows when
// the scene opens; over it, Wrenna and the bubble take their own taps. Bubble, Wrenna and the button wait
// for the tutorial to show them.
void AddTutorialView(platform::Ref<platform::Object> canvas, platform::Vec2 anchor, platform::Vec2 position,
                     float scale, bool overlayShown);

}  // namespace scenes

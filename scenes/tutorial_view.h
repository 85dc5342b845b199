#pragma once

#include "platform/base/math.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace scenes {

// The tutorial's manager object. The first one built survives while the tutorial runs; later copies
// destroy themselves at creation.
void AddTutorialManager();

// Where a part of Wrenna's group sits: its anchor in the screen's safe area and the offset of its
// centre from that anchor, in reference pixels.
struct Placement {
    platform::Vec2 anchor;
    platform::Vec2 position;
};

// Wrenna (270 x 270), her speech bubble (760 wide, the tail on its lower left) and the continue button
// (380 x 127), each drawn at `scale`. A bubble 370 high holds five lines of text, one 270 high three.
struct SpeakerLayout {
    float scale = 1;
    float bubbleHeight = 370;
    Placement wrenna;
    Placement bubble;
    Placement continueButton;
};

// The tutorial's view over `canvas`: a dark overlay over the whole screen, and Wrenna with her speech
// bubble and the continue button placed by `layout`. Its own canvas draws above the tray's tiles and the
// praise words and below the popups, and lifts highlighted objects above itself. `overlayShown` is whether
// the overlay shows when the scene opens; over it, Wrenna and the bubble take their own taps. Bubble,
// Wrenna and the button wait for the tutorial to show them.
void AddTutorialView(platform::Ref<platform::Object> canvas, const SpeakerLayout& layout, bool overlayShown);

}  // namespace scenes

#pragma once

#include "platform/core/object.h"

namespace Velmora::Corvanth::UI {

// Puts a popup above everything and lets it receive pointer input.
struct PopupLayering {
    // Gives the object a canvas (adding one when it has none) that overrides sorting on the "UI"
    // layer at the top order, and a graphic raycaster when it has none.
    static void ForceToTop(platform::Object& popup);
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include <vector>

#include "platform/base/math.h"

namespace platform {

// A line of the development view, shown from `start` for `seconds` of game time.
struct DebugLine {
    Vec3 from;
    Vec3 to;
    Color colour;
    double start = 0;
    float seconds = 0;
};

// Coloured lines drawn for a given time, a debug aid with no effect on play. Debug builds draw them
// over everything else, two pixels wide; release builds only keep the list.
class DebugView {
  public:
    // A line of zero or negative duration is shown in the current frame only.
    static void DrawLine(Vec3 from, Vec3 to, Color colour, float seconds);
    // The lines still shown at the current game time, oldest first.
    static const std::vector<DebugLine>& Lines();
    static void Clear();
};

}  // namespace platform

#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/math.h"

namespace platform {

enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Screen size and safe area in pixels (origin bottom-left), sampled every frame,
// plus the orientation settings the game asked for.
struct ScreenState {
    int width = 1080;
    int height = 1920;
    Rect safeArea{0, 0, 1080, 1920};
    Orientation orientation = Orientation::Portrait;
    bool autorotateLandscapeLeft = true;
    bool autorotateLandscapeRight = true;
    bool autorotatePortraitUpsideDown = true;
    bool autorotatePortrait = true;
    // Every orientation setting in the order it was made ("portrait=1", "orientation=Portrait", ...).
    std::vector<std::string> orientationCalls;

    void SetSize(int w, int h) {
        width = w < 1 ? 1 : w;
        height = h < 1 ? 1 : h;
    }
};

// The whole screen less `top` pixels above and `bottom` pixels below, as a cut-out leaves it; the
// insets are clamped so the area keeps a height of at least one pixel.
inline Rect InsetSafeArea(int width, int height, int top, int bottom) {
    bottom = std::clamp(bottom, 0, height - 1);
    top = std::clamp(top, 0, height - 1 - bottom);
    return {0, static_cast<float>(bottom), static_cast<float>(width),
            static_cast<float>(height - top - bottom)};
}

struct Screen {
    static int Width();
    static int Height();
    static Rect SafeArea();
    static void SetAutorotateLandscapeLeft(bool on);
    static void SetAutorotateLandscapeRight(bool on);
    static void SetAutorotatePortraitUpsideDown(bool on);
    static void SetAutorotatePortrait(bool on);
    static void SetOrientation(Orientation o);
};

}  // namespace platform

#pragma once

#include "platform/base/math.h"
#include "platform/core/screen.h"

namespace platform {

class DrawContext;

// The full-screen placeholder the offline network shows in the real backend: drawn above
// everything, a countdown of real time, then a close control. A rewarded ad has earned its
// reward once the countdown has run out.
struct PlaceholderAdCard {
    static constexpr double kCountdownSeconds = 5;

    bool rewarded = false;
    double openedAt = 0;

    // Countdown left at the given real time, never below 0.
    double SecondsLeft(double realTime) const;
    bool Closable(double realTime) const { return SecondsLeft(realTime) <= 0; }
    // The close control, a square in the top-right corner of the safe area, in screen pixels
    // (origin bottom-left).
    static Rect CloseControl(const ScreenState& screen);
};

// Draws the card over the whole screen: an opaque backdrop, a panel naming the kind of ad, the
// countdown with its bar, and the close control once the countdown has run out.
void DrawPlaceholderAdCard(DrawContext& context, const PlaceholderAdCard& card, const ScreenState& screen,
                           double realTime);

}  // namespace platform

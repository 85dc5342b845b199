#pragma once

#include "platform/base/math.h"

namespace Velmora::Corvanth::Bot {

// Queues a left mouse button press or release at a screen point (origin bottom-left) as the window
// system would deliver it to a window `screenHeight` pixels tall.
void PushMouseButton(platform::Vec2 screen, int screenHeight, bool pressed);
// Queues a move of the mouse, with the left button held, to a screen point.
void PushMouseDrag(platform::Vec2 screen, int screenHeight);
// Queues a press and release of a digit key of the main keyboard row.
void PushDigitKey(int digit);

}  // namespace Velmora::Corvanth::Bot

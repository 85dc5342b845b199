#pragma once

#include <algorithm>
#include <vector>

#include "platform/base/math.h"

namespace platform {

// Keys the game reads: the main keyboard row's digits (distinct from the keypad's) and a few others.
enum class Key {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Keypad1,
    Keypad2,
    Keypad3,
    Escape,
    Space,
    Return,
};

// Mouse buttons; the left one (or a touch) is the primary pointer.
enum class PointerButton { Left, Right, Middle };

// Input sampled at the start of a frame.
struct InputFrame {
    bool pointerPressed = false;
    bool pointerReleased = false;
    bool pointerHeld = false;
    bool pointerIsTouch = false;
    Vec2 pointerPosition;
    std::vector<Key> keysPressed;
    // Non-primary mouse buttons (right, middle) that went down or up in this frame, at the pointer.
    std::vector<PointerButton> otherButtonsPressed;
    std::vector<PointerButton> otherButtonsReleased;

    bool KeyPressed(Key key) const {
        return std::find(keysPressed.begin(), keysPressed.end(), key) != keysPressed.end();
    }
};

}  // namespace platform

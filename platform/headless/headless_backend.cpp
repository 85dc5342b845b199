/*
 * Hands out one queued input frame per call. With the queue empty it gives an input with no events
 * that keeps the pointer held or released where the last queued frame left it.
 */
#include "platform/headless/headless_backend.h"

namespace platform::headless {

double HeadlessBackend::BeginFrame(InputFrame& input, ScreenState& screen) {
    if (!queuedInput.empty()) {
        input = std::move(queuedInput.front());
        queuedInput.pop_front();
        held_ = input.pointerHeld;
        position_ = input.pointerPosition;
    } else {
        input = InputFrame{};
        input.pointerHeld = held_;
        input.pointerPosition = position_;
    }
    screen.SetSize(width, height);
    screen.safeArea = safeArea;
    return frameTime;
}

}  // namespace platform::headless

#pragma once

#include <deque>

#include "platform/core/world.h"

namespace platform::headless {

// Drives a world without a window: a fixed frame time chosen by the caller, input queued
// frame by frame, nothing drawn.
class HeadlessBackend : public Backend {
  public:
    double frameTime = 1.0 / 60.0;
    int width = 1080;
    int height = 1920;
    Rect safeArea{0, 0, 1080, 1920};

    // Input of the coming frames, one entry per frame; an empty queue gives an idle pointer.
    std::deque<InputFrame> queuedInput;
    long long framesRendered = 0;

    double BeginFrame(InputFrame& input, ScreenState& screen) override;
    void Render(World&) override { ++framesRendered; }

  private:
    bool held_ = false;
    Vec2 position_;
};

}  // namespace platform::headless

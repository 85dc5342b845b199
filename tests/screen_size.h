#pragma once

#include "platform/headless/test_world.h"

// Test world options for a screen of width x height pixels, the rest as default.
inline platform::headless::TestWorld::Options ScreenSize(int width, int height) {
    platform::headless::TestWorld::Options options;
    options.width = width;
    options.height = height;
    return options;
}

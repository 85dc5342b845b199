#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "platform/sdl/sdl_backend.h"
#include "temp_dir.h"
#include "test_window.h"

using namespace platform;

// Opens the real window (under Xvfb in CI), runs frames and writes a screenshot.
TEST(SdlWindowTest, OpensAWindowRunsFramesAndWritesAScreenshot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    std::unique_ptr<sdl::SdlBackend> backend;
    IgnoringDisplayLeaks([&] { backend = sdl::SdlBackend::Open({360, 640, "test"}, error); });
    ASSERT_TRUE(backend) << error;
    World world(backend.get());
    world.Frame();
    EXPECT_EQ(world.screen().width, 360);
    EXPECT_EQ(world.screen().height, 640);

    TempDir dir;
    auto shot = dir.Path() / "frame.png";
    backend->RequestScreenshot(shot.string());
    world.Frame();
    SDL_Surface* image = IMG_Load(shot.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 360);
    EXPECT_EQ(image->h, 640);
    SDL_FreeSurface(image);
}

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <array>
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

// A window wider than 3:4 shows the game in a centred portrait column; narrower ones use it all.
TEST(SdlWindowTest, WideWindowsShowAPortraitColumn) {
    struct Case {
        int width, height;
        SDL_Rect column;
    };
    for (const Case& c : {Case{1280, 720, {370, 0, 540, 720}}, Case{800, 800, {100, 0, 600, 800}},
                          Case{768, 1024, {0, 0, 768, 1024}}, Case{540, 960, {0, 0, 540, 960}},
                          Case{1080, 2400, {0, 0, 1080, 2400}}}) {
        SDL_Rect r = sdl::SdlBackend::PortraitColumn(c.width, c.height);
        EXPECT_EQ((std::array{r.x, r.y, r.w, r.h}),
                  (std::array{c.column.x, c.column.y, c.column.w, c.column.h}))
            << c.width << "x" << c.height;
    }
}

// The first frame comes long after the window opened (scenes are built meanwhile): it still
// advances time by one nominal frame, so nothing on the first screen jumps.
TEST(SdlWindowTest, TheFirstFrameStepsOneNominalFrame) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    std::unique_ptr<sdl::SdlBackend> backend;
    IgnoringDisplayLeaks([&] { backend = sdl::SdlBackend::Open({100, 200, "test"}, error); });
    ASSERT_TRUE(backend) << error;
    SDL_Delay(150);
    World world(backend.get());
    world.Frame();
    EXPECT_DOUBLE_EQ(world.unscaledDeltaTime(), sdl::SdlBackend::kNominalFrameTime);
}

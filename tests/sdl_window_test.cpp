#include <gtest/gtest.h>

#include <SDL_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "Assets/Scripts/Managers/UIManager.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/store/prefs.h"
#include "scenes/scenes.h"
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

namespace {

struct Pixel {
    int r, g, b;
};

// The pixel at (x, y), origin top-left, of the window's next frame.
Pixel ShotPixel(sdl::SdlBackend& backend, World& world, const std::filesystem::path& file, int x, int y) {
    backend.RequestScreenshot(file.string());
    IgnoringDisplayLeaks([&] { world.Frame(); });
    SDL_Surface* image = IMG_Load(file.c_str());
    if (!image) return {-1, -1, -1};
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(image);
    const auto* p = static_cast<const Uint8*>(rgb->pixels) + y * rgb->pitch + x * 4;
    Pixel pixel{p[0], p[1], p[2]};
    SDL_FreeSurface(rgb);
    return pixel;
}

}  // namespace

// A landscape window shows the gameplay scene in a portrait column; a popup's dimmer darkens the bars
// beside the column as much as the screen inside it.
TEST(SdlWindowTest, APopupsDimmerDarkensTheWholeWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    std::unique_ptr<sdl::SdlBackend> backend;
    IgnoringDisplayLeaks([&] { backend = sdl::SdlBackend::Open({1920, 1080, "test"}, error); });
    ASSERT_TRUE(backend) << error;
    PreferenceStore store{{}};
    Prefs::SetCurrent(&store);
    Prefs::SetInt("TutorialCompleted", 1);
    {
        World world(backend.get());
        scenes::RegisterAll();
        world.LoadScene("Gameplay");
        for (int i = 0; i < 5; ++i)
            IgnoringDisplayLeaks([&] { world.Frame(); });
        TempDir dir;
        const Pixel bright = ShotPixel(*backend, world, dir / "before.png", 100, 540);
        Velmora::Corvanth::Managers::UIManager::Instance()->ShowPausePanel();
        // Frames until the opening has run its course in game time, however slowly they come.
        const float opened = Time::GameTime() + 0.6f;
        while (Time::GameTime() < opened)
            IgnoringDisplayLeaks([&] { world.Frame(); });
        const Pixel dimmed = ShotPixel(*backend, world, dir / "after.png", 100, 540);
        const Color clear = Camera::Main()->ClearColor();
        EXPECT_NEAR(bright.r, clear.r * 255, 2);
        // Black at 0.6 over the clear colour.
        EXPECT_NEAR(dimmed.r, clear.r * 0.4f * 255, 3);
        EXPECT_NEAR(dimmed.g, clear.g * 0.4f * 255, 3);
        EXPECT_NEAR(dimmed.b, clear.b * 0.4f * 255, 3);
    }
    Prefs::SetCurrent(nullptr);
}

/*
 * Runs a splash scene frame by frame in a headless world and checks its timing: the logo fades,
 * the loading bar, and the hand-over to the next scene. Launch() registers the scenes, loads the
 * splash and steps one frame; the tests then step further and read the logo groups and the bar
 * through the references the scene builder stored in the fixture. The last test needs no world,
 * since it calls the bar's step function directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Assets/Scripts/Managers/SplashManager.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"

using namespace platform;
using Velmora::Corvanth::Managers::SplashManager;

namespace {

// Exact in binary, so times add up without drift.
constexpr double kFrame = 1.0 / 64;

class SplashTest : public ::testing::Test {
  protected:
    struct Parts {
        bool studioLogo = false, gameLogo = false, bar = true;
    };

    // Registers the splash (set up by `configure`) and an empty "Home", and loads the splash.
    void Launch(Parts parts, std::function<void(SplashManager&)> configure = {}) {
        tw.SetFrameTime(kFrame);
        // The builder holds copies of parts and configure, so it does not depend on Launch's
        // arguments still existing when the world runs it.
        tw.world().RegisterScene("Splash", 0, [this, parts, configure] {
            auto camera = Object::Create("Main Camera")->AddComponent<Camera>();
            camera->SetMain(true);
            auto splash = Object::Create("Splash")->AddComponent<SplashManager>();
            splash->nextScene = "Home";
            if (parts.studioLogo)
                studio = splash->studioLogoGroup = Object::Create("Studio")->AddComponent<UIGroup>();
            if (parts.gameLogo)
                game = splash->gameLogoGroup = Object::Create("Game")->AddComponent<UIGroup>();
            if (parts.bar) bar = splash->loadingBarSlider = Object::Create("Bar")->AddComponent<Slider>();
            // Comes last so that a test can override the settings above, such as nextScene, before
            // the splash's first frame.
            if (configure) configure(*splash);
        });
        tw.world().RegisterScene("Home", 1, [] {});
        tw.world().LoadScene(0);
        // This frame already counts toward the splash's time, which is why tests start elapsed at
        // kFrame or add 1 to FramesUntilHome().
        tw.Step();
    }
    bool OnHome() { return SceneManager::ActiveScene().name == "Home"; }
    // Tells that the load was asked for, which comes before OnHome() turns true: the scene becomes
    // active only after the hand-over.
    bool HomeRequested() {
        const auto& requests = tw.world().sceneLoadRequests();
        return std::find(requests.begin(), requests.end(), "Home") != requests.end();
    }
    // Frames until "Home" is active (at most `limit`).
    int FramesUntilHome(int limit = 2000) {
        // At the default limit (2000 frames, 31.25 s) the count is returned as it stands, so a
        // splash that never ends fails the caller's time check instead of hanging the test.
        int frames = 0;
        while (!OnHome() && frames < limit) {
            tw.Step();
            ++frames;
        }
        return frames;
    }

    headless::TestWorld tw;
    Ref<UIGroup> studio, game;
    Ref<Slider> bar;
};

}  // namespace

TEST_F(SplashTest, CreationClearsTheMainCameraToOpaqueBlack) {
    Launch({});
    auto camera = Camera::Main();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->clearMode(), CameraClearMode::SolidColor);
    Color c = camera->backgroundColor();
    EXPECT_EQ((std::vector<float>{c.r, c.g, c.b, c.a}), (std::vector<float>{0, 0, 0, 1}));
}

TEST_F(SplashTest, InstantLoadBarFollowsTimeWithinItsSpeedsThenHandsOverAfterAQuarterSecond) {
    Launch({});
    float previous = bar->value();
    double elapsed = kFrame;
    int barFullFrame = -1;
    int frame = 0;
    while (!OnHome() && frame < 1000) {
        tw.Step();
        ++frame;
        elapsed += kFrame;
        // Leave before reading the bar, which belongs to the scene that was just replaced.
        if (OnHome()) break;
        float v = bar->value();
        // The bar may gain at most 3/64 = 0.046875 in a frame, and before 2 s only 2/64 = 0.03125.
        EXPECT_LE(v - previous, 3 * kFrame + 1e-6) << "frame " << frame;
        if (elapsed < 2.0) {
            EXPECT_LE(v, elapsed / 2.0 + 1e-6) << "frame " << frame;
            EXPECT_LE(v - previous, 2 * kFrame + 1e-6) << "frame " << frame;
        }
        if (v >= 1 && barFullFrame < 0) barFullFrame = frame;
        previous = v;
    }
    ASSERT_TRUE(OnHome());
    ASSERT_GE(barFullFrame, 0);
    EXPECT_NEAR(barFullFrame * kFrame, 2.0, 2 * kFrame);
    // The wait resumes on the first frame at or past 0.25 s; the load applies at the next frame.
    EXPECT_NEAR((frame - barFullFrame) * kFrame, 0.25, 2 * kFrame);
}

// The studio logo fades in until 0.5 s, holds until 1.3 s and fades out until 1.8 s. The checks
// fall at about 0.5 s, 1.55 s (halfway through the fade-out) and 2.05 s, when the game logo has
// begun to show and the load has been requested.
TEST_F(SplashTest, LogosFadeInSequenceBeforeTheLoadStarts) {
    Launch({.studioLogo = true, .gameLogo = true});
    EXPECT_FLOAT_EQ(studio->alpha, static_cast<float>(kFrame / 0.5));
    EXPECT_FLOAT_EQ(game->alpha, 0);
    tw.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(studio->alpha, 1);
    tw.StepSeconds(0.8 + 0.25);
    EXPECT_GT(studio->alpha, 0);
    EXPECT_LT(studio->alpha, 1);
    EXPECT_FALSE(HomeRequested());
    tw.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(studio->alpha, 0);
    EXPECT_GT(game->alpha, 0);
    EXPECT_TRUE(HomeRequested());
    tw.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(game->alpha, 1);
}

// The sum is 4.05 s. The game logo's fade-in has no share in it, because it runs alongside the
// loading.
TEST_F(SplashTest, WithTheStudioLogoTheSplashLastsLogoPlusLoadingPlusHandOver) {
    Launch({.studioLogo = true, .gameLogo = true});
    EXPECT_NEAR((1 + FramesUntilHome()) * kFrame, 0.5 + 0.8 + 0.5 + 2.0 + 0.25, 4 * kFrame);
}

// With a fade-in of 0.5 s, alpha would be only 1/32 after this first frame.
TEST_F(SplashTest, ZeroFadeTimeSetsTheEndAlphaAtOnce) {
    Launch({.studioLogo = true}, [](SplashManager& s) { s.studioFadeInTime = 0; });
    EXPECT_FLOAT_EQ(studio->alpha, 1);
}

TEST_F(SplashTest, StudioLogoRemovedMidSequenceSkipsItsRemainingSteps) {
    Launch({.studioLogo = true, .gameLogo = true});
    tw.StepSeconds(0.25);
    Object::Destroy(studio->objectRef());
    tw.Step(2);
    EXPECT_GT(game->alpha, 0);
    EXPECT_TRUE(HomeRequested());
    // What remains is 2 s of loading and the 0.25 s hand-over; the logo's hold and fade-out no
    // longer take time.
    EXPECT_NEAR(FramesUntilHome() * kFrame, 2.25, 4 * kFrame);
}

TEST_F(SplashTest, WithoutBarOrLogosTheLoadingPhaseLastsTheMinimumTime) {
    Launch({.bar = false});
    EXPECT_NEAR((1 + FramesUntilHome()) * kFrame, 2.25, 3 * kFrame);
}

TEST_F(SplashTest, ZeroMinimumTimeHandsOverOnceTheLoadIsHeld) {
    Launch({.bar = false}, [](SplashManager& s) { s.minimumLoadingTime = 0; });
    // One frame for the load to reach its hold point, then the quarter second.
    EXPECT_NEAR((1 + FramesUntilHome()) * kFrame, 0.25, 3 * kFrame);
}

TEST_F(SplashTest, UnknownNextSceneLogsAnErrorAndStays) {
    Launch({}, [](SplashManager& s) { s.nextScene = "Nowhere"; });
    tw.StepSeconds(4);
    EXPECT_EQ(SceneManager::ActiveScene().name, "Splash");
    EXPECT_FLOAT_EQ(bar->value(), 1);
    // Four seconds are 256 frames, so a count of two also shows that the errors do not repeat
    // every frame.
    EXPECT_EQ(std::count_if(tw.logs().Entries().begin(), tw.logs().Entries().end(),
                            [](const LogEntry& e) { return e.level == LogLevel::Error; }),
              2);
}

// In the second case the time share is 1.5 / 2 = 0.75, but 2 per second over 0.25 s allows only
// 0.5. In the fourth the bar starts ahead of the load and is set back to 0.6.
TEST(SplashLoadingBarTest, StepNeverPassesTimeShareOrLoadShareNorItsSpeed) {
    struct Case {
        float bar, timer, minimum, share, dt, expected;
    };
    const Case cases[] = {
        {0.0f, 0.5f, 2.0f, 1.0f, 0.25f, 0.25f},  // follows the elapsed share
        {0.0f, 1.5f, 2.0f, 1.0f, 0.25f, 0.5f},   // limited to 2 per second
        {0.5f, 3.0f, 2.0f, 0.6f, 0.25f, 0.6f},   // slow load: held at the load's share
        {0.7f, 3.0f, 2.0f, 0.6f, 0.25f, 0.6f},   // never ahead of the load
        {0.2f, 0.1f, 0.0f, 0.3f, 0.1f, 0.3f},    // no minimum time: the load alone
        {0.2f, 0.0f, 0.0f, 0.3f, 0.0f, 0.2f},    // no time passed: no move
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SplashManager::LoadingBarStep(c.bar, c.timer, c.minimum, c.share, c.dt), c.expected)
            << c.bar << " " << c.timer << " " << c.minimum << " " << c.share;
}

/*
 * Drives the kit scene through taps on named objects and checks what follows in three ways: object
 * state and preferences after simulated frames, screen rectangles at several window shapes, and
 * the samples SDL's disk driver writes. The scenes are registered before "Kit" is loaded by name,
 * and a few frames then run before anything is looked up. Objects are found by path through static
 * lookups, so a TestWorld has to be alive whenever a helper is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "Assets/Scripts/UI/Kit/BackgroundMusic.h"
#include "Assets/Scripts/UI/Kit/LevelScene.h"
#include "disk_audio.h"
#include "platform/headless/test_world.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/scenes.h"
#include "screen_size.h"
#include "ui_tap.h"

using namespace platform;
using namespace Velmora::Corvanth::UI;

namespace {

// ASSERT_TRUE returns from this helper only: with a wrong path the failure is recorded and the
// calling test carries on without the tap. The two frames afterwards let the click take effect,
// and they count towards any time the caller measures.
void Tap(headless::TestWorld& tw, const std::string& path) {
    auto point = ScreenCentreOf(path);
    ASSERT_TRUE(point) << path;
    tw.Tap(*point);
    tw.Step(2);
}

// Looked up afresh on each call, so it follows the current music object across a scene load.
// Without one it gives an empty Ref, which callers must test before dereferencing.
Ref<AudioSource> KitMusic() {
    auto music = BackgroundMusic::Instance();
    return music ? music->GetComponent<AudioSource>() : Ref<AudioSource>();
}

// The kit scene, headless, opened by name.
class KitSceneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scenes::RegisterAll();
        tw.world().LoadScene("Kit");
        tw.Step(3);
    }
    // The listener volume is set through a static call and not through tw, so it is put back to 1
    // for the tests that follow.
    void TearDown() override { Audio::SetListenerVolume(1); }

    headless::TestWorld tw;
};

}  // namespace

TEST_F(KitSceneTest, ComesAfterTheGamesScenesAndStartsWithMusicAndSoundOn) {
    EXPECT_FALSE(scenes::IsSceneName("kit"));
    EXPECT_EQ(scenes::SceneNameList(), "Splash, Home, Gameplay, Kit");
    // Build indices count from 0, so the fourth name in the list has index 3.
    EXPECT_EQ(SceneManager::ActiveScene().buildIndex, 3);
    EXPECT_TRUE(tw.logs().Entries().empty());
    EXPECT_EQ(tw.prefs().GetInt("music_on"), 1);
    EXPECT_EQ(tw.prefs().GetInt("sound_on"), 1);
    ASSERT_TRUE(KitMusic());
    EXPECT_TRUE(KitMusic()->isPlaying());
    EXPECT_FLOAT_EQ(KitMusic()->volume(), 1);
}

TEST_F(KitSceneTest, TheStarsButtonOpensAPopupWithThreeStarsThatItsDimmerCloses) {
    Tap(tw, "Stars Button");
    auto popup = Object::FindActive("Stars Popup");
    ASSERT_TRUE(popup);
    auto dimmer = Object::FindActive("Canvas/PopupBackground");
    ASSERT_TRUE(dimmer);
    // The dimmer comes directly before the popup among the siblings, so no other object of the
    // canvas lies between the two.
    EXPECT_EQ(dimmer->siblingIndex() + 1, popup->siblingIndex());
    auto star = popup->FindChild("Star 3")->GetComponent<Image>()->color();
    EXPECT_EQ(star, (Color{1, 0.78f, 0.2f, 1}));
    tw.StepSeconds(0.5);
    // A point near the corner of the screen, away from the popup, so that the dimmer takes the
    // tap. The half second before it gives the popup time to open.
    tw.Tap({30, 30});
    tw.StepSeconds(0.6);
    // A Ref tests false once its object is destroyed. These handles were taken while the popup was
    // open, so they tell removal from mere hiding, which another FindActive would not.
    EXPECT_FALSE(popup);
    EXPECT_FALSE(dimmer);
}

TEST_F(KitSceneTest, TheArrowsTurnThePagesAndTheQuietScreenRestsTheMusic) {
    Tap(tw, "Next Arrow");
    tw.StepSeconds(0.2);
    EXPECT_EQ(Object::FindActive("Page Counter")->GetComponent<TextLabel>()->text(), "2/3");
    Tap(tw, "Prev Arrow");
    tw.StepSeconds(0.2);
    EXPECT_EQ(Object::FindActive("Page Counter")->GetComponent<TextLabel>()->text(), "1/3");

    Tap(tw, "Quiet Button");
    // Both waits outlast the music's fade, so the volume is compared at its end value, 0 and then
    // 1, and not on the way.
    tw.StepSeconds(2.2);
    EXPECT_FLOAT_EQ(KitMusic()->volume(), 0);
    Tap(tw, "Quiet Popup/Close Button");
    tw.StepSeconds(2.8);
    EXPECT_FLOAT_EQ(KitMusic()->volume(), 1);
}

TEST_F(KitSceneTest, TheTransitionReopensTheKitWithItsMusicPlayingOn) {
    auto music = BackgroundMusic::Instance();
    Tap(tw, "Transition Button");
    tw.StepSeconds(1.3);
    EXPECT_EQ(tw.world().sceneLoadRequests().back(), "Kit");
    // Loading the kit again could bring a second music object. The equal handle shows that the
    // first one lived on, and the count of 1 below that no other stayed beside it.
    EXPECT_EQ(BackgroundMusic::Instance(), music);
    EXPECT_EQ(Object::FindAllOfType<BackgroundMusic>().size(), 1u);
    EXPECT_FALSE(Object::FindActive("TransitionCanvas"));
    EXPECT_TRUE(KitMusic()->isPlaying());
}

namespace {

// The screen rectangle of the active object's UI rectangle.
Rect ScreenRectOf(const std::string& path) {
    auto object = Object::FindActive(path);
    EXPECT_TRUE(object) << path;
    // EXPECT_TRUE does not leave the function, so this return guards the dereferences below. The
    // empty rectangle has width 0 and also fails the caller's width check.
    if (!object) return {};
    // Corners 0 and 2 lie opposite each other, so their difference gives width and height. This
    // holds for upright rectangles; a rotated one would need all four corners.
    const auto corners = object->GetComponent<UIRect>()->GetWorldCorners();
    const auto camera = Canvas::Of(*object)->camera();
    const Vec2 low = UIPoints::WorldToScreenPoint(camera, corners[0]);
    const Vec2 high = UIPoints::WorldToScreenPoint(camera, corners[2]);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

}  // namespace

// The screen a window gives the game: a wide window shows a portrait column.
TEST(KitLayoutTest, TitleWheelAndArrowsStayInsideTheScreenWithAMargin) {
    const char* paths[] = {"Title",        "Badge",        "Spin Wheel",  "Wheel Pointer",
                           "Prev Arrow",   "Next Arrow",   "Fade Button", "MusicButton",
                           "Music Slider", "Popup Button", "Stars Button"};
    struct Case {
        int width, height;
        // A screen of another size first, resized to this one once the scene runs.
        bool resized;
    };
    for (Case c :
         {Case{1080, 2400, false}, Case{1080, 2520, false}, Case{768, 1024, false}, Case{1000, 1000, false},
          Case{1920, 1080, false}, Case{540, 960, false}, Case{768, 1024, true}}) {
        const SDL_Rect column = sdl::SdlBackend::PortraitColumn(c.width, c.height);
        // The world gets the size of the column, not of the window, so positions count from the
        // column's own edge and are compared with its width and height below.
        headless::TestWorld tw(c.resized ? ScreenSize(1080, 1920) : ScreenSize(column.w, column.h));
        scenes::RegisterAll();
        tw.world().LoadScene("Kit");
        tw.Step(2);
        // The first layout has already run at 1080 x 1920 here, so this case passes only if the
        // running scene lays itself out again within one frame.
        if (c.resized) {
            tw.SetScreenSize(column.w, column.h);
            tw.Step();
        }
        // Two percent of the shorter side: a column 1080 wide and taller than that needs 21.6
        // pixels free at each edge.
        const float margin = 0.02f * static_cast<float>(std::min(column.w, column.h));
        const std::string shape = std::to_string(c.width) + "x" + std::to_string(c.height);
        for (const char* path : paths) {
            const Rect r = ScreenRectOf(path);
            EXPECT_GT(r.width, 0) << shape << " " << path;
            EXPECT_GE(r.x, margin) << shape << " " << path;
            EXPECT_GE(r.y, margin) << shape << " " << path;
            EXPECT_LE(r.xMax(), static_cast<float>(column.w) - margin) << shape << " " << path;
            EXPECT_LE(r.yMax(), static_cast<float>(column.h) - margin) << shape << " " << path;
        }
    }
}

namespace {

// The kit scene heard through SDL's disk driver.
class KitSoundTest : public DiskAudioTest {
  protected:
    void SetUp() override {
        // The base class prepares the audio output before the scene loads, and TearDown undoes
        // things in the opposite order.
        DiskAudioTest::SetUp();
        scenes::RegisterAll();
        tw.world().LoadScene("Kit");
        tw.Step(3);
        // What the test does from here is heard from when it is done.
        AwaitDevice();
    }
    void TearDown() override {
        Audio::SetListenerVolume(1);
        DiskAudioTest::TearDown();
    }
    // Once per test (it closes the device): runs frames for about half a second of real time, pressing the
    // next arrow every few frames when asked, and tells whether anything was heard once the sound already
    // buffered has played out.
    bool HeardFromNow(bool pressEffects) {
        std::error_code ec;
        const auto start = std::filesystem::file_size(output_, ec);
        // 25 rounds of 20 ms make the half second. The delay is needed because stepping frames
        // moves only simulated time, while the device takes sound in real time. Presses fall on
        // rounds 0, 4, 8 and so on up to 24, seven in all.
        for (int i = 0; i < 25; ++i) {
            if (pressEffects && i % 4 == 0) Tap(tw, "Next Arrow");
            tw.Step();
            SDL_Delay(20);
        }
        // Closing the mixer comes before the reading, so that the file is no longer being written
        // when its samples are scanned.
        mixer.reset();
        const std::string raw = ReadAll(output_);
        // 0.15 s of the mix, an even count of bytes: what the device had mixed before.
        constexpr size_t kBuffered = sdl::SdlMixer::kMixBytesPerSecond * 15 / 200 * 2;
        // If the size could not be read, the scan starts from the beginning of the file plus the
        // buffered part. Doubling after the division keeps that part even, so an even start stays
        // on a sample boundary. A file that ends before the first index counts as silence.
        for (size_t i = (ec ? 0 : start) + kBuffered; i + 1 < raw.size(); i += 2) {
            int16_t sample;
            // memcpy reads the two bytes without any demand on alignment. Only zero or not
            // matters, so byte order plays no part.
            std::memcpy(&sample, raw.data() + i, 2);
            if (sample != 0) return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(KitSoundTest, TheMusicButtonSilencesTheKitMusic) {
    Tap(tw, "MusicButton/Button");
    EXPECT_EQ(tw.prefs().GetInt("music_on"), 0);
    // Without presses the music is the one possible source, and a single sample other than 0 would
    // fail this.
    EXPECT_FALSE(HeardFromNow(false));
}

TEST_F(KitSoundTest, EffectsAreHeardWithTheMusicOff) {
    // The music goes off first, so whatever is heard must come from the arrow presses.
    Tap(tw, "MusicButton/Button");
    EXPECT_TRUE(HeardFromNow(true));
}

TEST_F(KitSoundTest, TheSoundButtonSilencesTheEffects) {
    // The sound button alone would not give silence, because the music keeps playing at listener
    // volume 0, as the next test shows.
    Tap(tw, "MusicButton/Button");
    Tap(tw, "SoundButton/Button");
    EXPECT_FLOAT_EQ(Audio::ListenerVolume(), 0);
    EXPECT_FALSE(HeardFromNow(true));
}

TEST_F(KitSoundTest, TheKitMusicIgnoresTheSoundButton) {
    Tap(tw, "SoundButton/Button");
    EXPECT_TRUE(HeardFromNow(false));
}

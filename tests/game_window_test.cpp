/*
 * Plays the game in a real SDL window, with mouse events pushed into its queue, and checks what a
 * player would see, hear and find stored. WindowedGame ties a preferences file, the SDL backend
 * and a World together; its helpers run frames in real time until a condition holds, and clicks
 * and drags are spread over frames. Two tests also record the mixer's output through SDL's disk
 * driver and look for silence or loudness in the samples. Without a DISPLAY the tests are skipped.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/TileView.h"
#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/TutorialManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "bench/bot/GreedyPlayer.h"
#include "bench/bot/WindowClicks.h"
#include "platform/ads/offline_network.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "scenes/scenes.h"
#include "temp_dir.h"
#include "test_window.h"

using namespace platform;
using namespace Velmora::Corvanth;

namespace {

constexpr int kWidth = 540;
// Also passed along with the pushed mouse events, whose points count from the bottom of the
// window, so it has to be the height the window was opened with.
constexpr int kHeight = 960;

// The game in its real window, with clicks pushed into the window's event queue.
class WindowedGame {
  public:
    // A player who has finished the tutorial, unless the store says otherwise before "Home" opens.
    explicit WindowedGame(const std::filesystem::path& prefsFile) : store_(prefsFile) {
        // The global Prefs now point at this object's store, so it must be in place before the
        // first scene reads them.
        Prefs::SetCurrent(&store_);
        Prefs::SetInt("TutorialCompleted", 1);
        std::string error;
        IgnoringDisplayLeaks([&] { backend_ = sdl::SdlBackend::Open({kWidth, kHeight, "Corvanth"}, error); });
        // A fatal assertion cannot return from a constructor, so the failure is recorded and
        // world_ stays null. Tests must check open() before they call anything else.
        if (!backend_) {
            ADD_FAILURE() << error;
            return;
        }
        world_ = std::make_unique<World>(backend_.get());
        scenes::RegisterAll();
        world_->LoadScene(0);
    }
    ~WindowedGame() {
        // The world holds a raw pointer to the backend and so goes first. Prefs are detached last,
        // while the store still exists, so that objects being destroyed can still reach it.
        world_.reset();
        backend_.reset();
        Prefs::SetCurrent(nullptr);
    }
    bool open() const { return world_ != nullptr; }

    // Runs frames until `done` holds or `seconds` of real time have passed.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the first frame, so one that already holds costs none. A
        // quit request ends the wait early.
        while (!done() && !world_->quitRequested() && std::chrono::steady_clock::now() < end)
            Frame();
        // Asked once more for the result, so a condition that clicks may do so one last time after
        // the limit.
        return done();
    }
    bool OnScene(const std::string& name) {
        return RunUntil([&] { return SceneManager::ActiveScene().name == name; }, 30);
    }
    // A left click at a screen point (origin bottom-left), pressed and released on two frames.
    void Click(Vec2 screen) {
        // Two frames, so that the game sees the button down before it sees it up.
        for (bool pressed : {true, false}) {
            Bot::PushMouseButton(screen, kHeight, pressed);
            Frame();
        }
    }
    void ClickObject(const std::string& path) {
        // Waits for objects that appear late, such as those of an opening popup. On a timeout it
        // returns from this helper only, and the test goes on.
        ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(Object::FindActive(path)); }, 5)) << path;
        Click(PointIn(path, 0.5f));
    }
    // The screen point of a UI object at `across` of its width from the left, half way up.
    Vec2 PointIn(const std::string& path, float across) {
        // The object must be active already; ClickObject and the slider test make sure of that
        // before they ask for a point.
        auto object = Object::FindActive(path);
        auto corners = object->GetComponent<UIRect>()->GetWorldCorners();
        // Corner 0 is the left end and corner 2 the right, so 0 gives the left edge, 0.5 the
        // centre and 1 the right edge.
        Vec3 point{corners[0].x + (corners[2].x - corners[0].x) * across, (corners[0].y + corners[2].y) / 2,
                   corners[0].z};
        return UIPoints::WorldToScreenPoint(Canvas::Of(*object)->camera(), point);
    }
    // Presses at `from`, moves there to `to` with the button held over several frames, releases.
    void Drag(Vec2 from, Vec2 to) {
        Bot::PushMouseButton(from, kHeight, true);
        Frame();
        // The last of the eight moves ends exactly on `to`, where the button is released. A drag
        // from x = 100 to x = 20 goes 10 to the left per frame.
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / kSteps;
            Bot::PushMouseDrag({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, kHeight);
            Frame();
        }
        Bot::PushMouseButton(to, kHeight, false);
        Frame();
    }
    // Runs frames for `seconds` of real time.
    void RunFor(double seconds) {
        RunUntil([] { return false; }, seconds);
    }
    // Clicks the tiles the bot picks until the win popup opens.
    bool WinLevel() {
        return RunUntil(
            [&] {
                auto ui = Managers::UIManager::Instance();
                // Once a popup is open no more tiles are clicked. A lost level therefore keeps
                // giving false until the 60 seconds are over.
                if (ui && ui->currentPopup) return ui->currentPopup->name() == "WinPanel";
                auto tile = Bot::GreedyPlayer::ChooseMove();
                if (auto point = tile ? Bot::GreedyPlayer::ScreenPointOf(*tile) : std::nullopt) Click(*point);
                return false;
            },
            60);
    }
    World& world() { return *world_; }

  private:
    // The display libraries allocate for the life of the process while drawing; the game code's own
    // leaks are checked by the headless tests.
    void Frame() {
        IgnoringDisplayLeaks([&] { world_->Frame(); });
    }

    // Declared first and so destroyed last, after the backend and the world that use it.
    PreferenceStore store_;
    std::unique_ptr<sdl::SdlBackend> backend_;
    std::unique_ptr<World> world_;
};

// The win popup has had its first frame: its next-level button listens.
bool NextButtonWired() {
    // Before a listener is attached, a click on the button would do nothing and the test would
    // wait in vain.
    auto next = Object::FindActive("Next Level Button");
    return next && next->GetComponent<Button>()->onClick.codeListenerCount() > 0;
}

}  // namespace

TEST(GameWindowTest, ClicksThroughTheWindowReachLevelThreeAndTheProgressSurvivesARelaunch) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    {
        // This block ends the first game before the second one opens the same file, so level 3 can
        // come only from what was stored.
        WindowedGame game(dir / "prefs.json");
        ASSERT_TRUE(game.open());
        ASSERT_TRUE(game.OnScene("Home"));
        game.ClickObject("Play Button");
        for (int level = 1; level <= 2; ++level) {
            ASSERT_TRUE(game.OnScene("Gameplay"));
            ASSERT_TRUE(game.WinLevel()) << "level " << level;
            // The popup is open when WinLevel returns, but its button may not be listening yet.
            ASSERT_TRUE(game.RunUntil([] { return NextButtonWired(); }, 5));
            game.ClickObject("Next Level Button");
            // The next gameplay scene has its own UIManager, with no popup yet.
            ASSERT_TRUE(game.RunUntil(
                [] {
                    auto ui = Managers::UIManager::Instance();
                    return ui && !ui->currentPopup;
                },
                5));
            // Winning level 1 leads to 2, and winning level 2 leads to 3, the level the relaunch
            // must offer.
            EXPECT_EQ(Prefs::GetInt("CurrentLevel"), level + 1);
        }
        ASSERT_TRUE(game.OnScene("Gameplay"));
        game.ClickObject("Pause Button");
        game.ClickObject("PausePanel/Safe Area/Panel/Home");
        ASSERT_TRUE(game.OnScene("Home"));
        // Leaves by the menu's own button, and the request must be seen by the world, which
        // RunUntil also obeys.
        game.ClickObject("Quit Button");
        EXPECT_TRUE(game.world().quitRequested());
    }
    WindowedGame relaunched(dir / "prefs.json");
    ASSERT_TRUE(relaunched.open());
    ASSERT_TRUE(relaunched.OnScene("Home"));
    EXPECT_EQ(Object::FindActive("Level Text")->GetComponent<TextLabel>()->text(), "Level : 3");
    EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 3);
}

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool AnySound(const std::string& raw, size_t from, size_t to) {
    // Rounds the start down to an even byte, since samples are two bytes each: 4097 becomes 4096.
    // The end is cut to the data, and an empty range has no sound.
    for (size_t i = from & ~size_t{1}; i + 1 < std::min(to, raw.size()); i += 2) {
        int16_t sample;
        // Copied out because the bytes of a string need not be aligned for a 16-bit read.
        std::memcpy(&sample, raw.data() + i, 2);
        if (sample != 0) return true;
    }
    return false;
}

bool MusicPlaying() {
    // Without an audio manager this is false too, so silence alone does not prove that the music
    // was paused.
    auto audio = AudioManager::Instance();
    return audio && audio->bgmSource()->isPlaying();
}

}  // namespace

// The offline network's card between two levels, heard through SDL's disk driver.
TEST(GameWindowTest, TheCardBetweenLevelsSilencesTheMusicAndItsCloseLoadsTheNextLevelOnce) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    const auto raw = dir / "out.raw";
    // Set before the mixer is created, because SDL picks its audio driver when audio is opened.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    auto mixer = std::make_unique<sdl::SdlMixer>();
    Audio::SetListenerVolume(1);
    Audio::SetOutput(mixer.get());
    // Outlives the game declared in the block below, so the current network stays valid while
    // scenes run.
    OfflineAdNetwork network(OfflineAdNetwork::Presentation::Card);
    AdNetwork::SetCurrent(&network);
    size_t quietFrom = 0, quietTo = 0;
    {
        WindowedGame game(dir / "prefs.json");
        ASSERT_TRUE(game.open());
        ASSERT_TRUE(game.OnScene("Home"));
        game.ClickObject("Play Button");
        ASSERT_TRUE(game.OnScene("Gameplay"));
        ASSERT_TRUE(game.WinLevel());
        ASSERT_TRUE(game.RunUntil([] { return NextButtonWired(); }, 5));
        // A reference to the world's own list, so later calls of size() see requests made since.
        const auto& loads = game.world().sceneLoadRequests();
        const size_t loadsBefore = loads.size();
        game.ClickObject("Next Level Button");
        ASSERT_TRUE(game.RunUntil([&] { return network.card().has_value(); }, 5));
        EXPECT_TRUE(game.RunUntil([] { return !MusicPlaying(); }, 1)) << "the music pauses under the card";
        // The win and click sounds die away; from then on the card is silent.
        game.RunUntil([] { return false; }, 2);
        // The recording's length serves as a clock: the bytes between this size and the one taken
        // when the card can be closed are what played under the card.
        quietFrom = std::filesystem::file_size(raw);
        ASSERT_TRUE(game.RunUntil([&] { return network.card()->Closable(Time::RealTime()); }, 10));
        quietTo = std::filesystem::file_size(raw);
        EXPECT_EQ(loads.size(), loadsBefore) << "the next level waits for the card";
        EXPECT_FALSE(MusicPlaying());

        // The close control is worked out from the screen itself, since the card is not found by
        // an object path here.
        game.Click(PlaceholderAdCard::CloseControl(game.world().screen()).center());
        ASSERT_TRUE(game.RunUntil(
            [] {
                auto ui = Managers::UIManager::Instance();
                return ui && !ui->currentPopup;
            },
            5));
        // One more second lets the music be recorded again and gives a second load request time to
        // show up.
        game.RunUntil([] { return false; }, 1);
        EXPECT_FALSE(network.card());
        EXPECT_EQ(loads.size(), loadsBefore + 1);
        EXPECT_EQ(loads.back(), "Gameplay");
        EXPECT_EQ(Prefs::GetInt("CurrentLevel"), 2);
        EXPECT_TRUE(MusicPlaying());
        network.Shutdown();
    }
    // The output is detached before the mixer is destroyed, so that no audio call reaches a dead
    // mixer.
    Audio::SetOutput(nullptr);
    // Destroyed before the file is read, so that the recording is complete.
    mixer.reset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string heard = ReadFile(raw);
    // At least 2048 samples must lie in between, or the check for silence would pass on next to
    // nothing.
    ASSERT_GT(quietTo, quietFrom + 4096);
    EXPECT_TRUE(AnySound(heard, 0, quietFrom)) << "music before the card";
    EXPECT_FALSE(AnySound(heard, quietFrom, quietTo)) << "silence while the card is up";
    EXPECT_TRUE(AnySound(heard, quietTo, heard.size())) << "music again once it closed";
}

// The music slider of the home menu's settings, dragged through the window: the stored volume and
// what SDL's disk audio driver records both drop.
TEST(GameWindowTest, DraggingTheMusicSliderLowersTheStoredVolumeAndTheRecordedMusic) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    const auto recording = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    Audio::SetListenerVolume(1);
    auto mixer = std::make_unique<sdl::SdlMixer>();
    Audio::SetOutput(mixer.get());
    {
        WindowedGame game(dir / "prefs.json");
        ASSERT_TRUE(game.open());
        ASSERT_TRUE(game.OnScene("Home"));
        game.ClickObject("Settings Button");
        // Gives the panel time to open and settle, since the slider's points are taken from where
        // it stands at that moment.
        game.RunFor(1.0);
        const std::string slider = "SettingsPanel/Safe Area/Panel/Music Slider";
        ASSERT_TRUE(Object::FindActive(slider));
        // The slider is 740 wide around its 640-wide slide area: from the handle at 0.7 to 0.1.
        auto across = [](float value) { return (50 + value * 640) / 740; };
        game.Drag(game.PointIn(slider, across(0.7f)), game.PointIn(slider, across(0.1f)));
        game.RunFor(1.0);
        // Read from the file while the game still runs, so the change must have been saved without
        // a quit.
        auto stored = PreferenceStore::ReadFile(dir / "prefs.json");
        ASSERT_TRUE(stored && stored->contains("BGMVolume"));
        const float volume = std::get<float>(stored->at("BGMVolume"));
        // The range around 0.1 leaves room for the handle not landing on the exact value.
        EXPECT_GT(volume, 0.05f);
        EXPECT_LT(volume, 0.2f);
        // An absent key counts as not muted: the volume has to drop by its own value, not through
        // the mute setting.
        EXPECT_EQ(stored->count("BGMMute") ? std::get<int>(stored->at("BGMMute")) : 0, 0);
    }
    mixer.reset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Audio::SetOutput(nullptr);
    const std::string raw = ReadAll(recording);
    // More than a second of sound, so that neither fifth is empty.
    ASSERT_GT(raw.size(), static_cast<size_t>(sdl::SdlMixer::kMixBytesPerSecond));
    // Loudness of the first and the last fifth of the recording: before and after the drag.
    auto rms = [&](size_t begin, size_t end) {
        // The root of the mean square, so positive and negative samples do not cancel out. An
        // empty range gives 0 instead of a division by zero.
        double sum = 0;
        size_t n = 0;
        for (size_t i = begin & ~size_t{1}; i + 1 < end; i += 2, ++n) {
            int16_t sample;
            std::memcpy(&sample, raw.data() + i, 2);
            sum += static_cast<double>(sample) * sample;
        }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    };
    // In a recording of 10 seconds these are the first two and the last two; the middle, where the
    // drag happens, is left out.
    const double before = rms(0, raw.size() / 5);
    const double after = rms(raw.size() * 4 / 5, raw.size());
    EXPECT_GT(before, 100.0) << "the music was heard";
    EXPECT_LT(after, before * 0.5) << before << " then " << after;
    EXPECT_GT(after, 0.0) << "lowered, not muted";
}

TEST(GameWindowTest, AFirstTimePlayerClicksThroughWrennasHomeMessagesAndTheGuidedTriple) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir;
    WindowedGame game(dir / "prefs.json");
    ASSERT_TRUE(game.open());
    // Undoes what the constructor set, before OnScene runs the first frame.
    Prefs::DeleteKey("TutorialCompleted");
    ASSERT_TRUE(game.OnScene("Home"));
    auto tutorial = Managers::TutorialManager::Instance();
    ASSERT_TRUE(tutorial);
    // Reads -1 once the tutorial object is gone. The reference taken on Home is used in Gameplay
    // as well, so the manager has to live on across the scene change.
    const auto state = [&] { return tutorial ? tutorial->CurrentState() : -1; };
    // Each click on the continue button first completes a message still typing, then goes on.
    const auto continueTo = [&](int next) {
        return game.RunUntil(
            [&] {
                // Checked before every click, so that no click goes past the wanted state. The
                // pause after a click lets the game react before the state is read again.
                if (state() == next) return true;
                game.ClickObject("Tutorial/Speaker/Continue Button");
                game.RunUntil([] { return false; }, 0.3);
                return false;
            },
            20);
    };
    ASSERT_TRUE(continueTo(2));
    game.ClickObject("Play Button");  // lifted above the overlay
    EXPECT_EQ(state(), 3);
    ASSERT_TRUE(game.OnScene("Gameplay"));
    ASSERT_TRUE(continueTo(5));
    const int guided = tutorial->AllowedTileID();
    // -1 stands for no allowed tile, so the guided step must have chosen one by now.
    ASSERT_NE(guided, -1);
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (state() == 6) return true;
            const auto& board = Object::FindFirstOfType<Core::GridManager>()->GetActiveTiles();
            for (auto& view : Object::FindAllOfType<Core::TileView>())
                if (view->Data() && view->Data()->isClickable && view->Data()->id == guided &&
                    std::find(board.begin(), board.end(), view->Data()) != board.end() && !view->isMoving()) {
                    if (auto point = Bot::GreedyPlayer::ScreenPointOf(*view)) game.Click(*point);
                    // One click per pass: Click runs frames, which may change the board and the
                    // views, so the search starts afresh.
                    break;
                }
            return false;
        },
        20));
    // Taken from the store rather than the manager, so the step reached has been recorded as well.
    EXPECT_EQ(Prefs::GetInt("TutorialState"), 6);
}

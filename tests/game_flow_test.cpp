/*
 * Plays the game from launch without a display: taps land at screen points and go through the
 * buttons, popups and tiles, and the tests read back the scene, popup, board, tray and stored
 * preferences. The fixture launches the first scene; most tests then wait for Home, tap Play, give
 * the board time to settle and move by the bot, by a deliberately bad chooser or by hand. Game
 * time passes in simulated frames, so a check has to come after enough steps for its effect to
 * show.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/TutorialManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "bench/bot/GreedyPlayer.h"
#include "platform/headless/test_world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/events.h"
#include "platform/ui/widgets.h"
#include "scenes/scenes.h"
#include "ui_tap.h"

using namespace platform;
using namespace Velmora::Corvanth;

namespace {

constexpr double kDropInSeconds = 2.5;

// The whole game, headless, from launch, for a player who has finished the tutorial.
class GameFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the first scene loads, so no tutorial stands in the way. The tutorial tests
        // delete the key again before they step on to a later scene.
        tw.prefs().SetInt("TutorialCompleted", 1);
        scenes::RegisterAll();
        tw.world().LoadScene(0);
        tw.Step();
    }

    std::string Scene() { return SceneManager::ActiveScene().name; }
    // Steps until the named scene is active; false after `seconds`.
    bool StepUntilScene(const std::string& name, double seconds = 10) {
        // Counts game time by frame length, not by the clock, so a scene that does not come ends
        // the wait after the same number of frames on a slow machine.
        for (double t = 0; t < seconds && Scene() != name; t += tw.backend().frameTime)
            tw.Step();
        return Scene() == name;
    }
    // Taps the centre of the active object's rectangle.
    void TapObject(const std::string& path) {
        // A failed ASSERT leaves just this helper: the test is marked as failed but goes on to its
        // next line.
        auto point = ScreenCentreOf(path);
        ASSERT_TRUE(point) << path;
        tw.Tap(*point);
        tw.Step(2);
    }
    Ref<Object> Popup() {
        auto ui = Managers::UIManager::Instance();
        return ui ? ui->currentPopup : Ref<Object>();
    }
    // Taps what the bot picks until a popup opens; false when none opens.
    bool PlayUntilPopup(bool greedy = true) {
        tw.StepSeconds(kDropInSeconds);
        // The limit ends a game that gets stuck. A round with no tile to pick, or no screen point
        // for it, still steps two frames, since a later frame may bring a move or the popup.
        for (int n = 0; n < 20000 && !Popup(); ++n) {
            auto tile = greedy ? Bot::GreedyPlayer::ChooseMove() : WorstMove();
            auto point = tile ? Bot::GreedyPlayer::ScreenPointOf(*tile) : std::nullopt;
            if (point) tw.Tap(*point);
            tw.Step(2);
        }
        return static_cast<bool>(Popup());
    }
    // An uncovered board tile whose icon is in the tray less than twice, so the tray fills without
    // a triple.
    static Ref<Core::TileView> WorstMove() {
        auto tray = Object::FindFirstOfType<Core::TrayManager>();
        const auto& board = Object::FindFirstOfType<Core::GridManager>()->GetActiveTiles();
        for (auto& view : Object::FindAllOfType<Core::TileView>()) {
            // Tiles already in the tray are views too and can turn up in the search, so the board
            // list is checked as well as the clickable flag.
            if (!view->Data() || !view->Data()->isClickable ||
                std::find(board.begin(), board.end(), view->Data()) == board.end())
                continue;
            // With two of an icon in the tray, a third would complete a triple. With A, A, B held,
            // another A is passed over and another B may be taken, which fills one more place.
            auto same = std::count_if(tray->tilesInTray.begin(), tray->tilesInTray.end(), [&](const auto& t) {
                return t->GetIconSprite() == view->GetIconSprite();
            });
            if (same < 2) return view;
        }
        return {};
    }
    int BoardTiles() {
        return static_cast<int>(Object::FindFirstOfType<Core::GridManager>()->GetActiveTiles().size());
    }
    int LevelTiles() {
        auto builder = Object::FindFirstOfType<Core::LevelBuilder>();
        // -1 cannot equal a board count, so a comparison with BoardTiles fails when no level is
        // loaded.
        return builder && builder->currentLevel ? static_cast<int>(builder->currentLevel->tiles.size()) : -1;
    }
    std::string PopupTitle() {
        auto title = Object::FindActive("Panel/Title");
        return title ? title->GetComponent<TextLabel>()->text() : "";
    }

    headless::TestWorld tw;
};

}  // namespace

TEST_F(GameFlowTest, LaunchToHomeToAWonFirstLevelAndOnToAFreshSecond) {
    EXPECT_EQ(Scene(), "Splash");
    ASSERT_TRUE(StepUntilScene("Home"));
    EXPECT_EQ(Object::FindActive("Level Text")->GetComponent<TextLabel>()->text(), "Level : 1");
    TapObject("Play Button");
    ASSERT_TRUE(StepUntilScene("Gameplay", 1));
    EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 1);

    ASSERT_TRUE(PlayUntilPopup());
    // PlayUntilPopup may stop in the very frame the popup opened; one more lets the panel fill its
    // title and store the progress checked below.
    tw.Step();
    EXPECT_EQ(Popup()->name(), "WinPanel");
    EXPECT_EQ(PopupTitle(), "Level 1 Cleared");
    EXPECT_EQ(tw.prefs().GetInt("MaxUnlockedLevel"), 2);
    EXPECT_EQ(tw.prefs().GetInt("PreviousMaxUnlockedLevel"), 1);
    EXPECT_FALSE(tw.prefs().HasKey("Corvanth_SaveState"));
    EXPECT_FALSE(Object::FindActive("TopBar"));

    TapObject("Next Level Button");
    TapObject("Next Level Button");  // no longer interactable: ignored
    tw.StepSeconds(0.4);
    EXPECT_EQ(Scene(), "Gameplay");
    EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 2);
    EXPECT_FALSE(Popup());
    EXPECT_EQ(BoardTiles(), LevelTiles());
    EXPECT_TRUE(Object::FindActive("TopBar"));
}

TEST_F(GameFlowTest, ALostLevelRetriedIsDealtAfresh) {
    ASSERT_TRUE(StepUntilScene("Home"));
    // Play opens the highest unlocked level, so this line is what starts the test on level 3.
    tw.prefs().SetInt("MaxUnlockedLevel", 3);
    TapObject("Play Button");
    ASSERT_TRUE(StepUntilScene("Gameplay", 1));
    ASSERT_TRUE(PlayUntilPopup(false));
    tw.Step();
    ASSERT_EQ(Popup()->name(), "LosePanel");
    EXPECT_FALSE(Object::FindActive("Next Level Button"));
    EXPECT_EQ(tw.prefs().GetInt("MaxUnlockedLevel"), 3);

    TapObject("Retry Button");
    tw.StepSeconds(0.4);
    EXPECT_FALSE(Popup());
    EXPECT_FALSE(tw.prefs().HasKey("Corvanth_SaveState"));
    EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 3);
    EXPECT_EQ(BoardTiles(), LevelTiles());
    EXPECT_TRUE(Object::FindFirstOfType<Core::TrayManager>()->tilesInTray.empty());
}

TEST_F(GameFlowTest, PauseThenHomeReturnsToTheHomeMenuWithoutTheSnapshot) {
    ASSERT_TRUE(StepUntilScene("Home"));
    TapObject("Play Button");
    ASSERT_TRUE(StepUntilScene("Gameplay", 1));
    tw.StepSeconds(kDropInSeconds);
    auto tile = Bot::GreedyPlayer::ChooseMove();
    ASSERT_TRUE(tile);
    tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*tile));
    tw.Step(2);
    // One move is enough to write a snapshot; without this check its absence at the end would
    // prove nothing.
    EXPECT_TRUE(tw.prefs().HasKey("Corvanth_SaveState"));

    TapObject("Pause Button");
    ASSERT_TRUE(Popup());
    EXPECT_EQ(Popup()->name(), "PausePanel");
    // The popup keeps taps from reaching the tiles behind it: tap every uncovered tile not under a button.
    auto tray = Object::FindFirstOfType<Core::TrayManager>();
    auto held = tray->tilesInTray.size();
    int tapped = 0;
    for (auto& view : Object::FindAllOfType<Core::TileView>()) {
        auto point = Bot::GreedyPlayer::ScreenPointOf(*view);
        // Without a screen point the hit stays empty, so the condition below also guards the use
        // of *point. A hit with a Button among its ancestors is passed over, because the tap would
        // press that button and could close the popup.
        auto hit = point ? UIRaycast::Top(*point) : Ref<Graphic>();
        if (!view->Data()->isClickable || !hit || hit->object().GetComponentInAncestors<Button>()) continue;
        tw.Tap(*point);
        tw.Step(2);
        ++tapped;
    }
    // Makes sure the loop tapped something; with zero taps the unchanged tray would mean nothing.
    EXPECT_GT(tapped, 0);
    EXPECT_EQ(tray->tilesInTray.size(), held);
    TapObject("PausePanel/Safe Area/Panel/Home");
    tw.Step();
    EXPECT_EQ(Scene(), "Home");
    EXPECT_FALSE(tw.prefs().HasKey("Corvanth_SaveState"));
}

TEST_F(GameFlowTest, AWinReachedUnderThePauseOpensOnResume) {
    ASSERT_TRUE(StepUntilScene("Home"));
    TapObject("Play Button");
    ASSERT_TRUE(StepUntilScene("Gameplay", 1));
    tw.StepSeconds(kDropInSeconds);
    auto tray = Object::FindFirstOfType<Core::TrayManager>();
    // Take the last board tile, then pause while its match still animates.
    while (BoardTiles() > 0) {
        auto tile = Bot::GreedyPlayer::ChooseMove();
        if (tile) tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*tile));
        tw.Step(2);
    }
    // Fails if the last match had already finished, in which case the win would not fall under the
    // pause.
    ASSERT_GT(tray->activeMatchRoutines, 0);
    TapObject("Pause Button");
    ASSERT_TRUE(Popup());
    tw.StepSeconds(2);
    EXPECT_TRUE(tw.logs().Contains("GAME CLEARED! You Win!"));
    // The win is reached and logged while the pause is open, yet its panel has to wait: PausePanel
    // stays the current popup until Resume is tapped.
    ASSERT_EQ(Popup()->name(), "PausePanel");

    TapObject("PausePanel/Safe Area/Panel/Resume");
    ASSERT_TRUE(Popup());
    EXPECT_EQ(Popup()->name(), "WinPanel");
    tw.Step();
    EXPECT_EQ(PopupTitle(), "Level 1 Cleared");
    EXPECT_EQ(tw.prefs().GetInt("MaxUnlockedLevel"), 2);
}

// A quick mouse click on Resume, pressed and released in one frame, closes the popup and takes no tile
// from under the button; the same click with the popup gone does.
TEST_F(GameFlowTest, AOneFrameClickOnResumeTakesNoTileUnderIt) {
    ASSERT_TRUE(StepUntilScene("Home"));
    TapObject("Play Button");
    ASSERT_TRUE(StepUntilScene("Gameplay", 1));
    tw.StepSeconds(kDropInSeconds);
    TapObject("Pause Button");
    ASSERT_TRUE(Popup());
    auto resume = ScreenCentreOf("PausePanel/Safe Area/Panel/Resume");
    auto tile = Bot::GreedyPlayer::ChooseMove();
    ASSERT_TRUE(resume && tile);
    // Puts an uncovered tile behind the Resume button by turning the button's screen point into a
    // world point. The tile keeps its own z, so its depth among the other tiles does not change.
    const Vec3 under = Camera::Main()->ScreenToWorldPoint({resume->x, resume->y, 10});
    tile->transform().SetPosition({under.x, under.y, tile->transform().position().z});
    auto tray = Object::FindFirstOfType<Core::TrayManager>();

    tw.Click(*resume);
    tw.Step();
    EXPECT_FALSE(Popup());
    EXPECT_TRUE(tray->tilesInTray.empty());
    // The same point without the popup now takes the tile, which shows that the first click was
    // stopped by the popup and did not simply miss.
    tw.Click(*resume);
    tw.Step();
    ASSERT_EQ(tray->tilesInTray.size(), 1u);
    EXPECT_EQ(tray->tilesInTray[0], tile);
}

TEST_F(GameFlowTest, ALostLevelLeftForHomeIsDealtAfreshOnTheNextPlay) {
    ASSERT_TRUE(StepUntilScene("Home"));
    tw.prefs().SetInt("MaxUnlockedLevel", 3);
    TapObject("Play Button");
    ASSERT_TRUE(StepUntilScene("Gameplay", 1));
    ASSERT_TRUE(PlayUntilPopup(false));
    // Leaving by Home after a loss has to drop the snapshot; were it kept, the next Play could
    // bring back the lost game instead of a fresh deal.
    TapObject("Home Button");
    ASSERT_TRUE(StepUntilScene("Home", 1));
    TapObject("Play Button");
    ASSERT_TRUE(StepUntilScene("Gameplay", 1));
    tw.Step();
    EXPECT_FALSE(Popup());
    EXPECT_TRUE(Object::FindFirstOfType<Core::TrayManager>()->tilesInTray.empty());
    EXPECT_EQ(BoardTiles(), LevelTiles());
}

TEST_F(GameFlowTest, NextAfterTheLastLevelPlaysLevel31OnTheFirstLayout) {
    ASSERT_TRUE(StepUntilScene("Home"));
    tw.prefs().SetInt("MaxUnlockedLevel", 30);
    TapObject("Play Button");
    ASSERT_TRUE(StepUntilScene("Gameplay", 1));
    Managers::UIManager::Instance()->ShowWinPanel();
    tw.Step();
    EXPECT_EQ(PopupTitle(), "Level 30 Cleared");
    TapObject("Next Level Button");
    tw.StepSeconds(0.4);
    EXPECT_FALSE(Popup());
    EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 31);
    EXPECT_EQ(tw.prefs().GetInt("MaxUnlockedLevel"), 31);
    // The layouts start over after 30, so the number goes on while the boards repeat: level 31
    // uses the first layout just as level 33 uses the third.
    EXPECT_EQ(Object::FindFirstOfType<Core::LevelBuilder>()->currentLevel->name, "Level_1");
    EXPECT_EQ(BoardTiles(), LevelTiles());
}

TEST_F(GameFlowTest, TheGearsOpenTheSettingsInBothScenesAndTheWinShowsItsStarsAndCoins) {
    ASSERT_TRUE(StepUntilScene("Home"));
    TapObject("Settings Button");
    ASSERT_TRUE(Object::FindActive("SettingsPanel"));
    TapObject("SettingsPanel/Safe Area/Panel/Close Button");
    EXPECT_FALSE(Object::FindActive("SettingsPanel"));

    TapObject("Play Button");
    ASSERT_TRUE(StepUntilScene("Gameplay", 1));
    tw.StepSeconds(kDropInSeconds);
    // Closing releases the popup, so the gear and the pause button work again afterwards.
    for (int open = 0; open < 2; ++open) {
        TapObject("TopBar/Settings Button");
        ASSERT_TRUE(Popup());
        EXPECT_EQ(Popup()->name(), "SettingsPanel");
        EXPECT_FALSE(Object::FindActive("TopBar"));
        TapObject("SettingsPanel/Safe Area/Panel/Close Button");
        EXPECT_FALSE(Popup());
        EXPECT_TRUE(Object::FindActive("TopBar"));
    }
    TapObject("Pause Button");
    ASSERT_TRUE(Popup());
    EXPECT_EQ(Popup()->name(), "PausePanel");
    TapObject("PausePanel/Safe Area/Panel/Resume");

    ASSERT_TRUE(PlayUntilPopup());
    ASSERT_EQ(Popup()->name(), "WinPanel");
    tw.StepSeconds(1.2);
    EXPECT_EQ(PopupTitle(), "Level 1 Cleared");
    EXPECT_EQ(Object::FindActive("Panel/Level Score")->GetComponent<TextLabel>()->text(), "Level 1 Score:");
    EXPECT_EQ(Object::FindActive("Panel/Result")->GetComponent<TextLabel>()->text(), "Level Cleared!");
    // Clearing the board earns ten coins per three tiles: a level of 36 tiles, for example, has 12
    // triples and pays 120.
    EXPECT_EQ(Object::FindActive("Panel/Coins")->GetComponent<TextLabel>()->text(),
              std::to_string(10 * LevelTiles() / 3));
    for (int star = 1; star <= 3; ++star)
        EXPECT_TRUE(Object::FindActive(fmt::format("Star {}/Yellow", star))) << star;
}

namespace {

// Board tiles that can be tapped, with the given id or with any other.
std::vector<Ref<Core::TileView>> UncoveredTiles(int id, bool sameId) {
    const auto& board = Object::FindFirstOfType<Core::GridManager>()->GetActiveTiles();
    std::vector<Ref<Core::TileView>> out;
    // Comparing the id test with sameId lets one condition serve both uses. With id -1 and sameId
    // false it finds the tappable tiles of whatever id, provided no tile has the id -1.
    for (auto& view : Object::FindAllOfType<Core::TileView>())
        if (view->Data() && view->Data()->isClickable && (view->Data()->id == id) == sameId &&
            std::find(board.begin(), board.end(), view->Data()) != board.end())
            out.push_back(view);
    return out;
}

}  // namespace

TEST_F(GameFlowTest, AFirstTimePlayerIsGuidedFromHomeThroughTheFirstLevelAndBackHome) {
    // Undoes SetUp's preference while Splash is still showing, so the tutorial is active once Home
    // is reached.
    tw.prefs().DeleteKey("TutorialCompleted");
    ASSERT_TRUE(StepUntilScene("Home"));
    auto tutorial = Managers::TutorialManager::Instance();
    ASSERT_TRUE(tutorial && tutorial->IsTutorialActive());
    const auto text = [] {
        return Object::FindActive("Speech Bubble/Text")->GetComponent<TextLabel>()->text();
    };
    const auto next = [&] {
        tw.StepSeconds(6);
        TapObject("Tutorial/Speaker/Continue Button");
    };
    tw.StepSeconds(6);
    EXPECT_EQ(text(), "Hey I am Wrenna, Let's play this game together and clear exciting levels!");
    next();
    next();
    EXPECT_EQ(tutorial->CurrentState(), 2);
    tw.StepSeconds(2);
    EXPECT_EQ(text(), "Tap Level 1 to start!");
    TapObject("Play Button");
    ASSERT_TRUE(StepUntilScene("Gameplay", 1));

    tw.StepSeconds(kDropInSeconds);
    EXPECT_EQ(tutorial->CurrentState(), 3);
    auto tray = Object::FindFirstOfType<Core::TrayManager>();
    // In state 3 no tile may be taken yet, so even a tappable one is refused with the warning.
    tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*UncoveredTiles(-1, false).front()));
    tw.Step(2);
    EXPECT_TRUE(
        tw.logs().Contains(LogLevel::Warning, "[Tutorial] BLOCKED: You must click the highlighted tile!"));
    EXPECT_TRUE(tray->tilesInTray.empty());
    next();
    next();
    ASSERT_EQ(tutorial->CurrentState(), 5);
    const int guided = tutorial->AllowedTileID();
    ASSERT_NE(guided, -1);
    tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*UncoveredTiles(guided, false).front()));
    tw.Step(2);
    EXPECT_TRUE(tray->tilesInTray.empty());
    // The list is built once, before the first tap, so the loop keeps its tiles while they leave
    // the board.
    for (auto& tile : UncoveredTiles(guided, true)) {
        tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*tile));
        tw.Step(2);
    }
    // Holds before and during the match: three tiles still in the tray give 3 + 3*0, and a running
    // match that has taken them out gives 0 + 3*1.
    EXPECT_EQ(tray->tilesInTray.size() + 3 * static_cast<size_t>(tray->activeMatchRoutines), 3u);
    tw.StepSeconds(0.6);
    EXPECT_EQ(tutorial->CurrentState(), 6);
    next();
    EXPECT_EQ(tutorial->CurrentState(), 7);
    for (int n = 0; n < 4; ++n) {
        tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*Bot::GreedyPlayer::ChooseMove()));
        tw.Step(2);
    }
    EXPECT_EQ(tutorial->CurrentState(), 14);
    tw.StepSeconds(6);
    EXPECT_EQ(text(), "You are ready! Clear the rest of the board!");
    TapObject("Tutorial/Speaker/Continue Button");
    EXPECT_EQ(tutorial->CurrentState(), 15);

    ASSERT_TRUE(PlayUntilPopup());
    EXPECT_EQ(Popup()->name(), "WinPanel");
    TapObject("Home Button");
    ASSERT_TRUE(StepUntilScene("Home", 1));
    EXPECT_EQ(tutorial->CurrentState(), 99);
    // The running state is 99 but the stored one stays at 15; the finish is recorded apart, as
    // TutorialCompleted, once Continue is tapped.
    EXPECT_EQ(tw.prefs().GetInt("TutorialState"), 15);
    next();
    EXPECT_EQ(tw.prefs().GetInt("TutorialCompleted"), 1);
    tw.Step();
    EXPECT_FALSE(Managers::TutorialManager::Instance());
    EXPECT_FALSE(Object::FindActive("Tutorial"));
}

TEST_F(GameFlowTest, ARestartDuringTheGuidedTripleGuidesItAgain) {
    tw.prefs().DeleteKey("TutorialCompleted");
    // Starts in the middle of the guided triple by storing its state and loading Gameplay
    // directly, past Home.
    tw.prefs().SetInt("TutorialState", 5);
    tw.world().LoadScene("Gameplay");
    // The first round checks the start from the stored state, the second the scene after Restart.
    // The instance and the allowed id are read anew, as both may change with the reload.
    for (int attempt = 0; attempt < 2; ++attempt) {
        tw.Step(2);
        auto tutorial = Managers::TutorialManager::Instance();
        ASSERT_TRUE(tutorial);
        EXPECT_EQ(tutorial->CurrentState(), 5);
        ASSERT_NE(tutorial->AllowedTileID(), -1);
        // The three tiles must lie uncovered, since taps on other tiles are refused and could not
        // dig them out.
        EXPECT_EQ(UncoveredTiles(tutorial->AllowedTileID(), true).size(), 3u);
        tw.StepSeconds(kDropInSeconds);
        TapObject("Pause Button");
        TapObject("PausePanel/Safe Area/Panel/Restart");
        tw.StepSeconds(0.4);
    }
}

/*
 * Checks the power-up manager's counts, labels, keys, sounds and log lines, first on a hand-built
 * tray and board, then with a scripted ad network, and then in the gameplay scene. Each stage has
 * a fixture whose opening method must run before the manager or the board is used. Results are
 * read from the stored counts, from the labels and from the log. Opening a manager adds one use to
 * each stored count, so with an empty store the expected numbers start from 1. Tests that compare
 * exact log lines first clear what the opening logged.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/PowerupManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "bench/bot/GreedyPlayer.h"
#include "bench/bot/PlayChecks.h"
#include "platform/audio/audio.h"
#include "platform/base/random.h"
#include "platform/store/prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "platform/ui/widgets.h"
#include "scenes/ad_template.h"
#include "scenes/audio_template.h"
#include "scenes/scenes.h"
#include "temp_dir.h"
#include "tray_fixture.h"

using namespace platform;
using namespace Velmora::Corvanth;
using Managers::PowerupManager;

namespace {

using Triple = std::array<std::string, 3>;
using Counts = std::array<int, 3>;

// The order is undo, shuffle, hint, as in Labels and in the index field of the moving-board cases.
// An absent key can't be told from a stored default here, which is why the test without a board
// asks HasKey.
Counts StoredCounts() {
    return {Prefs::GetInt("Powerup_Undo"), Prefs::GetInt("Powerup_Shuffle"), Prefs::GetInt("Powerup_Hint")};
}

// Log texts of the power-ups' own lines, in order.
std::vector<std::string> PowerupLines(const Log::Capture& logs) {
    std::vector<std::string> out;
    // Matches the word anywhere in the text, so it takes both the "[PowerupManager]" lines and the
    // "Powerup Activated" lines and leaves out those of the tray and board that lack it.
    for (const auto& e : logs.Entries())
        if (e.text.find("Powerup") != std::string::npos) out.push_back(e.text);
    return out;
}

// Only the lines of uses that ran.
std::vector<std::string> UseLines(const Log::Capture& logs) {
    std::vector<std::string> out;
    for (auto& line : PowerupLines(logs))
        if (line.find("Powerup Activated") != std::string::npos) out.push_back(line);
    return out;
}

// These texts are compared whole, colour tags included, so a change of wording in the manager has
// to be repeated here.
const std::string kRewardLine = "<color=green>[PowerupManager]</color> Ad watched! Granting 1x Undo.";
const std::string kNoRewardLine =
    "<color=orange>[PowerupManager]</color> Ad was closed early or failed to load. No Undo granted.";

const std::string kUndoLine = "<color=green>Powerup Activated: UNDO</color>";
const std::string kShuffleLine = "<color=green>Powerup Activated: SHUFFLE</color>";
const std::string kHintLine = "<color=green>Powerup Activated: HINT</color>";

// The manager beside a hand-built tray and board, with its three buttons and labels.
class PowerupTest : public TrayFixture {
  protected:
    // May be called again within a test: it builds a further bar and points manager at the newest
    // one, while the earlier bar stays in the world.
    void Open() {
        auto bar = Object::Create("PowerupBar");
        manager = bar->AddComponent<PowerupManager>();
        const auto button = [&](const char* name) {
            return Object::Create(name, bar)->AddComponent<Button>();
        };
        const auto label = [&](const char* name) {
            return Object::Create(name, bar)->AddComponent<TextLabel>();
        };
        manager->undoButton = button("Undo");
        manager->shuffleButton = button("Shuffle");
        manager->hintButton = button("Hint");
        manager->undoCountText = label("Undo Count");
        manager->shuffleCountText = label("Shuffle Count");
        manager->hintCountText = label("Hint Count");
        // The manager starts up in this step, reading the store and filling the labels, so its
        // buttons and labels have to be assigned before it.
        tw.Step();
    }
    // A count of 1 reads "Free", larger counts read as their number, and 0 or less reads "0".
    Triple Labels() const {
        return {manager->undoCountText->text(), manager->shuffleCountText->text(),
                manager->hintCountText->text()};
    }
    // The game's clips, so the power-up sound can be told apart.
    Ref<AudioManager> AddAudio() {
        // The root has to be set before the audio manager is added, so that its clips can be
        // found.
        Resources::SetRoot(CORVANTH_RESOURCES_DIR);
        auto audio = scenes::AddAudioManager();
        tw.Step();
        return audio;
    }
    // Plays are told apart by their clip. AddAudio has to run first, as the comparison reads the
    // clip from the audio manager's instance.
    int PowerupSounds(const Audio::Capture& capture) const {
        int n = 0;
        for (const auto& play : capture.Plays())
            n += play.clip == AudioManager::Instance()->powerupSfx;
        return n;
    }
    // Every board tile rests on its place, still, showing the icon of its id.
    void ExpectBoardSettled() {
        // A record and its view are paired by the data they share. The icon is checked against the
        // record's id because a shuffle deals new ids, and a view that missed the deal would still
        // show the old picture.
        for (const auto& record : grid->GetActiveTiles())
            for (auto& view : Views())
                if (view->Data() == record) {
                    // The position is compared exactly, so a tile has to end on its place and not
                    // merely near it.
                    EXPECT_FALSE(view->isMoving());
                    EXPECT_EQ(view->transform().position(), record->worldPosition);
                    EXPECT_EQ(view->GetIconSprite(), icons[record->id]) << "id " << record->id;
                }
    }

    Ref<PowerupManager> manager;
};

// A count below 0, as a hand-edited store may hold, reads as 0 before the opening's use is added.
TEST_F(PowerupTest, EachOpeningAddsOneUseToEveryStoredCount) {
    struct Case {
        // An empty value stands for a key that is deleted before the opening.
        std::optional<int> stored;
        int count;
        std::string label;
    };
    // The stored count is raised to at least 0 and then gains 1 without overflow: -3 becomes 0 and
    // then 1, while INT_MAX stays as it is.
    const Case cases[] = {{std::nullopt, 1, "Free"}, {1, 2, "2"},          {0, 1, "Free"},
                          {-3, 1, "Free"},           {INT_MIN, 1, "Free"}, {INT_MAX, INT_MAX, "2147483647"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        for (const char* key : {"Powerup_Undo", "Powerup_Shuffle", "Powerup_Hint"})
            c.stored ? Prefs::SetInt(key, *c.stored) : Prefs::DeleteKey(key);
        Open();
        EXPECT_EQ(StoredCounts(), (Counts{c.count, c.count, c.count}));
        EXPECT_EQ(Labels(), (Triple{c.label, c.label, c.label}));
    }
    // The first two lines come from the first case, whose keys were absent, so the three counts
    // are 1.
    const auto lines = PowerupLines(tw.logs());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "<color=yellow>[PowerupManager]</color> STARTING INITIALIZATION...");
    EXPECT_EQ(lines[1], "<color=yellow>[PowerupManager]</color> Initialized! Undo:1 Shuffle:1 Hint:1");
}

TEST_F(PowerupTest, AStoredUseIsSpentThenWithNoneLeftAndNoAdServiceTheUseIsGrantedAtOnce) {
    // The undo takes back the tile added last, so "ab" becomes "a" and then empty.
    Add("ab");
    Open();
    tw.ClearLogs();
    manager->OnUndoClicked();
    EXPECT_EQ(Tray(), "a");
    // The returned tile needs time to land, since a request made while it flies would be ignored.
    tw.StepSeconds(0.3);
    EXPECT_EQ(StoredCounts(), (Counts{0, 1, 1}));
    EXPECT_EQ(Labels(), (Triple{"0", "Free", "Free"}));
    EXPECT_EQ(PowerupLines(tw.logs()), std::vector<std::string>{kUndoLine});

    tw.ClearLogs();
    // With the count at 0 and no ad service, the power-up runs inside this call, so the tray can
    // be checked without a step.
    manager->OnUndoClicked();
    EXPECT_EQ(Tray(), "");
    EXPECT_EQ(StoredCounts(), (Counts{0, 1, 1})) << "a granted use costs nothing";
    EXPECT_EQ(Labels(), (Triple{"0", "Free", "Free"}));
    EXPECT_EQ(
        PowerupLines(tw.logs()),
        (std::vector<std::string>{"<color=green>[PowerupManager]</color> AdManager missing, granting 1x "
                                  "Undo automatically (CPI Test Mode).",
                                  kUndoLine}));
}

TEST_F(PowerupTest, AnUndoOnAnEmptyTrayStillSpendsAUse) {
    Open();
    manager->OnUndoClicked();
    // The opening's single use is gone although there was no tile to take back.
    EXPECT_EQ(StoredCounts(), (Counts{0, 1, 1}));
    EXPECT_TRUE(Mentions(LogLevel::Warning, "Undo Failed: Tray is empty!"));
}

TEST_F(PowerupTest, TheButtonsAndTheTopRowKeysRunTheirRequestsUndoFirstAndHintLast) {
    Open();
    tw.ClearLogs();
    // The keys are given as 3 then 1, yet the undo is logged first: the manager's own order of
    // checks decides. With the tray empty the undo moves no tile, so the hint can still run in the
    // same frame.
    tw.PressKeys({Key::Digit3, Key::Digit1});
    tw.Step();
    EXPECT_EQ(UseLines(tw.logs()), (std::vector<std::string>{kUndoLine, kHintLine}));

    // An undone tile still flies back to the board when the hint's turn comes.
    Add("a");
    tw.StepSeconds(0.3);
    tw.ClearLogs();
    // This time the undo sets a tile flying, so the hint in the same frame finds a moving board
    // and is dropped.
    tw.PressKeys({Key::Digit1, Key::Digit3});
    tw.Step();
    EXPECT_EQ(UseLines(tw.logs()), std::vector<std::string>{kUndoLine});
    EXPECT_EQ(Tray(), "");
    tw.StepSeconds(0.3);

    tw.ClearLogs();
    tw.PressKeys({Key::Keypad1, Key::Keypad2, Key::Keypad3});
    tw.Step();
    EXPECT_TRUE(UseLines(tw.logs()).empty()) << "the keypad's digits are not the power-up keys";

    manager->shuffleButton->onClick.Invoke();
    EXPECT_EQ(UseLines(tw.logs()), std::vector<std::string>{kShuffleLine});
}

TEST_F(PowerupTest, AShuffleIsHeardWithTwoPowerUpSoundsAndAHintThatFallsBackToOneToo) {
    AddAudio();
    Open();
    struct Case {
        const char* name;
        std::string board;
        void (PowerupManager::*request)();
        int sounds;
    };
    // One sound goes with the request and a second with a shuffle of at least two tiles. "ab"
    // holds no three alike, so its hint turns into a shuffle and gives 2, while "aaa" gives 1.
    const Case cases[] = {
        {"shuffle of two tiles", "ab", &PowerupManager::OnShuffleClicked, 2},
        {"shuffle of one tile", "a", &PowerupManager::OnShuffleClicked, 1},
        {"hint without a triple", "ab", &PowerupManager::OnHintClicked, 2},
        {"hint with a triple", "aaa", &PowerupManager::OnHintClicked, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The board is held twice, as view objects and as records, so both are cleared before the
        // new tiles are laid. UpdateBoardState then works out the state from the new set.
        for (auto& view : Views())
            Object::DestroyImmediate(view->objectRef());
        grid->GetActiveTiles().clear();
        for (size_t i = 0; i < c.board.size(); ++i)
            BoardTile(c.board[i], static_cast<int>(i));
        grid->UpdateBoardState();
        // Created after the board is laid and read before the next step, so it holds just the
        // sounds made inside the request itself.
        Audio::Capture capture;
        ((*manager).*c.request)();
        EXPECT_EQ(PowerupSounds(capture), c.sounds);
        // Lets a shuffle or hint finish, as the next case's request would otherwise be ignored.
        tw.StepSeconds(1.5);
    }
}

TEST_F(PowerupTest, GrantsAddEitherSignAndSaturateAtTheIntRange) {
    Open();
    // Each count starts at 1 from the opening: 1 - 3 gives -2, and 1 + INT_MAX stops at INT_MAX.
    // The first INT_MIN leaves INT_MIN + 1, so a second one is needed to reach the lower limit.
    manager->GrantUndo(-3);
    manager->GrantShuffle(INT_MAX);
    manager->GrantHint(INT_MIN);
    manager->GrantHint(INT_MIN);
    EXPECT_EQ(StoredCounts(), (Counts{-2, INT_MAX, INT_MIN}));
    EXPECT_EQ(Labels(), (Triple{"0", "2147483647", "0"}));

    manager->OnShuffleClicked();
    EXPECT_EQ(StoredCounts()[1], INT_MAX - 1);
    // The shuffle needs time to end before the hint is accepted.
    tw.StepSeconds(1);
    manager->OnHintClicked();
    EXPECT_EQ(StoredCounts()[2], INT_MIN) << "a count below one takes the ad path and is not lowered";
}

TEST_F(PowerupTest, WithoutABoardTheManagerSwitchesItselfOffAndTouchesNothing) {
    // The board goes before the manager is opened, so the manager finds none as it starts. It then
    // leaves the labels empty and doesn't log its "Initialized!" line.
    Object::DestroyImmediate(grid->objectRef());
    Open();
    EXPECT_EQ(PowerupLines(tw.logs()),
              std::vector<std::string>{"<color=yellow>[PowerupManager]</color> STARTING INITIALIZATION..."});
    EXPECT_FALSE(manager->enabled());
    EXPECT_FALSE(Prefs::HasKey("Powerup_Undo"));
    EXPECT_EQ(Labels(), (Triple{"", "", ""}));
    // Both ways of asking, key and button, are tried; the log still holds just the line from the
    // start.
    tw.PressKey(Key::Digit1);
    tw.Step();
    manager->undoButton->onClick.Invoke();
    EXPECT_EQ(PowerupLines(tw.logs()).size(), 1u);
}

// With no use left the undo goes through a rewarded ad of the offline network, scripted to reward
// before it closes.
class PowerupAdTest : public PowerupTest {
  protected:
    void OpenWithAds(bool fill) {
        // Set before the ad manager is added, so that its first load is already answered as the
        // test wants.
        tw.ads().script().fill = fill;
        scenes::AddAdManager();
        Add("ab");
        Open();
        // Takes away the use that the opening gave, so an undo has to go through an ad. Shuffle
        // and hint keep one use each.
        manager->GrantUndo(-1);
        // Brings the ad manager to rest, with its ad loaded if fill is true, before the request
        // under test.
        SettleAds();
        tw.ClearLogs();
    }
    // Lets the network's worker deliver and the ad service run what it queued.
    void SettleAds() {
        // Several rounds are run because an answer delivered by Flush may be handled only in the
        // following step, and handling it can lead to a further call to the network.
        for (int i = 0; i < 3; ++i) {
            tw.ads().Flush();
            tw.Step();
        }
    }
    // Counts from the start of the world, so a test with a single show expects 1.
    int Shows() {
        int n = 0;
        for (const auto& call : tw.ads().calls())
            n += call.starts_with("show rewarded");
        return n;
    }
};

TEST_F(PowerupAdTest, AWatchedAdAppliesThePowerUpOnceAndTheWarningStillFollowsTheClose) {
    OpenWithAds(true);
    manager->OnUndoClicked();
    EXPECT_EQ(Shows(), 1);
    SettleAds();
    EXPECT_EQ(Tray(), "a") << "applied once";
    // The reward runs the undo directly instead of adding a use to the store and spending it, so
    // the count stays 0.
    EXPECT_EQ(StoredCounts()[0], 0);
    EXPECT_EQ(Labels()[0], "0");
    // The reward comes first and runs the undo; the close that follows logs the no-reward line
    // although the reward was given.
    EXPECT_EQ(PowerupLines(tw.logs()), (std::vector<std::string>{kRewardLine, kUndoLine, kNoRewardLine}));
}

TEST_F(PowerupAdTest, WithNoAdReadyOnlyTheWarningComesAndNothingIsApplied) {
    OpenWithAds(false);
    manager->OnUndoClicked();
    // Checked before SettleAds, so the line can't have come from a later callback.
    EXPECT_EQ(PowerupLines(tw.logs()), std::vector<std::string>{kNoRewardLine})
        << "at once, inside the request";
    SettleAds();
    EXPECT_EQ(Tray(), "ab");
    EXPECT_EQ(Shows(), 0);
}

// A second show would replace the showing ad and drop its reward.
TEST_F(PowerupAdTest, ARequestWhileTheRewardedAdShowsIsIgnored) {
    OpenWithAds(true);
    // Holds back the ad's callbacks, so the ad is still showing when the next two requests come.
    tw.ads().script().callbackDelay = 0.2;
    manager->OnUndoClicked();
    const Counts before = StoredCounts();
    // The shuffle still has a stored use and needs no ad, yet it too is refused while one is
    // showing. Equal counts show that this use wasn't spent.
    manager->OnShuffleClicked();
    manager->OnUndoClicked();
    EXPECT_EQ(StoredCounts(), before);
    EXPECT_EQ(Shows(), 1);
    SettleAds();
    EXPECT_EQ(Tray(), "a");
    EXPECT_EQ(PowerupLines(tw.logs()), (std::vector<std::string>{kRewardLine, kUndoLine, kNoRewardLine}));
}

TEST_F(PowerupAdTest, ARewardArrivingAfterTheManagerIsGoneAppliesNothing) {
    OpenWithAds(true);
    tw.ads().script().callbackDelay = 0.2;
    manager->OnUndoClicked();
    // The manager goes between the show and the reward. The callbacks still arrive: the reward
    // then leaves the tray alone, while the close still logs its line.
    Object::DestroyImmediate(manager->objectRef());
    SettleAds();
    EXPECT_EQ(Tray(), "ab");
    EXPECT_EQ(PowerupLines(tw.logs()), std::vector<std::string>{kNoRewardLine});
}

// While the board still moves a request would leave it broken: an undo during the shuffle's gather
// brings back a tile that the deal gives a new id but not its icon; a shuffle during the drop-in
// takes the falling places as homes; a shuffle right after an undo strands the tile mid-flight.
TEST_F(PowerupTest, ARequestWhileTheBoardStillMovesIsIgnoredAndWorksOnceItRests) {
    AddAudio();
    struct Case {
        const char* name;
        // The set-up puts the board in motion, and the request is a member pointer so that the
        // same one can be made twice, during the motion and after it. The set-ups read manager
        // when they run, so they act on the one opened for their case.
        std::function<void()> setUp;
        void (PowerupManager::*request)();
        int index;  // of the request's count
    };
    const Case cases[] = {
        {"undo during the shuffle's gather",
         [&] {
             manager->OnShuffleClicked();
             tw.Step(2);
         },
         &PowerupManager::OnUndoClicked, 0},
        {"shuffle during the drop-in",
         [&] {
             // Replays the drop-in on the views that hang under no parent.
             for (auto& view : Views())
                 if (!view->object().parent()) view->PlaySpawnDropAnimation(0);
             tw.Step(3);
         },
         &PowerupManager::OnShuffleClicked, 1},
        {"shuffle right after an undo", [&] { manager->OnUndoClicked(); }, &PowerupManager::OnShuffleClicked,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& view : Views())
            Object::DestroyImmediate(view->objectRef());
        grid->GetActiveTiles().clear();
        // Both of the tray's lists are emptied, as they would otherwise still refer to the tiles
        // just destroyed.
        tray->tilesInTray.clear();
        tray->chronologicalTiles.clear();
        // Three pairs and no triple lie on the board, and the "d" placed in the tray gives an undo
        // a tile to take back.
        for (int i = 0; i < 6; ++i)
            BoardTile("aabbcc"[i], i);
        grid->UpdateBoardState();
        tray->TryAddTileToTray(BoardTile('d', 0, 3));
        // Without this the counts would grow from case to case; now the opening sets each of them
        // to 1.
        tw.prefs().DeleteAll();
        Open();
        // The tile sent to the tray has to land first, or the set-up's own request would be
        // ignored.
        tw.StepSeconds(0.5);
        c.setUp();

        // Taken after the set-up, which in two of the cases spends a use of its own.
        const Counts before = StoredCounts();
        const auto lines = PowerupLines(tw.logs()).size();
        Audio::Capture capture;
        ((*manager).*c.request)();
        EXPECT_EQ(StoredCounts(), before) << "nothing spent";
        EXPECT_EQ(PowerupLines(tw.logs()).size(), lines) << "nothing logged";
        EXPECT_TRUE(capture.Plays().empty()) << "no sound";

        // Lets the interrupted motion run out. The board must then be whole, which shows that the
        // ignored request did not disturb it.
        tw.StepSeconds(1.5);
        ExpectBoardSettled();
        ((*manager).*c.request)();
        EXPECT_EQ(StoredCounts()[c.index], before[c.index] - 1) << "a resting board takes the request";
        tw.StepSeconds(1.5);
        ExpectBoardSettled();
    }
}

// The gameplay scene, headless.
class PowerupSceneTest : public ::testing::Test {
  protected:
    // The world is passed in because some tests prepare its options, screen size or preferences
    // before the scene loads. The seed and the level are set before LoadScene, since the scene is
    // built from them. The wait lets the opening animation end, so that the board accepts
    // requests.
    void Open(headless::TestWorld& world, int level) {
        scenes::RegisterAll();
        Random::InitState(1);
        Prefs::SetInt("CurrentLevel", level);
        world.world().LoadScene("Gameplay");
        world.Step();
        world.StepSeconds(2.5);
        tray = Object::FindFirstOfType<Core::TrayManager>();
        grid = Object::FindFirstOfType<Core::GridManager>();
    }
    // The tile must have a point on the screen, as the result is used unchecked.
    void Tap(headless::TestWorld& world, const Core::TileView& tile) {
        world.Tap(*Bot::GreedyPlayer::ScreenPointOf(tile));
        world.Step(2);
    }
    // The screen rectangle (x0, y0, x1, y1) that this object's rectangle covers.
    static std::array<float, 4> ScreenBox(const Object& object) {
        // Corners 0 and 2 lie opposite each other, lower left and upper right, which is enough for
        // an upright rectangle.
        auto corners = object.GetComponent<UIRect>()->GetWorldCorners();
        auto camera = Canvas::Of(object)->camera();
        Vec2 a = UIPoints::WorldToScreenPoint(camera, corners[0]),
             b = UIPoints::WorldToScreenPoint(camera, corners[2]);
        return {a.x, a.y, b.x, b.y};
    }
    // Taps the middle of the button through screen input, not by calling onClick, so the button
    // has to be where it is drawn and open to a tap.
    void TapButton(headless::TestWorld& world, const std::string& name) {
        auto box = ScreenBox(*Object::FindActive("Canvas/PowerupBar/" + name));
        world.Tap({(box[0] + box[2]) / 2, (box[1] + box[3]) / 2});
        world.Step(2);
    }
    Triple Labels() const {
        Triple out;
        const char* names[] = {"Undo Button", "Shuffle Button", "Hint Button"};
        for (int i = 0; i < 3; ++i)
            out[i] = Object::FindActive(std::string("Canvas/PowerupBar/") + names[i] + "/Count Badge/Count")
                         ->GetComponent<TextLabel>()
                         ->text();
        return out;
    }

    Ref<Core::TrayManager> tray;
    Ref<Core::GridManager> grid;
};

TEST_F(PowerupSceneTest, TheBarsButtonsActAndNeitherAButtonNorAKeyActsUnderAPopup) {
    headless::TestWorld tw;
    Open(tw, 12);
    EXPECT_EQ(Labels(), (Triple{"Free", "Free", "Free"}));
    // Puts a tile in the tray so that the undo has something to return.
    Tap(tw, *Bot::GreedyPlayer::ChooseMove());
    ASSERT_EQ(tray->tilesInTray.size(), 1u);
    tw.StepSeconds(0.3);
    TapButton(tw, "Undo Button");
    EXPECT_TRUE(tray->tilesInTray.empty());
    tw.StepSeconds(0.3);
    TapButton(tw, "Shuffle Button");
    EXPECT_TRUE(grid->IsShuffling());
    tw.StepSeconds(1);
    TapButton(tw, "Hint Button");
    // Hinted tiles are recognised by their pulse, which takes their scale above 1.
    int pulsing = 0;
    for (auto& view : Object::FindAllOfType<Core::TileView>())
        pulsing += view->transform().localScale().x > 1.0f;
    EXPECT_GT(pulsing, 0);
    EXPECT_EQ(Labels(), (Triple{"0", "0", "0"}));
    tw.StepSeconds(1.5);

    Tap(tw, *Bot::GreedyPlayer::ChooseMove());
    tw.StepSeconds(0.3);
    // The tray holds a tile again, so an undo that got past the popup would show as an empty tray.
    Managers::UIManager::Instance()->ShowPausePanel();
    tw.Step();
    tw.ClearLogs();
    tw.PressKeys({Key::Digit1, Key::Digit2, Key::Digit3});
    tw.Step();
    EXPECT_EQ(tray->tilesInTray.size(), 1u);
    EXPECT_FALSE(grid->IsShuffling());
    EXPECT_TRUE(PowerupLines(tw.logs()).empty());

    Managers::UIManager::Instance()->ResumeGame();
    tw.Step();
    // The stored undo was spent above, so this one is granted; it shows that the keys work again
    // once the popup has closed.
    tw.PressKey(Key::Digit1);
    tw.Step();
    EXPECT_TRUE(tray->tilesInTray.empty());
}

TEST_F(PowerupSceneTest, CountsReachTheStoreFileAtOnceAndSurviveARelaunch) {
    // Declared before both worlds, so the directory outlives them and the store file is there for
    // the second.
    TempDir dir;
    headless::TestWorld::Options options;
    options.prefsFile = dir / "prefs.json";
    {
        headless::TestWorld tw(options);
        Open(tw, 3);
        tw.PressKey(Key::Digit2);
        tw.Step();
        ASSERT_TRUE(grid->IsShuffling());
        // Read while the first world is still running, so the counts were written when they
        // changed and not at shutdown. The shuffle stands at 1 - 1 = 0 and the unused hint at 1.
        auto file = PreferenceStore::ReadFile(options.prefsFile);
        ASSERT_TRUE(file);
        EXPECT_EQ(std::get<int>(file->at("Powerup_Shuffle")), 0);
        EXPECT_EQ(std::get<int>(file->at("Powerup_Hint")), 1);
    }
    headless::TestWorld tw(options);
    Open(tw, 3);
    // The second opening adds one use to each stored count: undo 1 + 1 = 2, shuffle 0 + 1 = 1,
    // shown as "Free", and hint 1 + 1 = 2.
    EXPECT_EQ(Labels(), (Triple{"2", "Free", "2"}));
}

TEST_F(PowerupSceneTest, TheBarLiesBetweenTheTrayAndTheBoardOnUsualAndTallScreens) {
    for (auto [width, height] : {std::pair{540, 960}, {1080, 1920}, {1080, 2400}})
        for (int level : {1, 12, 30}) {
            SCOPED_TRACE(testing::Message() << width << "x" << height << " level " << level);
            headless::TestWorld tw;
            tw.SetScreenSize(width, height);
            Open(tw, level);
            // The limits start reversed, so the first rectangle measured replaces both.
            float barBottom = 1e9f, barTop = -1e9f;
            for (auto& rect :
                 Object::FindActive("Canvas/PowerupBar")->GetComponentsInDescendants<UIRect>(false)) {
                auto box = ScreenBox(rect->object());
                barBottom = std::min(barBottom, box[1]);
                barTop = std::max(barTop, box[3]);
                EXPECT_GE(box[0], 0);
                EXPECT_LE(box[2], static_cast<float>(width));
            }
            float boardBottom = 1e9f, boardTop = -1e9f;
            // The record holds the tile's centre; half a unit below and above it gives the edges
            // that are projected to the screen.
            for (const auto& record : grid->GetActiveTiles()) {
                boardBottom = std::min(
                    boardBottom,
                    UIPoints::WorldToScreenPoint(Camera::Main(), record->worldPosition - Vec3{0, 0.5f, 0}).y);
                boardTop = std::max(
                    boardTop,
                    UIPoints::WorldToScreenPoint(Camera::Main(), record->worldPosition + Vec3{0, 0.5f, 0}).y);
            }
            // Screen y grows upwards, so index 3 is an upper edge and index 1 a lower one. From
            // the bottom the order is tray, power-up bar, board, top bar.
            EXPECT_LT(ScreenBox(*Object::FindActive("Canvas/Tray"))[3], barBottom);
            EXPECT_LT(barTop, boardBottom);
            EXPECT_LT(boardTop, ScreenBox(*Object::FindActive("Canvas/TopBar"))[1]);
        }
}

// The bot's invariants every frame, with a power-up key instead of a tap on one move in four.
TEST_F(PowerupSceneTest, PowerUpKeysAmongTheTapsKeepEveryTileAccountedForAndTheSnapshotTrue) {
    headless::TestWorld tw;
    Open(tw, 8);
    auto builder = Object::FindFirstOfType<Core::LevelBuilder>();
    // Made before the first move with the level's full number of tiles, the total that later
    // checks account for.
    Bot::PlayChecks checks(static_cast<int>(builder->currentLevel->tiles.size()));
    // A fixed seed gives the same sequence of keys and taps on each run, so a failing frame can be
    // reached again.
    std::minstd_rand rng(7);
    const auto frame = [&] {
        tw.Step();
        for (auto& line : checks.Check())
            ADD_FAILURE() << "frame " << Time::FrameCount() << ": " << line;
    };
    int keys = 0;
    // Ends at the first popup; the limit of 1500 moves keeps a stuck level from looping for ever.
    for (int n = 0; n < 1500 && !Managers::UIManager::Instance()->currentPopup; ++n) {
        if (rng() % 4 == 0) {
            // Adds 0, 1 or 2 to the first key, which relies on the three digit keys having
            // consecutive values.
            tw.PressKey(static_cast<Key>(static_cast<int>(Key::Digit1) + static_cast<int>(rng() % 3)));
            ++keys;
        } else if (auto tile = Bot::GreedyPlayer::ChooseMove()) {
            tw.Tap(*Bot::GreedyPlayer::ScreenPointOf(*tile));
            // A tap gets one frame more than a key does, and the checks run in both. When no tile
            // can be chosen, the turn just passes a frame.
            frame();
        }
        frame();
    }
    // Makes sure that the run really mixed in power-ups, as a game ending early would prove
    // little.
    EXPECT_GT(keys, 20);
    EXPECT_TRUE(Managers::UIManager::Instance()->currentPopup) << "the level ended";
}

}  // namespace

TEST_F(PowerupSceneTest, DuringTheTutorialAPowerUpWorksOnlyOnceAllowedAndThenCostsNothing) {
    struct Case {
        int state;
        bool allowed;
    };
    for (const Case& c : std::vector<Case>{{4, false}, {14, true}}) {
        SCOPED_TRACE(c.state);
        headless::TestWorld tw;
        // Set after the world is made, as it goes into that world's store, and before Open, so
        // that the scene starts in this state.
        Prefs::SetInt("TutorialState", c.state);
        Open(tw, 1);
        tw.ClearLogs();
        TapButton(tw, "Hint Button");
        TapButton(tw, "Shuffle Button");
        // Each accepted request logs one line, the hint's and the shuffle's. The shuffle follows
        // the hint directly, so a hint's pulse doesn't count as a moving board.
        EXPECT_EQ(PowerupLines(tw.logs()).size(), c.allowed ? 2u : 0u);
        EXPECT_EQ(grid->IsShuffling(), c.allowed);
        // "Free" is the opening's single use. In the refused case nothing ran, so it is the
        // allowed case that shows both power-ups leaving their counts untouched.
        EXPECT_EQ(Labels(), (Triple{"Free", "Free", "Free"}));
        EXPECT_EQ(Prefs::GetInt("Powerup_Hint"), 1);
    }
}

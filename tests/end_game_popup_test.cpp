/*
 * Builds a small gameplay scene around one win or loss panel and checks its labels, stars, stored
 * progress and scene loads. A test makes its own PopupWorld, changes the popup or the preferences
 * if it needs to, then steps: the first frame fills the labels and, on a win with a score, unlocks
 * the next level and deletes the snapshot, while later frames light the stars. Button handlers are
 * called directly, and their effect is read from the requested scenes and the preferences.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/LevelBuilder.h"
#include "Assets/Scripts/Managers/EndGamePopup.h"
#include "Assets/Scripts/Managers/ScoreManager.h"
#include "manual_ad_network.h"
#include "platform/headless/test_world.h"
#include "platform/ui/widgets.h"
#include "scenes/ad_template.h"
#include "temp_dir.h"

using namespace platform;
using namespace Velmora::Corvanth;
using Managers::EndGamePopup;
using Managers::StarSlot;

namespace {

constexpr const char* kSaveKey = Core::GameStateManager::SAVE_KEY;

// The defaults are a full clear, 12 of 12 pairs; a false flag leaves that object out of the scene.
// Tests name the fields in braces, which C++ accepts just in the order declared here.
struct Scene {
    int pairs = 12;
    int total = 12;
    bool scoreManager = true;
    bool levelBuilder = true;
    bool gameState = true;
    std::string separator = "";
};

// A gameplay scene with a level named "Level 3" reached as level 3, a score and a board snapshot,
// the store on disk; and an end-game popup with three labels and its star slots, not yet past its
// first frame.
class PopupWorld {
  public:
    explicit PopupWorld(Scene scene = {}, bool win = true, int slots = 3) {
        tw.SetThousandsSeparator(scene.separator);
        tw.world().RegisterScene("Home", 1, [] {});
        tw.world().RegisterScene("Gameplay", 2, [] {});
        tw.world().LoadScene("Gameplay");
        tw.Step();
        if (scene.gameState) Object::Create("GameState")->AddComponent<Core::GameStateManager>();
        if (scene.levelBuilder) {
            auto builder = Object::Create("LevelBuilder")->AddComponent<Core::LevelBuilder>();
            builder->SetEnabled(false);
            builder->currentLevel = std::make_shared<Core::LevelDataSO>();
            builder->currentLevel->levelName = "Level 3";
        }
        if (scene.scoreManager) {
            auto score = Object::Create("ScoreManager")->AddComponent<Managers::ScoreManager>();
            score->pairsCleared = scene.pairs;
            score->totalPairsInLevel = scene.total;
        }
        // Both numbers are 3, so winning this level moves MaxUnlockedLevel to 4. The snapshot's
        // content does not matter to these tests, just whether its key is still there.
        tw.prefs().SetInt("CurrentLevel", 3);
        tw.prefs().SetInt("MaxUnlockedLevel", 3);
        tw.prefs().SetString(kSaveKey, "{}");

        auto root = Object::Create(win ? "WinPanel" : "LosePanel");
        popup = root->AddComponent<EndGamePopup>();
        popup->isWinPanel = win;
        // Walks over pointers to the members, so one loop makes and stores the labels. A test that
        // still reads "template" knows the popup left that label alone.
        for (auto* field : {&popup->levelTitleText, &popup->scoreText, &popup->coinsText}) {
            *field = Object::Create("Label", root)->AddComponent<TextLabel>();
            (*field)->SetText("template");
        }
        for (int i = 0; i < slots; ++i) {
            StarSlot slot{Object::Create("Gray", root), Object::Create("Yellow", root)};
            slot.yellowStar->SetActive(false);
            popup->starSlots.push_back(slot);
        }
    }
    // Also expects exactly one star of a slot to be active. The loss test lights both in one slot
    // on purpose and therefore reads that slot directly.
    int YellowStars() const {
        int n = 0;
        for (const auto& slot : popup->starSlots) {
            EXPECT_NE(slot.grayStar->activeSelf(), slot.yellowStar->activeSelf());
            n += slot.yellowStar->activeSelf() ? 1 : 0;
        }
        return n;
    }
    // The file once the move saved last has reached it.
    std::optional<PreferenceStore::Entries> OnDisk() {
        tw.prefs().FinishBackgroundSave();
        return PreferenceStore::ReadFile(dir / "prefs.json");
    }

    // Declared before tw, whose initialiser needs the path; members are destroyed in reverse
    // order, so the directory also outlives the world that writes into it.
    TempDir dir;
    headless::TestWorld tw{{.prefsFile = dir / "prefs.json"}};
    Ref<EndGamePopup> popup;
};

TEST(EndGamePopupTest, AWinTitlesTheLevelCountsCoinsUnlocksAndDeletesTheSnapshot) {
    PopupWorld w;
    w.tw.Step();
    EXPECT_EQ(w.popup->levelTitleText->text(), "Level 3 Score:");
    EXPECT_EQ(w.popup->scoreText->text(), "Level Cleared!");
    EXPECT_EQ(w.popup->coinsText->text(), "120");
    EXPECT_FALSE(w.tw.prefs().HasKey(kSaveKey));
    auto onDisk = w.OnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(std::get<int>(onDisk->at("MaxUnlockedLevel")), 4);
    EXPECT_EQ(std::get<int>(onDisk->at("PreviousMaxUnlockedLevel")), 3);
}

// Level 33 plays the layout named "Level 3"; the title carries 33, as the win panel's header does.
TEST(EndGamePopupTest, TheTitleNamesTheLevelPlayedAlsoPastTheLastLayout) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        PopupWorld w({}, win);
        // Changed before the first frame, while the layout's name stays "Level 3", so a title
        // built from that name would fail here.
        w.tw.prefs().SetInt("CurrentLevel", 33);
        w.tw.Step();
        EXPECT_EQ(w.popup->levelTitleText->text(), "Level 33 Score:");
    }
}

TEST(EndGamePopupTest, StarsPopAtHalfASecondAndThenEveryThreeTenths) {
    PopupWorld w;
    w.tw.SetFrameTime(1.0 / 100);
    w.tw.Step();
    // Stars counted a few frames either side of 0.5, 0.8 and 1.1 s after the first frame.
    const std::pair<double, int> checks[] = {{0.47, 0}, {0.06, 1}, {0.24, 1}, {0.06, 2},
                                             {0.24, 2}, {0.06, 3}, {1.0, 3}};
    double after = 0;
    for (const auto& [seconds, stars] : checks) {
        w.tw.StepSeconds(seconds);
        after += seconds;
        EXPECT_EQ(w.YellowStars(), stars) << after << " s after the first frame";
    }
}

TEST(EndGamePopupTest, TheClearedRatioDecidesTheStars) {
    struct Case {
        int pairs, total, slots, stars;
    };
    // 33/100 earns the first star and 32/100 does not; 7/10 reaches two, and 99/100 still falls
    // short of three. A level with no pairs, 0/0, counts as fully cleared. The slots cap the
    // result, so two slots show two stars, while a fourth slot stays gray.
    const Case cases[] = {
        {5, 10, 3, 1}, {7, 10, 3, 2},  {99, 100, 3, 2}, {33, 100, 3, 1}, {32, 100, 3, 0},
        {0, 0, 3, 3},  {10, 10, 2, 2}, {10, 10, 4, 3},  {0, 5, 3, 0},
    };
    for (const auto& c : cases) {
        PopupWorld w({.pairs = c.pairs, .total = c.total}, true, c.slots);
        w.tw.Step();
        w.tw.StepSeconds(2);
        EXPECT_EQ(w.YellowStars(), c.stars) << c.pairs << "/" << c.total << " with " << c.slots << " slots";
    }
}

TEST(EndGamePopupTest, CoinsAreGroupedByTheLocaleAndNeverOverflow) {
    struct Case {
        int pairs;
        const char* separator;
        const char* coins;
    };
    // A pair is worth ten coins. INT_MAX is 2,147,483,647, and ten times that does not fit in a
    // 32-bit int, so the product has to be formed in a wider type.
    const Case cases[] = {
        {150, ",", "1,500"}, {150, "", "1500"}, {12, ",", "120"}, {INT_MAX, ",", "21,474,836,470"}};
    for (const auto& c : cases) {
        PopupWorld w({.pairs = c.pairs, .total = c.pairs, .separator = c.separator});
        w.tw.Step();
        EXPECT_EQ(w.popup->coinsText->text(), c.coins);
    }
}

TEST(EndGamePopupTest, ALossShowsFailureAndNoCoinsAndTouchesNoStarsProgressOrSnapshot) {
    PopupWorld w({.pairs = 4}, false);
    w.popup->starSlots[1].yellowStar->SetActive(true);
    w.tw.Step();
    w.tw.StepSeconds(2);
    EXPECT_EQ(w.popup->levelTitleText->text(), "Level 3 Score:");
    EXPECT_EQ(w.popup->scoreText->text(), "Level Failed!");
    EXPECT_EQ(w.popup->coinsText->text(), "0");
    EXPECT_TRUE(w.popup->starSlots[1].yellowStar->activeSelf()) << "the template's stars stay";
    EXPECT_TRUE(w.popup->starSlots[1].grayStar->activeSelf());
    EXPECT_TRUE(w.tw.prefs().HasKey(kSaveKey));
    EXPECT_EQ(w.tw.prefs().GetInt("MaxUnlockedLevel"), 3);
    EXPECT_FALSE(w.tw.prefs().HasKey("PreviousMaxUnlockedLevel"));
}

TEST(EndGamePopupTest, WithoutAScoreOnlyTheTitleIsSet) {
    PopupWorld w({.scoreManager = false});
    w.tw.Step();
    w.tw.StepSeconds(2);
    EXPECT_EQ(w.popup->levelTitleText->text(), "Level 3 Score:");
    EXPECT_EQ(w.popup->scoreText->text(), "template");
    EXPECT_EQ(w.popup->coinsText->text(), "template");
    EXPECT_TRUE(w.tw.prefs().HasKey(kSaveKey));
    EXPECT_EQ(w.tw.prefs().GetInt("MaxUnlockedLevel"), 3);
    EXPECT_EQ(w.YellowStars(), 0);
}

TEST(EndGamePopupTest, WithoutALevelTheTitleKeepsTheTemplatesTextAndAbsentPartsAreSkipped) {
    PopupWorld w({.levelBuilder = false, .gameState = false}, true, 0);
    // Empty references stand for a panel built without these labels. The win must still run to its
    // end: as there is a score, level 4 is unlocked although there is no score label, coin label
    // or star to fill.
    w.popup->scoreText.Reset();
    w.popup->coinsText.Reset();
    w.tw.Step();
    w.tw.StepSeconds(2);
    EXPECT_EQ(w.popup->levelTitleText->text(), "template");
    EXPECT_TRUE(w.tw.prefs().HasKey(kSaveKey)) << "no GameStateManager, so the snapshot stays";
    EXPECT_EQ(w.tw.prefs().GetInt("MaxUnlockedLevel"), 4);
}

TEST(EndGamePopupTest, NextLevelRaisesTheStoredLevelOnDiskAndLoadsGameplayAtOnce) {
    PopupWorld w;
    w.tw.Step();
    Time::SetTimeScale(0.5f);
    w.popup->NextLevel();
    EXPECT_EQ(std::get<int>(w.OnDisk()->at("CurrentLevel")), 4);
    // Read without a Step in between: with no ad service the call itself requests the scene.
    EXPECT_EQ(w.tw.world().sceneLoadRequests().back(), "Gameplay");
    EXPECT_EQ(Time::TimeScale(), 0.5f) << "the time scale is not written";
}

TEST(EndGamePopupTest, WithAnAdServiceNextLevelLoadsOnceTheInterstitialCloses) {
    PopupWorld w;
    ManualAdNetwork network;
    scenes::AddAdManager();
    w.tw.Step();
    auto ad = network.FillInterstitial();
    w.tw.Step();
    const size_t loads = w.tw.world().sceneLoadRequests().size();
    w.popup->NextLevel();
    w.tw.Step();
    EXPECT_TRUE(ad->shown);
    EXPECT_EQ(w.tw.world().sceneLoadRequests().size(), loads) << "the level waits for the ad";
    // The new level is stored before the ad closes, so it does not depend on the closing callback.
    EXPECT_EQ(std::get<int>(w.OnDisk()->at("CurrentLevel")), 4);
    ad->Opened();
    ad->Closed();
    w.tw.Step(3);
    ASSERT_EQ(w.tw.world().sceneLoadRequests().size(), loads + 1);
    EXPECT_EQ(w.tw.world().sceneLoadRequests().back(), "Gameplay");
}

TEST(EndGamePopupTest, RetryDeletesTheSnapshotAndHomeDeletesItOnlyAfterALoss) {
    struct Case {
        bool win;
        bool retry;
        const char* scene;
        bool snapshotKept;
    };
    const Case cases[] = {
        {false, true, "Gameplay", false}, {false, false, "Home", false}, {true, false, "Home", true}};
    for (const auto& c : cases) {
        // With a score, the first frame of a win would delete the snapshot. Leaving the score out
        // keeps it, so the Home case after a win can show that GoToHome itself does not delete it.
        PopupWorld w({.scoreManager = false}, c.win);
        w.tw.Step();
        // Half speed makes the reset visible: both handlers must put the scale back to 1, unlike
        // NextLevel.
        Time::SetTimeScale(0.5f);
        c.retry ? w.popup->RetryLevel() : w.popup->GoToHome();
        EXPECT_EQ(w.tw.world().sceneLoadRequests().back(), c.scene);
        EXPECT_EQ(w.tw.prefs().HasKey(kSaveKey), c.snapshotKept) << c.scene << (c.win ? " after a win" : "");
        EXPECT_EQ(Time::TimeScale(), 1.0f);
    }
}

}  // namespace

/*
 * Drives the home menu in a small hand-built scene and checks its level text, its buttons and the
 * tutorial gate. Open registers and loads the scene, so preferences and the tutorial switch must
 * be set before it is called. The tests then act through button clicks or direct calls, and read
 * the results from the preferences, the captured sounds, the logs and the active scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/Managers/HomeMenuManager.h"
#include "Assets/Scripts/Managers/TutorialManager.h"
#include "platform/headless/test_world.h"
#include "platform/ui/widgets.h"
#include "played_sounds.h"
#include "scenes/audio_template.h"
#include "temp_dir.h"

using namespace platform;
using Velmora::Corvanth::Managers::HomeMenuManager;
using Velmora::Corvanth::Managers::TutorialManager;

namespace {

class HomeMenuTest : public ::testing::Test {
  protected:
    void Open(bool withPanel = true) {
        // The lambda runs when the scene loads, not here, so it reads withTutorial at that moment.
        // Without a panel, settingsPanel stays unset.
        tw.world().RegisterScene("Home", 1, [this, withPanel] {
            scenes::AddAudioManager();
            if (withTutorial) Object::Create("TutorialManager")->AddComponent<TutorialManager>();
            home = Object::Create("HomeMenu")->AddComponent<HomeMenuManager>();
            home->levelText = Object::Create("LevelText")->AddComponent<TextLabel>();
            home->playButton = Object::Create("Play Button")->AddComponent<Button>();
            home->quitButton = Object::Create("Quit Button")->AddComponent<Button>();
            if (withPanel) home->settingsPanel = Object::Create("SettingsPanel");
        });
        // An empty scene is enough as the target of Play.
        tw.world().RegisterScene("Gameplay", 2, [] {});
        tw.world().LoadScene("Home");
        tw.Step();
    }

    // Declared before the world, whose preference file lies in it: members are built in this order
    // and destroyed in reverse, so the directory outlives the world.
    TempDir dir;
    headless::TestWorld tw{{.prefsFile = dir / "prefs.json"}};
    Audio::Capture sounds;
    Ref<HomeMenuManager> home;
    bool withTutorial = false;
};

}  // namespace

TEST_F(HomeMenuTest, FreshStoreShowsLevelOneAndPlayStoresIt) {
    Open();
    EXPECT_EQ(home->levelText->text(), "Level : 1");
    EXPECT_FALSE(home->settingsPanel->activeSelf());
    home->playButton->onClick.Invoke();
    EXPECT_EQ(PlayedEffects(sounds), std::vector<std::string>{"button_click"});
    // Reading the file rather than the live preferences proves that Play has written the level to
    // disk.
    auto saved = PreferenceStore::ReadFile(dir / "prefs.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(std::get<int>(saved->at("CurrentLevel")), 1);
}

TEST_F(HomeMenuTest, PlayStartsTheHighestUnlockedLevelAfterAThirdOfARealSecond) {
    tw.prefs().SetInt("MaxUnlockedLevel", 7);
    tw.prefs().SetInt("CurrentLevel", 3);
    Open();
    EXPECT_EQ(home->levelText->text(), "Level : 7");
    // At a quarter speed, 0.33 real seconds are only about 0.08 game seconds, so a wait in game
    // time would still be running at the last check. The scene must hold at 0.28 and change once a
    // third has passed.
    Time::SetTimeScale(0.25f);
    home->PlayGame();
    EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 7);
    tw.StepSeconds(0.28);
    EXPECT_EQ(SceneManager::ActiveScene().name, "Home");
    tw.StepSeconds(0.05);
    tw.Step();
    EXPECT_EQ(SceneManager::ActiveScene().name, "Gameplay");
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.25f);
}

TEST_F(HomeMenuTest, SettingsShowsItsPanelOrWarnsWithoutOne) {
    Open();
    home->OpenSettings();
    EXPECT_TRUE(home->settingsPanel->activeSelf());
    tw.ClearLogs();
    // Only the menu's reference is cleared, which is how an unassigned panel looks to it.
    home->settingsPanel = {};
    home->OpenSettings();
    ASSERT_EQ(tw.logs().Entries().size(), 1u);
    EXPECT_EQ(tw.logs().Entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(tw.logs().Entries()[0].text.rfind("[HomeMenuManager] No Settings Panel assigned!", 0), 0u);
}

TEST_F(HomeMenuTest, QuitLogsAndEndsTheApplication) {
    Open(false);
    home->quitButton->onClick.Invoke();
    EXPECT_TRUE(tw.logs().Contains(LogLevel::Info, "Exiting Game..."));
    EXPECT_TRUE(tw.world().quitRequested());
    EXPECT_EQ(PlayedEffects(sounds), std::vector<std::string>{"button_click"});
}

TEST_F(HomeMenuTest, BelowTutorialStateThreeSettingsQuitAndTheMapDoNothingAndPlayAlwaysWorks) {
    struct Case {
        int state;
        bool gated;
        int afterPlay;
    };
    // Play leaves states 0 and 1 alone, moves 2 to 3 and 3 to 99. The ungated row comes last, so
    // its quit request cannot reach the check of a gated one.
    for (const Case& c : std::vector<Case>{{0, true, 0}, {1, true, 1}, {2, true, 3}, {3, false, 99}}) {
        SCOPED_TRACE(c.state);
        tw.prefs().SetInt("TutorialState", c.state);
        withTutorial = true;
        Open();
        auto tutorial = TutorialManager::Instance();
        ASSERT_TRUE(tutorial);
        EXPECT_EQ(home->IsTutorialGateClosed(), c.gated);
        sounds.Clear();
        tw.ClearLogs();
        home->OpenSettings();
        home->OpenLevelMap();
        home->ExitGame();
        EXPECT_EQ(home->settingsPanel->activeSelf(), !c.gated);
        EXPECT_EQ(tw.world().quitRequested(), !c.gated);
        // One click for each of the three calls when the gate is open, and silence when it is
        // closed.
        EXPECT_EQ(PlayedEffects(sounds).size(), c.gated ? 0u : 3u);

        home->PlayGame();
        EXPECT_EQ(tutorial->CurrentState(), c.afterPlay);
        tw.StepSeconds(0.35);
        tw.Step();
        EXPECT_EQ(SceneManager::ActiveScene().name, "Gameplay");
        tutorial->EndTutorialEarly();
        // Set after the tutorial is ended, so the next round starts with the completed flag at 0.
        tw.prefs().SetInt("TutorialCompleted", 0);
        tw.Step();
    }
}

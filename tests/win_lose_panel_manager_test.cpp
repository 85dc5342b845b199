/*
 * Opens win and lose panels in a headless gameplay scene and checks what opening does, how buttons
 * are found and what pressing them leads to. Opening and pressing are separate stages: a win panel
 * updates unlock progress and clears the snapshot in its first frames, while a press waits in real
 * time before a scene load is requested. Saved preferences, captured sounds and the list of load
 * requests serve as the evidence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/UI/WinLosePanelManager.h"
#include "manual_ad_network.h"
#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "played_sounds.h"
#include "scenes/ad_template.h"
#include "scenes/audio_template.h"

using namespace platform;
using namespace Velmora::Corvanth;
using UI::WinLosePanelManager;

namespace {

struct NamedButton {
    std::string name;
    bool active = true;
};

class WinLosePanelTest : public ::testing::Test {
  protected:
    // Loading the gameplay scene already adds one load request, so tests compare against a count
    // taken just before the press. The snapshot is written last, so that each test can see whether
    // opening the panel removes it.
    void SetUp() override {
        tw.world().RegisterScene("Home", 1, [] {});
        tw.world().RegisterScene("Gameplay", 2, [this] {
            scenes::AddAudioManager();
            Object::Create("GameState")->AddComponent<Core::GameStateManager>();
        });
        tw.world().LoadScene("Gameplay");
        tw.Step();
        tw.prefs().SetString("Corvanth_SaveState", "{}");
    }

    // A popup with a title, a next-level label and the named buttons, opened and past its first frame.
    Ref<WinLosePanelManager> OpenPanel(bool win, std::vector<NamedButton> buttons = {
                                                     {"NextButton"}, {"RetryButton"}, {"HomeButton"}}) {
        // The win flag, title and buttons are all in place before the step, because the manager
        // reads them when it sets itself up in its first frame.
        panel = Object::Create(win ? "WinPanel" : "LosePanel");
        auto manager = panel->AddComponent<WinLosePanelManager>();
        manager->isWinPanel = win;
        manager->titleText = Object::Create("Title", panel)->AddComponent<TextLabel>();
        manager->titleText->SetText("Out of Moves");
        for (const auto& b : buttons) {
            auto o = Object::Create(b.name, panel);
            o->AddComponent<Button>();
            o->SetActive(b.active);
            if (b.name == "NextButton")
                manager->nextLevelButtonText = Object::Create("Label", o)->AddComponent<TextLabel>();
        }
        tw.Step();
        return manager;
    }
    // Matches the exact name, unlike the manager's own looser search, and returns an empty Ref
    // when no button has it.
    Ref<Button> Named(const std::string& name) {
        for (auto& b : panel->GetComponentsInDescendants<Button>(true))
            if (b->object().name() == name) return b;
        return {};
    }
    // The load in SetUp guarantees that the list is not empty.
    std::string LastLoad() { return tw.world().sceneLoadRequests().back(); }
    size_t Loads() { return tw.world().sceneLoadRequests().size(); }

    headless::TestWorld tw;
    Audio::Capture sounds;
    Ref<Object> panel;
};

}  // namespace

TEST_F(WinLosePanelTest, WinOpensOnTopClearsTheSnapshotUnlocksAndWritesTitles) {
    tw.prefs().SetInt("CurrentLevel", 4);
    tw.prefs().SetInt("MaxUnlockedLevel", 4);
    auto m = OpenPanel(true);
    auto canvas = panel->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingLayerName, "UI");
    EXPECT_EQ(canvas->sortingOrder, Core::kPopupOnTopOrder);
    EXPECT_TRUE(panel->GetComponent<GraphicRaycaster>());
    EXPECT_FALSE(tw.prefs().HasKey("Corvanth_SaveState"));
    // Winning level 4 when 4 is the highest unlocked raises the maximum to 5 and keeps the old 4
    // as the previous value. The current level stays 4 here and moves on only when the next button
    // is pressed.
    EXPECT_EQ(tw.prefs().GetInt("MaxUnlockedLevel"), 5);
    EXPECT_EQ(tw.prefs().GetInt("PreviousMaxUnlockedLevel"), 4);
    EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), 4);
    EXPECT_EQ(m->titleText->text(), "Level 4 Cleared");
    EXPECT_EQ(m->nextLevelButtonText->text(), "Level 5");
}

TEST_F(WinLosePanelTest, LoseHidesNextAndTouchesNoProgressNorSnapshot) {
    tw.prefs().SetInt("CurrentLevel", 3);
    auto m = OpenPanel(false);
    EXPECT_FALSE(m->nextLevelButton->object().activeSelf());
    EXPECT_EQ(m->titleText->text(), "Out of Moves");
    EXPECT_TRUE(tw.prefs().HasKey("Corvanth_SaveState"));
    // Neither key existed before, so this also shows that losing does not write default values.
    EXPECT_FALSE(tw.prefs().HasKey("MaxUnlockedLevel"));
    EXPECT_FALSE(tw.prefs().HasKey("PreviousMaxUnlockedLevel"));
    EXPECT_EQ(m->retryButton->onClick.codeListenerCount(), 1);
    EXPECT_EQ(m->homeButton->onClick.codeListenerCount(), 1);
}

// The panel holds just this one button, so opening must also cope with finding no retry or home
// button. The hidden button is switched on and gets its listener once.
TEST_F(WinLosePanelTest, WinShowsAHiddenNextButton) {
    auto m = OpenPanel(true, {{"NextButton", false}});
    EXPECT_TRUE(m->nextLevelButton->object().activeSelf());
    EXPECT_EQ(m->nextLevelButton->onClick.codeListenerCount(), 1);
}

TEST_F(WinLosePanelTest, ButtonsAreFoundByTheWordsInTheirNames) {
    struct Case {
        std::vector<NamedButton> buttons;
        std::string next, retry, home;
    };
    // Words such as continue, restart and menu count as well as next, retry and home. Letter case
    // does not matter and inactive buttons are found too. A search without a match leaves its
    // field empty, shown here as an empty name.
    const Case cases[] = {
        {{{"Continue Button"}, {"Restart"}, {"MainMenu"}}, "Continue Button", "Restart", "MainMenu"},
        {{{"NEXT", false}, {"retry", false}, {"Home", false}}, "NEXT", "retry", "Home"},
        // Independent searches: one button can fill two fields; the first match in hierarchy order wins.
        {{{"Retry Menu"}, {"Home"}}, "", "Retry Menu", "Retry Menu"},
        {{{"Settings"}, {"Close"}}, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.retry + "/" + c.home);
        auto m = OpenPanel(false, c.buttons);
        auto name = [](const Ref<Button>& b) { return b ? b->object().name() : std::string(); };
        EXPECT_EQ(name(m->nextLevelButton), c.next);
        EXPECT_EQ(name(m->retryButton), c.retry);
        EXPECT_EQ(name(m->homeButton), c.home);
        // Removes the panel at once, so the next case starts without the buttons of this one.
        Object::DestroyImmediate(panel);
    }
}

TEST_F(WinLosePanelTest, AnAssignedButtonIsKept) {
    auto assigned = Object::Create("Other")->AddComponent<Button>();
    panel = Object::Create("LosePanel");
    auto m = panel->AddComponent<WinLosePanelManager>();
    m->homeButton = assigned;
    // This child would match the search for a home button, so the assigned one, which lies outside
    // the panel, survives only if filled fields are skipped.
    Object::Create("Home", panel)->AddComponent<Button>();
    tw.Step();
    EXPECT_EQ(m->homeButton, assigned);
}

TEST_F(WinLosePanelTest, EachButtonWaitsAThirdOfARealSecondThenLoadsItsSceneOnce) {
    struct Case {
        bool win;
        const char* button;
        const char* scene;
        int currentAfter;
        bool snapshotAfter;
    };
    const Case cases[] = {
        {true, "NextButton", "Gameplay", 3, true},
        {false, "RetryButton", "Gameplay", 2, false},
        {false, "HomeButton", "Home", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Set again for each case, because the next button moves the level from 2 to 3.
        tw.prefs().SetInt("CurrentLevel", 2);
        OpenPanel(c.win);
        // A win panel clears the snapshot as it opens, so it is written again to show what the
        // press itself does. Next keeps it, while retry and home remove it.
        tw.prefs().SetString("Corvanth_SaveState", "{}");
        // Drops whatever sounded while the panel opened, leaving only the click to compare.
        sounds.Clear();
        // With game time stopped, the wait can finish only if it runs on real time. The press must
        // also bring the scale back to 1 before the next scene.
        Time::SetTimeScale(0);
        auto button = Named(c.button);
        auto loads = Loads();
        button->onClick.Invoke();
        // The button is disabled within the click itself, so a second tap during the wait cannot
        // start another load.
        EXPECT_FALSE(button->interactable);
        EXPECT_EQ(PlayedEffects(sounds), std::vector<std::string>{"button_click"});
        // At 0.28 s nothing may have loaded, and at 0.33 s exactly one request must have been
        // added.
        tw.StepSeconds(0.28);
        EXPECT_EQ(Loads(), loads);
        tw.StepSeconds(0.05);
        ASSERT_EQ(Loads(), loads + 1);
        EXPECT_EQ(LastLoad(), c.scene);
        EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
        EXPECT_EQ(tw.prefs().GetInt("CurrentLevel"), c.currentAfter);
        EXPECT_EQ(tw.prefs().HasKey("Corvanth_SaveState"), c.snapshotAfter);
        // Gives the requested scene a frame to load before the next case opens its panel.
        tw.Step();
    }
}

TEST_F(WinLosePanelTest, NextLevelWaitsForTheInterstitialToCloseThenLoadsOnce) {
    ManualAdNetwork network;
    auto ads = scenes::AddAdManager();
    tw.Step();
    // The ad has to be filled before the press, so that one is ready to show when the button's
    // wait ends.
    auto ad = network.FillInterstitial();
    tw.Step();
    OpenPanel(true);
    auto loads = Loads();
    Named("NextButton")->onClick.Invoke();
    // This is longer than the button's own wait, so the ad is the only thing still holding back
    // the load.
    tw.StepSeconds(0.35);
    EXPECT_TRUE(ad->shown);
    EXPECT_EQ(Loads(), loads) << "the level waits for the ad";
    ad->Opened();
    ad->Closed();
    // Several frames pass after closing, so a second load request would be caught by the count.
    tw.Step(3);
    ASSERT_EQ(Loads(), loads + 1);
    EXPECT_EQ(LastLoad(), "Gameplay");
}

/*
 * Drives the UI manager inside a headless world: a fixture registers a Gameplay scene whose
 * builder makes the game state, grid, tray, canvas and manager, and stores references to them in
 * fixture fields. A test opens the scene, sets up board and tray, calls the manager and then reads
 * the current popup, the interface, the captured sounds, the logs and the load requests. Loading
 * the scene again overwrites those fields, so a reference needed from the earlier scene must be
 * copied first. Whatever the builder reads, such as the pause button list, must be set before the
 * scene is opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/SortingOrders.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "platform/headless/test_world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "played_sounds.h"
#include "scenes/audio_template.h"

using namespace platform;
using namespace Velmora::Corvanth;
using Managers::UIManager;

namespace {

struct PauseButton {
    std::string name;
    bool active = true;
};

// The button list is copied into the factory, so a template keeps the buttons it was made with;
// later changes to the caller's vector do not reach it.
Template PanelTemplate(std::string name, std::vector<PauseButton> buttons = {}) {
    return Template(name, [name, buttons](Ref<Object> parent) {
        auto panel = Object::Create(name, parent);
        for (const auto& b : buttons) {
            auto button = Object::Create(b.name, panel);
            button->AddComponent<Button>();
            button->SetActive(b.active);
        }
        return panel;
    });
}

class UIManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tw.world().RegisterScene("Home", 1, [] {});
        // Runs on each load of Gameplay, so the fields set here refer to the newest scene. The
        // settings template is left unset on purpose for the tests: the missing-template cases
        // rely on it.
        tw.world().RegisterScene("Gameplay", 2, [this] {
            scenes::AddAudioManager();
            state = Object::Create("GameState")->AddComponent<Core::GameStateManager>();
            grid = Object::Create("Grid")->AddComponent<Core::GridManager>();
            // The board must not start empty: with an empty tray as well, closing the pause popup
            // would count as a cleared level and open the win popup, which would hide the
            // interface again.
            SetBoard(3);
            tray = Object::Create("Tray")->AddComponent<Core::TrayManager>();
            auto canvas = Object::Create("Canvas");
            topBar = Object::Create("TopBar", canvas);
            trayFrame = Object::Create("TrayFrame", canvas);
            ui = Object::Create("UIManager")->AddComponent<UIManager>();
            ui->popupParent = canvas;
            ui->winPanelTemplate = PanelTemplate("WinPanel");
            ui->losePanelTemplate = PanelTemplate("LosePanel");
            ui->pausePanelTemplate = PanelTemplate("PausePanel", pauseButtons);
            ui->gameplayUIElements = {topBar, trayFrame};
        });
    }
    // The step lets the requested scene load run, so the fields are valid afterwards. Logs are
    // cleared last, so that a test counting entries sees just those from its own calls.
    void Open() {
        tw.world().LoadScene("Gameplay");
        tw.Step();
        tw.ClearLogs();
    }
    // Replaces the tile list instead of adding to it, so it can be called again on the same grid;
    // 0 gives the empty board needed for a win.
    void SetBoard(int tiles) {
        grid->GetActiveTiles().clear();
        for (int i = 0; i < tiles; ++i)
            grid->AddTile(std::make_shared<Core::TileData>());
    }
    // Tray tiles without icons: never a triple.
    void SetTray(int tiles) {
        tray->tilesInTray.clear();
        for (int i = 0; i < tiles; ++i)
            tray->tilesInTray.push_back(Object::Create("Tile")->AddComponent<Core::TileView>());
    }
    bool InterfaceShown() { return topBar->activeSelf() && trayFrame->activeSelf(); }
    // Passing true also finds inactive buttons, which the wiring test needs for its cases with a
    // disabled button. A popup must be open, as the current popup is dereferenced unchecked; an
    // unmatched name gives an empty reference.
    Ref<Button> PauseButtonNamed(const std::string& name) {
        for (auto& b : ui->currentPopup->GetComponentsInDescendants<Button>(true))
            if (b->object().name() == name) return b;
        return {};
    }
    // Reads the recorded request, not the active scene, so it shows the new target before a step
    // has carried the load out.
    std::string LastLoad() {
        auto& r = tw.world().sceneLoadRequests();
        return r.empty() ? "" : r.back();
    }

    headless::TestWorld tw;
    std::vector<PauseButton> pauseButtons{{"Resume"}, {"Restart"}, {"Home"}};
    Audio::Capture sounds;
    Ref<Core::GameStateManager> state;
    Ref<Core::GridManager> grid;
    Ref<Core::TrayManager> tray;
    Ref<Object> topBar, trayFrame;
    Ref<UIManager> ui;
};

}  // namespace

TEST_F(UIManagerTest, WinAndLosePopupsPlayTheirSoundAndHideTheInterface) {
    Open();
    ui->ShowWinPanel();
    ASSERT_TRUE(ui->currentPopup);
    EXPECT_EQ(ui->currentPopup->name(), "WinPanel");
    EXPECT_EQ(ui->currentPopup->parent(), ui->popupParent);
    EXPECT_EQ(PlayedEffects(sounds), std::vector<std::string>{"win"});
    EXPECT_FALSE(topBar->activeSelf());
    EXPECT_FALSE(trayFrame->activeSelf());
}

// The settings call has no template to open, yet the log stays empty: the check for a current
// popup has to come before the template check, or a warning would appear here.
TEST_F(UIManagerTest, RequestsWhileAPopupIsCurrentAreDroppedSilently) {
    Open();
    ui->ShowPausePanel();
    auto pause = ui->currentPopup;
    ui->ShowWinPanel();
    ui->ShowLosePanel();
    ui->ShowSettingsPanel();
    ui->ShowPausePanel();
    EXPECT_EQ(ui->currentPopup, pause);
    EXPECT_TRUE(PlayedEffects(sounds).empty());
    EXPECT_TRUE(tw.logs().Entries().empty());
    EXPECT_EQ(ui->popupParent->childCount(), 3);  // the two interface parents and the pause popup
}

// What blocks a new popup is the reference held by the manager, not whether the popup is visible,
// so hiding the lose popup does not make room for the win popup.
TEST_F(UIManagerTest, ADeactivatedPopupStaysCurrent) {
    Open();
    ui->ShowLosePanel();
    ui->currentPopup->SetActive(false);
    ui->ShowWinPanel();
    EXPECT_EQ(ui->currentPopup->name(), "LosePanel");
}

TEST_F(UIManagerTest, MissingTemplateOrParentIsLoggedAndNothingOpens) {
    struct Case {
        const char* name;
        void (UIManager::*show)();
        LogLevel level;
        bool dropParent;
    };
    const Case cases[] = {
        {"win without template", &UIManager::ShowWinPanel, LogLevel::Error, false},
        {"lose without parent", &UIManager::ShowLosePanel, LogLevel::Error, true},
        {"settings without template", &UIManager::ShowSettingsPanel, LogLevel::Warning, false},
        {"pause without parent", &UIManager::ShowPausePanel, LogLevel::Warning, true},
    };
    // Each pass opens a fresh scene with a new manager, so a template or parent removed for one
    // case is back for the next. Clearing the win template matters to the first case alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        ui->winPanelTemplate = {};
        if (c.dropParent) ui->popupParent = {};
        tw.ClearLogs();
        ((*ui).*c.show)();
        EXPECT_FALSE(ui->currentPopup);
        // A failed request must stop before its side effects: with the interface hidden and no
        // popup to close, the player would be left without controls.
        EXPECT_TRUE(InterfaceShown());
        ASSERT_EQ(tw.logs().Entries().size(), 1u);
        EXPECT_EQ(tw.logs().Entries()[0].level, c.level);
        EXPECT_TRUE(PlayedEffects(sounds).empty());
    }
}

// The pause popup gets its own sorting canvas and raycaster, while the win popup opens without a
// canvas. Resuming in between is required, since a request made while the pause popup is current
// would be dropped.
TEST_F(UIManagerTest, PausePopupIsForcedOnTopAndTheWinPopupIsNot) {
    Open();
    ui->ShowPausePanel();
    auto canvas = ui->currentPopup->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_EQ(canvas->sortingLayerName, "UI");
    EXPECT_EQ(canvas->sortingOrder, Core::kPopupOnTopOrder);
    EXPECT_TRUE(ui->currentPopup->GetComponent<GraphicRaycaster>());
    ui->ResumeGame();
    ui->ShowWinPanel();
    EXPECT_FALSE(ui->currentPopup->GetComponent<Canvas>());
}

TEST_F(UIManagerTest, PauseButtonsAreWiredByTheWordsInTheirNames) {
    enum Action { None, Resume, Restart, Quit };
    struct Case {
        PauseButton button;
        Action action;
    };
    // Matching ignores case and looks for words inside the name: "Replay" resumes because it
    // contains "play", and "Restart Home" restarts although it also contains "Home". Inactive
    // buttons are wired too, and a name without a known word gets no listener.
    const Case cases[] = {
        {{"Replay"}, Resume},          {{"RESUME"}, Resume},  {{"PlayButton", false}, Resume},
        {{"Restart Home"}, Restart},   {{"retry"}, Restart},  {{"Quit"}, Quit},
        {{"HomeButton", false}, Quit}, {{"Main Menu"}, None}, {{"Settings"}, None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button.name);
        // Has to precede Open(), because the scene builder copies this list into the pause
        // template.
        pauseButtons = {c.button};
        Open();
        // Requests pile up over the loop and Open() adds one itself, so a load is detected by
        // growth from this count.
        auto loads = tw.world().sceneLoadRequests().size();
        ui->ShowPausePanel();
        auto button = PauseButtonNamed(c.button.name);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->onClick.codeListenerCount(), c.action == None ? 0 : 1);
        button->onClick.Invoke();
        // Checked before the next step: restart and quit have only requested their load by now, so
        // the popup is still there, while resume has already let go of it.
        EXPECT_EQ(static_cast<bool>(ui->currentPopup), c.action != Resume);
        bool loaded = tw.world().sceneLoadRequests().size() > loads;
        EXPECT_EQ(loaded, c.action == Restart || c.action == Quit);
        if (loaded) {
            EXPECT_EQ(LastLoad(), c.action == Restart ? "Gameplay" : "Home");
        }
        // Lets a load requested by this case finish, so that it cannot run into the next case's
        // Open().
        tw.Step();
    }
}

TEST_F(UIManagerTest, ResumeClosesThePopupAndShowsTheInterface) {
    Open();
    ui->ShowPausePanel();
    PauseButtonNamed("Resume")->onClick.Invoke();
    EXPECT_FALSE(ui->currentPopup);
    EXPECT_TRUE(InterfaceShown());
    // The manager drops its reference at once, but the popup object is counted after a step, when
    // a deferred destroy has run; the two interface parents remain.
    tw.Step();
    EXPECT_EQ(ui->popupParent->childCount(), 2);
}

TEST_F(UIManagerTest, ResumeWithoutPopupOnlyShowsTheInterfaceAndSkipsDestroyedElements) {
    Open();
    SetTray(1);
    topBar->SetActive(false);
    Object::DestroyImmediate(trayFrame);
    ui->ResumeGame();
    // Only the top bar is tested, because InterfaceShown() would also dereference the destroyed
    // tray frame.
    EXPECT_TRUE(topBar->activeSelf());
    EXPECT_FALSE(ui->currentPopup);
}

TEST_F(UIManagerTest, RestartAndQuitDeleteTheSnapshotThenLoad) {
    struct Case {
        void (UIManager::*action)();
        const char* scene;
    };
    for (const auto& c :
         {Case{&UIManager::RestartCurrentLevel, "Gameplay"}, Case{&UIManager::QuitToHome, "Home"}}) {
        SCOPED_TRACE(c.scene);
        Open();
        tw.prefs().SetString("Corvanth_SaveState", "{}");
        ((*ui).*c.action)();
        EXPECT_FALSE(tw.prefs().HasKey("Corvanth_SaveState"));
        EXPECT_EQ(LastLoad(), c.scene);
        tw.Step();
        // The step separates request from result: the line with LastLoad() sees the request, and
        // this one the scene that was really entered.
        EXPECT_EQ(SceneManager::ActiveScene().name, c.scene);
    }
}

// Deleting the snapshot depends on the game state object. Without it the stored value survives,
// but the reload must still be requested.
TEST_F(UIManagerTest, RestartWithoutGameStateKeepsTheSnapshot) {
    Open();
    Object::DestroyImmediate(state->objectRef());
    tw.prefs().SetString("Corvanth_SaveState", "{}");
    ui->RestartCurrentLevel();
    EXPECT_TRUE(tw.prefs().HasKey("Corvanth_SaveState"));
    EXPECT_EQ(LastLoad(), "Gameplay");
}

TEST_F(UIManagerTest, ToggleMusicTwiceRestoresTheMute) {
    Open();
    ui->ToggleMusic();
    EXPECT_TRUE(AudioManager::Instance()->BGMMuted());
    ui->ToggleMusic();
    EXPECT_FALSE(AudioManager::Instance()->BGMMuted());
}

TEST_F(UIManagerTest, ASecondManagerDestroysItsOwnObjectAndTheFirstKeepsServing) {
    Open();
    auto second = Object::Create("Second");
    second->AddComponent<UIManager>();
    tw.Step();
    EXPECT_FALSE(second);
    EXPECT_EQ(UIManager::Instance(), ui);
    ui->ShowLosePanel();
    EXPECT_TRUE(ui->currentPopup);
}

TEST_F(UIManagerTest, TheNextGameplaySceneRegistersItsOwnManager) {
    Open();
    // Copied because the reload assigns a new manager to the ui field. The copy turning false
    // shows that the old one was destroyed, and the instance must then be the new one, not a stale
    // reference.
    auto first = ui;
    ui->RestartCurrentLevel();
    tw.Step();
    EXPECT_FALSE(first);
    EXPECT_TRUE(UIManager::Instance());
    EXPECT_EQ(UIManager::Instance(), ui);
}

// The win request made under the pause is dropped, without popup or sound. Closing the pause tests
// the level again, finds board and tray empty, and opens the win popup then.
TEST_F(UIManagerTest, AWinReachedUnderThePauseOpensWhenThePauseCloses) {
    Open();
    ui->ShowPausePanel();
    SetBoard(0);  // the last match ends under the pause
    ui->ShowWinPanel();
    EXPECT_TRUE(PlayedEffects(sounds).empty());
    ui->ResumeGame();
    ASSERT_TRUE(ui->currentPopup);
    EXPECT_EQ(ui->currentPopup->name(), "WinPanel");
    EXPECT_EQ(PlayedEffects(sounds), std::vector<std::string>{"win"});
    EXPECT_FALSE(InterfaceShown());
}

TEST_F(UIManagerTest, ResumeTestsTheLevelEndOnlyWhenNoMatchIsRunning) {
    struct Case {
        const char* name;
        int board;
        int trayTiles;
        int matches;
        const char* popup;
    };
    // A win needs both board and tray empty; 7 tray tiles with one left on the board is a loss. A
    // running match holds back either result, since it may still change the tray.
    const Case cases[] = {
        {"cleared", 0, 0, 0, "WinPanel"},    {"cleared, a match still running", 0, 0, 1, ""},
        {"full tray", 1, 7, 0, "LosePanel"}, {"full tray, a match still running", 1, 7, 1, ""},
        {"level goes on", 2, 1, 0, ""},      {"empty board, tiles in the tray", 0, 1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        SetBoard(c.board);
        SetTray(c.trayTiles);
        tray->activeMatchRoutines = c.matches;
        ui->ShowPausePanel();
        ui->ResumeGame();
        EXPECT_EQ(ui->currentPopup ? ui->currentPopup->name() : "", c.popup);
    }
}

// Board and tray are both empty here, which would be a win after a pause. The level end is tested
// only when resuming has closed a popup, so nothing opens.
TEST_F(UIManagerTest, ResumeWithoutAPopupOnlyShowsTheInterface) {
    Open();
    SetBoard(0);
    ui->ResumeGame();
    EXPECT_FALSE(ui->currentPopup);
    EXPECT_TRUE(InterfaceShown());
}

/*
 * Checks what the pause handlers do to popups, the stored snapshot and scene loads, and which
 * handler a button gets from its name. Open builds the world and must come first, because loading
 * the scene is what fills topBar, pause and ui. Tests then press a button found by Named, or call
 * a handler, and read the current popup, the bar's active flag and the list of scene load
 * requests. That list grows through a test, so its length is noted before a press and compared
 * after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Managers/PauseManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "platform/headless/test_world.h"
#include "platform/ui/widgets.h"

using namespace platform;
using namespace Velmora::Corvanth;
using Managers::PauseManager;
using Managers::UIManager;

namespace {

constexpr const char* kSaveKey = Core::GameStateManager::SAVE_KEY;

Ref<Button> AddButton(Ref<Object> parent, const std::string& name) {
    return Object::Create(name, parent)->AddComponent<Button>();
}

// The builder captures by value because the Template keeps it beyond the life of these parameters.
// Buttons are added before the PauseManager, so they exist when that component comes to wire them.
Template Panel(std::string name, std::vector<std::string> buttons = {}, bool pauseManager = false) {
    return Template(name, [=](Ref<Object> parent) {
        auto panel = Object::Create(name, parent);
        for (const auto& b : buttons)
            AddButton(panel, b);
        if (pauseManager) panel->AddComponent<PauseManager>();
        return panel;
    });
}

// The gameplay scene: UIManager with its templates, and the interface's top bar carrying a
// PauseManager with the named buttons below it.
class PauseManagerTest : public ::testing::Test {
  protected:
    // With withUIManager false, ui stays empty, so PopupName, which reads through it, can't be
    // used in such a test.
    void Open(std::vector<std::string> barButtons, bool withUIManager = true,
              std::vector<std::string> pauseButtons = {}, bool pauseManagerInPopup = false) {
        tw.world().RegisterScene("Home", 1, [] {});
        // The builder runs at each load of "Gameplay", so a reload points topBar, pause and ui at
        // the new objects.
        tw.world().RegisterScene("Gameplay", 2, [=, this] {
            Object::Create("GameState")->AddComponent<Core::GameStateManager>();
            auto canvas = Object::Create("Canvas");
            topBar = Object::Create("TopBar", canvas);
            // "Inactive Retry" is switched off from the start; that it still gets its handler
            // shows that the wiring reaches inactive buttons too.
            for (const auto& b : barButtons)
                AddButton(topBar, b)->object().SetActive(b != "Inactive Retry");
            pause = topBar->AddComponent<PauseManager>();
            if (!withUIManager) return;
            ui = Object::Create("UIManager")->AddComponent<UIManager>();
            ui->popupParent = canvas;
            ui->pausePanelTemplate = Panel("PausePanel", pauseButtons, pauseManagerInPopup);
            ui->settingsPanelTemplate = Panel("SettingsPanel");
            ui->gameplayUIElements = {topBar};
        });
        tw.world().LoadScene("Gameplay");
        tw.Step(2);
        // Written after the scene has started, so a missing key later means that the tested action
        // deleted it.
        tw.prefs().SetString(kSaveKey, "{}");
    }
    // Searches inactive buttons as well. An unknown name gives an empty reference, which the
    // callers use unchecked, so the name must be one passed to Open.
    Ref<Button> Named(Ref<Object> root, const std::string& name) {
        for (auto& b : root->GetComponentsInDescendants<Button>(true))
            if (b->object().name() == name) return b;
        return {};
    }
    std::string PopupName() { return ui->currentPopup ? ui->currentPopup->name() : "none"; }
    size_t Loads() { return tw.world().sceneLoadRequests().size(); }

    headless::TestWorld tw;
    Ref<Object> topBar;
    Ref<PauseManager> pause;
    Ref<UIManager> ui;
};

TEST_F(PauseManagerTest, ButtonsAreWiredByTheWordsInTheirNamesColoursIncluded) {
    enum class Effect { Resume, Restart, Quit, Settings, Nothing };
    struct Case {
        const char* name;
        Effect effect;
    };
    // Letter case doesn't matter, as "SETTINGS" shows, and "Play Again" resumes rather than
    // restarts.
    const Case cases[] = {
        {"Play Again", Effect::Resume}, {"Green", Effect::Resume},           {"Back", Effect::Resume},
        {"Blue", Effect::Restart},      {"Inactive Retry", Effect::Restart}, {"Pink", Effect::Quit},
        {"Main Menu", Effect::Quit},    {"Options", Effect::Settings},       {"SETTINGS", Effect::Settings},
        {"Pause", Effect::Nothing},
    };
    std::vector<std::string> names;
    for (const auto& c : cases)
        names.push_back(c.name);
    Open(names);
    for (const auto& c : cases) {
        // Resume is seen closing a pause popup; settings opens only when no popup is current.
        if (c.effect == Effect::Resume) ui->ShowPausePanel();
        // A press is judged by its load request first: "Home" means quit and another scene means
        // restart. Without a new request, the popup state tells resume from settings.
        const size_t loads = Loads();
        Named(topBar, c.name)->onClick.Invoke();
        const auto& requests = tw.world().sceneLoadRequests();
        Effect seen = Effect::Nothing;
        if (Loads() > loads)
            seen = requests.back() == "Home" ? Effect::Quit : Effect::Restart;
        else if (c.effect == Effect::Resume && !ui->currentPopup)
            seen = Effect::Resume;
        else if (PopupName() == "SettingsPanel")
            seen = Effect::Settings;
        EXPECT_EQ(seen, c.effect) << c.name;
        EXPECT_EQ(Loads() - loads, seen == Effect::Restart || seen == Effect::Quit ? 1u : 0u) << c.name;
        // Closes what the press left open, since a settings popup from one case would block the
        // next. No frame is stepped in the loop, and the same bar serves all cases even after a
        // restart or quit request.
        ui->ResumeGame();
    }
    // The loop would also pass for a handler that happened to do nothing, so the listener count
    // proves that none was attached.
    EXPECT_EQ(Named(topBar, "Pause")->onClick.codeListenerCount(), 0);
}

TEST_F(PauseManagerTest, ThePauseHandlerOpensThePausePopupAndRestartDeletesTheSnapshot) {
    Open({});
    pause->OnPauseClicked();
    EXPECT_EQ(PopupName(), "PausePanel");
    EXPECT_FALSE(topBar->activeSelf());
    pause->OnSettingsClicked();
    EXPECT_EQ(PopupName(), "PausePanel") << "a settings request while paused is dropped";
    pause->OnRestartClicked();
    EXPECT_FALSE(tw.prefs().HasKey(kSaveKey));
    EXPECT_EQ(tw.world().sceneLoadRequests().back(), "Gameplay");
}

TEST_F(PauseManagerTest, WithoutAUIManagerEveryHandlerDoesNothing) {
    Open({"Resume", "Retry", "Quit", "Options"}, false);
    // Counted after Open, which loads a scene itself.
    const size_t loads = Loads();
    for (const char* name : {"Resume", "Retry", "Quit", "Options"})
        Named(topBar, name)->onClick.Invoke();
    pause->OnPauseClicked();
    EXPECT_EQ(Loads(), loads);
    EXPECT_TRUE(tw.prefs().HasKey(kSaveKey));
    EXPECT_TRUE(topBar->activeSelf());
}

// The pause popup carrying a PauseManager too: UIManager's wiring comes first, then this one's.
TEST_F(PauseManagerTest, OnAPopupWiredTwiceOnePressActsAsTheTwoWiringsSay) {
    struct Case {
        const char* button;
        std::vector<std::string> loads;
        bool popupClosed;
    };
    // Both wirings fire on one press. Retry and Quit mean the same to both, hence two requests;
    // for "Back Home" one wiring resumes and the other quits, so the popup closes and a single
    // "Home" is requested.
    const Case cases[] = {
        {"Resume", {}, true},
        {"Retry", {"Gameplay", "Gameplay"}, false},
        {"Quit", {"Home", "Home"}, false},
        {"Back Home", {"Home"}, true},
        {"Settings", {}, false},
    };
    Open({}, true, {"Resume", "Retry", "Quit", "Back Home", "Settings"}, true);
    for (const auto& c : cases) {
        ui->ShowPausePanel();
        auto popup = ui->currentPopup;
        // Gives the new popup a frame to start its components before the press.
        tw.Step();
        const size_t loads = Loads();
        Named(popup, c.button)->onClick.Invoke();
        const auto& requests = tw.world().sceneLoadRequests();
        // Compares just the requests this press added, in order.
        EXPECT_EQ(std::vector<std::string>(requests.begin() + static_cast<long>(loads), requests.end()),
                  c.loads)
            << c.button;
        EXPECT_EQ(!ui->currentPopup, c.popupClosed) << c.button;
        EXPECT_EQ(topBar->activeSelf(), c.popupClosed) << c.button;
        if (!c.popupClosed) {
            EXPECT_EQ(PopupName(), "PausePanel") << c.button;
        }
        // Rebuilds the scene so that an open popup or a hidden bar doesn't reach the next case.
        tw.world().LoadScene("Gameplay");
        tw.Step(2);
    }
}

}  // namespace

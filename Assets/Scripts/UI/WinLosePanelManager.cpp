/*
 * Runs the end-of-level popup: the first frame settles a win's bookkeeping and texts and connects
 * the buttons, and each click goes through Press, which gives feedback, disables the button and
 * starts a routine. The routines wait in real time, restore the time scale and then move on to a
 * scene. Retry and home also clear the board snapshot; the next-level path relies on the win
 * having cleared it already.
 */
#include "Assets/Scripts/UI/WinLosePanelManager.h"

#include <fmt/format.h>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Managers/AdManager.h"
#include "Assets/Scripts/Managers/LevelProgress.h"
#include "Assets/Scripts/UI/ButtonNameWords.h"
#include "Assets/Scripts/UI/ClickFeedback.h"
#include "Assets/Scripts/UI/PopupLayering.h"
#include "platform/core/world.h"

namespace Velmora::Corvanth::UI {

using namespace platform;
using Managers::LevelProgress;

namespace {

// Without a state manager in the scene nothing is cleared.
void ClearSnapshot() {
    if (auto state = Object::FindFirstOfType<Core::GameStateManager>()) state->ClearSave();
}

}  // namespace

void WinLosePanelManager::OnFirstFrame() {
    PopupLayering::ForceToTop(object());
    // Must come before the AddListener calls, which skip buttons that are still unset.
    FindButtons();
    // Read before the win is applied, so the titles use the level that was current when the popup
    // opened.
    int level = LevelProgress::CurrentLevel();
    auto self = SelfRef(this);
    if (isWinPanel) {
        // One flush carries the deletion and the unlock, so a kill at the popup strands nothing.
        ClearSnapshot();
        LevelProgress::ApplyWinProgression();
        if (titleText) titleText->SetText(fmt::format("Level {} Cleared", level));
        // The sum stops at the largest int instead of overflowing.
        if (nextLevelButtonText)
            nextLevelButtonText->SetText(fmt::format("Level {}", math::SaturatingAdd(level, 1)));
        if (nextLevelButton) {
            nextLevelButton->object().SetActive(true);
            nextLevelButton->onClick.AddListener(self, [this] { OnNextLevelClicked(); });
        }
    } else if (nextLevelButton) {
        nextLevelButton->object().SetActive(false);
    }
    if (retryButton) retryButton->onClick.AddListener(self, [this] { OnRetryClicked(); });
    if (homeButton) homeButton->onClick.AddListener(self, [this] { OnHomeClicked(); });
}

void WinLosePanelManager::FindButtons() {
    auto buttons = object().GetComponentsInDescendants<Button>(true);
    auto fill = [&](Ref<Button>& field, std::initializer_list<std::string_view> words) {
        // A button assigned beforehand wins over the search by name.
        if (field) return;
        for (auto& button : buttons)
            if (ButtonNameWords::Contains(button->object().name(), words)) {
                field = button;
                return;
            }
    };
    fill(nextLevelButton, {"next", "continue"});
    fill(retryButton, {"retry", "restart"});
    fill(homeButton, {"home", "menu"});
}

void WinLosePanelManager::OnNextLevelClicked() {
    Press(nextLevelButton, LoadNextLevelRoutine());
}
void WinLosePanelManager::OnRetryClicked() {
    Press(retryButton, RetryRoutine());
}
void WinLosePanelManager::OnHomeClicked() {
    Press(homeButton, HomeRoutine());
}

void WinLosePanelManager::Press(const Ref<Button>& button, Routine routine) {
    ClickFeedback();
    // A second press during the delay would start the routine again.
    if (button) button->interactable = false;
    StartRoutine(std::move(routine));
}

Routine WinLosePanelManager::LoadNextLevelRoutine() {
    co_await WaitRealSeconds{kButtonDelay};
    LevelProgress::AdvanceCurrentLevel();
    Time::SetTimeScale(1.0f);
    // The load is handed over as a callback, so it can wait until an ad is over.
    Managers::AdManager::ShowInterstitialIfDueOrContinue([] { SceneManager::LoadScene("Gameplay"); });
}

Routine WinLosePanelManager::RetryRoutine() {
    co_await WaitRealSeconds{kButtonDelay};
    Time::SetTimeScale(1.0f);
    // The state manager is looked up among the running scene's objects, so this comes before the
    // load.
    ClearSnapshot();
    SceneManager::LoadScene(SceneManager::ActiveScene().buildIndex);
}

// Going home ends the level: a lost board is not kept to be restored, lost, on the next Play.
Routine WinLosePanelManager::HomeRoutine() {
    co_await WaitRealSeconds{kButtonDelay};
    Time::SetTimeScale(1.0f);
    ClearSnapshot();
    SceneManager::LoadScene("Home");
}

}  // namespace Velmora::Corvanth::UI

/*
 * Opens the gameplay popups through one path, ShowPopup, and undoes that state in ResumeGame. The
 * shared state is currentPopup: while it is set, further requests are dropped and the gameplay
 * elements stay hidden. Because a win or loss can be dropped that way, closing a popup checks the
 * board and tray again. Restart and quit leave by loading a scene after clearing the save.
 */
#include "Assets/Scripts/Managers/UIManager.h"

#include <string>

#include "Assets/Scripts/Core/GameStateManager.h"
#include "Assets/Scripts/Core/GridManager.h"
#include "Assets/Scripts/Core/TrayManager.h"
#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/UI/ButtonNameWords.h"
#include "Assets/Scripts/UI/PopupLayering.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;
using UI::ButtonNameWords;

void UIManager::OnCreate() {
    // The reference tests false once its object is gone, so the manager of a newly loaded scene
    // can register, while a second one beside a living manager removes itself.
    if (instance_) {
        Object::Destroy(objectRef());
        return;
    }
    instance_ = SelfRef(this);
}

void UIManager::ShowWinPanel() {
    ShowPopup(Popup::Win);
}
void UIManager::ShowLosePanel() {
    ShowPopup(Popup::Lose);
}
void UIManager::ShowPausePanel() {
    ShowPopup(Popup::Pause);
}
void UIManager::ShowSettingsPanel() {
    ShowPopup(Popup::Settings);
}

void UIManager::ShowPopup(Popup kind) {
    if (currentPopup) return;
    struct Kind {
        const Template& popupTemplate;
        LogLevel level;
        const char* missing;
    };
    // Indexed by the enum's value, so the rows must keep the order of Popup: Lose is 1 and picks
    // the second row.
    const Kind kinds[] = {
        {winPanelTemplate, LogLevel::Error, "win panel"},
        {losePanelTemplate, LogLevel::Error, "lose panel"},
        {pausePanelTemplate, LogLevel::Warning, "pause panel"},
        {settingsPanelTemplate, LogLevel::Warning, "settings panel"},
    };
    const Kind& k = kinds[static_cast<int>(kind)];
    // Checked before the sound and the hiding, so a missing template leaves the interface visible
    // and the popup slot free.
    if (!k.popupTemplate || !popupParent) {
        Log::Write(k.level, std::string("[UIManager] The ") + k.missing +
                                " template or the popup parent is not assigned in UIManager.");
        return;
    }
    if (auto audio = AudioManager::Instance()) {
        if (kind == Popup::Win) audio->PlayWin();
        if (kind == Popup::Lose) audio->PlayLose();
    }
    currentPopup = k.popupTemplate.Instantiate(popupParent);
    if (kind == Popup::Pause || kind == Popup::Settings) ForcePopupToTop(*currentPopup);
    if (kind == Popup::Pause) WirePauseButtons(*currentPopup);
    HideGameplayUI();
}

void UIManager::ForcePopupToTop(Object& popup) {
    UI::PopupLayering::ForceToTop(popup);
}

void UIManager::WirePauseButtons(Object& popup) {
    ButtonNameWords::Wire(popup, SelfRef(this),
                          {{{"resume", "play"}, [this] { ResumeGame(); }},
                           {{"restart", "retry"}, [this] { RestartCurrentLevel(); }},
                           {{"quit", "home"}, [this] { QuitToHome(); }}});
}

void UIManager::SetGameplayUIActive(bool active) {
    for (auto& element : gameplayUIElements)
        if (element) element->SetActive(active);
}

void UIManager::ResumeGame() {
    const bool closed = static_cast<bool>(currentPopup);
    if (closed) Object::Destroy(currentPopup);
    // Must be emptied before ShowLevelEndKeptBack, since ShowPopup refuses to open anything while
    // a popup is current.
    currentPopup = {};
    ShowGameplayUI();
    if (closed) ShowLevelEndKeptBack();
}

// A win or loss reached while a popup was open was dropped; the board still shows it.
void UIManager::ShowLevelEndKeptBack() {
    auto tray = Object::FindFirstOfType<Core::TrayManager>();
    if (!tray || tray->activeMatchRoutines > 0) return;
    auto grid = Object::FindFirstOfType<Core::GridManager>();
    // A win needs both the board and the tray empty. A full tray, such as 7 tiles at a capacity of
    // 7, goes to CheckForMatches instead of straight to the lose panel.
    if (grid && grid->GetActiveTiles().empty() && tray->tilesInTray.empty())
        ShowWinPanel();
    else if (static_cast<int>(tray->tilesInTray.size()) >= tray->maxCapacity)
        tray->CheckForMatches();
}

void UIManager::RestartCurrentLevel() {
    ClearSaveAndLoad(SceneManager::ActiveScene().buildIndex);
}

void UIManager::QuitToHome() {
    ClearSaveAndLoad(kHomeBuildIndex);
}

void UIManager::ClearSaveAndLoad(int buildIndex) {
    if (auto state = Object::FindFirstOfType<Core::GameStateManager>()) state->ClearSave();
    SceneManager::LoadScene(buildIndex);
}

void UIManager::ToggleMusic() {
    if (auto audio = AudioManager::Instance()) audio->SetBGMMuted(!audio->BGMMuted());
}

}  // namespace Velmora::Corvanth::Managers

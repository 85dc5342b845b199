#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/core/template.h"

namespace Velmora::Corvanth::Managers {

// Owner of the gameplay scene's popups: at most one is current, and while it is the gameplay
// interface is hidden. Carries out the pause popup's resume, restart and quit.
class UIManager : public platform::Component {
  public:
    platform::Ref<platform::Object> popupParent;
    platform::Template winPanelTemplate;
    platform::Template losePanelTemplate;
    platform::Template pausePanelTemplate;
    platform::Template settingsPanelTemplate;
    std::vector<platform::Ref<platform::Object>> gameplayUIElements;
    platform::Ref<platform::Object> currentPopup;

    // The registered UIManager of the current gameplay scene; tests false once its object is gone.
    static platform::Ref<UIManager> Instance() { return instance_; }
    static constexpr int kHomeBuildIndex = 1;

    void ShowWinPanel();
    void ShowLosePanel();
    void ShowPausePanel();
    void ShowSettingsPanel();
    // Closes the current popup, shows the interface again and then tests once more for an end of
    // the level that a popup kept from being shown.
    void ResumeGame();
    void RestartCurrentLevel();
    void QuitToHome();
    void ToggleMusic();

  protected:
    void OnCreate() override;

  private:
    enum class Popup { Win, Lose, Pause, Settings };
    void ShowPopup(Popup kind);
    void WirePauseButtons(platform::Object& popup);
    void ForcePopupToTop(platform::Object& popup);
    void HideGameplayUI() { SetGameplayUIActive(false); }
    void ShowGameplayUI() { SetGameplayUIActive(true); }
    void SetGameplayUIActive(bool active);
    void ShowLevelEndKeptBack();
    // Deletes the board snapshot (when the scene has a GameStateManager), then loads the scene.
    void ClearSaveAndLoad(int buildIndex);

    static inline platform::Ref<UIManager> instance_;
};

}  // namespace Velmora::Corvanth::Managers

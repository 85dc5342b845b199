#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::Managers {

// The home menu: shows the highest unlocked level, wires its buttons and starts the gameplay scene
// at that level.
class HomeMenuManager : public platform::Component {
  public:
    platform::Ref<platform::TextLabel> levelText;
    platform::Ref<platform::Button> playButton;
    platform::Ref<platform::Button> settingsButton;
    platform::Ref<platform::Button> quitButton;
    platform::Ref<platform::Object> settingsPanel;
    // The level map; the component never reads it (the scene's map button instantiates it).
    platform::Template levelMapTemplate;

    // Real-time wait between a Play press and the scene change, so the click can be heard.
    static constexpr float kPlayDelay = 0.3f;

    void PlayGame();
    void OpenSettings();
    void ExitGame();
    void OpenLevelMap();
    // The tutorial's first home states (below 3) keep settings, quit and the level map shut.
    bool IsTutorialGateClosed() const;

  protected:
    void OnFirstFrame() override;

  private:
    platform::Routine DelayedLoadScene(std::string sceneName, float delay);
};

}  // namespace Velmora::Corvanth::Managers

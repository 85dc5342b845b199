#pragma once

#include "platform/core/object.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::Managers {

// Connects the pause controls to UIManager: wires the buttons below it by the words in their
// names, colour words included; each handler forwards to one UIManager operation.
class PauseManager : public platform::Component {
  public:
    platform::Ref<platform::Button> resumeButton;
    platform::Ref<platform::Button> restartButton;
    platform::Ref<platform::Button> homeButton;

    // Bound by the scene data; no name wires it.
    void OnPauseClicked();
    void OnResumeClicked();
    void OnRestartClicked();
    void OnQuitClicked();
    void OnSettingsClicked();

  protected:
    void OnFirstFrame() override;
};

}  // namespace Velmora::Corvanth::Managers

#pragma once

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// The win or lose popup: puts itself on top, finds its buttons by name when unassigned, and on a
// win deletes the board snapshot, unlocks the next level and writes its titles. Each button goes
// to its scene once, after a short real-time wait.
class WinLosePanelManager : public platform::Component {
  public:
    bool isWinPanel = false;
    platform::Ref<platform::TextLabel> titleText;
    platform::Ref<platform::TextLabel> nextLevelButtonText;
    platform::Ref<platform::Button> nextLevelButton;
    platform::Ref<platform::Button> retryButton;
    platform::Ref<platform::Button> homeButton;

    // Real-time wait between a press and the scene change, so the click can be heard.
    static constexpr float kButtonDelay = 0.3f;

  protected:
    void OnFirstFrame() override;

  private:
    void FindButtons();
    void OnNextLevelClicked();
    void OnRetryClicked();
    void OnHomeClicked();
    void Press(const platform::Ref<platform::Button>& button, platform::Routine routine);
    platform::Routine LoadNextLevelRoutine();
    platform::Routine RetryRoutine();
    platform::Routine HomeRoutine();
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::Managers {

// One star position of the end-game popup.
struct StarSlot {
    platform::Ref<platform::Object> grayStar;
    platform::Ref<platform::Object> yellowStar;
};

// A second component of the win and lose popups: titles the popup with the level played, writes the
// result and the coins earned (ten per cleared triple) and, on a win, deletes the board snapshot,
// unlocks the next level and reveals up to three stars one after another.
class EndGamePopup : public platform::Component {
  public:
    bool isWinPanel = false;
    platform::Ref<platform::TextLabel> levelTitleText;
    platform::Ref<platform::TextLabel> scoreText;
    platform::Ref<platform::TextLabel> coinsText;
    std::vector<StarSlot> starSlots;

    static constexpr int kCoinsPerTriple = 10;
    // Scaled seconds before the first star, and between stars.
    static constexpr float kFirstStarDelay = 0.5f;
    static constexpr float kStarInterval = 0.3f;
    // The cleared ratio each star needs.
    static constexpr float kStarThresholds[] = {0.33f, 0.66f, 1.0f};

    void NextLevel();
    void RetryLevel();
    void GoToHome();

  protected:
    void OnFirstFrame() override;

  private:
    platform::Routine PopWinStarsSequentially(float percentage);
};

}  // namespace Velmora::Corvanth::Managers

#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::Managers {

// The first scene: fades the studio logo in and out, fades the game logo in, and loads the next
// scene behind the loading bar, switching to it once the minimum time has passed, the load has
// reached its hold point and the bar has filled.
class SplashManager : public platform::Component {
  public:
    platform::Ref<platform::UIGroup> studioLogoGroup;
    float studioFadeInTime = 0.5f;
    float studioHoldTime = 0.8f;
    float studioFadeOutTime = 0.5f;
    platform::Ref<platform::UIGroup> gameLogoGroup;
    float gameFadeInTime = 1.0f;
    platform::Ref<platform::Slider> loadingBarSlider;
    float minimumLoadingTime = 2.0f;
    std::string nextScene = "Gameplay";

    // Progress at which a held load waits for activation.
    static constexpr float kLoadHoldProgress = 0.9f;
    // Bar speeds in value per second, while loading and while filling at the end.
    static constexpr float kBarLoadingSpeed = 2.0f;
    static constexpr float kBarFillSpeed = 3.0f;
    static constexpr float kHandOverDelay = 0.25f;

    // The bar value after one frame of the loading loop: toward the smaller of the elapsed share
    // of the minimum time and the load's share of its hold point, by at most the loading speed.
    static float LoadingBarStep(float bar, float timer, float minimumTime, float progressShare,
                                float deltaTime);

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;

  private:
    platform::Routine Sequence();
    platform::Routine Fade(platform::Ref<platform::UIGroup> group, float from, float to, float duration);
};

}  // namespace Velmora::Corvanth::Managers

#pragma once

#include "platform/core/object.h"
#include "platform/render/animation.h"

namespace Velmora::Corvanth::UI {

// Holds the animation state machine on its object at a set playback speed, every frame.
class AnimatorSpeedController : public platform::Component {
  public:
    // 0.1 to 3: 1 is normal speed, 0.5 half speed.
    float animationSpeed = 1.0f;

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    platform::Ref<platform::AnimationStateMachine> anim;
};

}  // namespace Velmora::Corvanth::UI

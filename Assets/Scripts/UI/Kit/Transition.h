#pragma once

#include <string>

#include "platform/base/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace Velmora::Corvanth::UI {

// Changes the scene behind a full-screen colour overlay: the overlay fades in over half the duration,
// the scene loads, and it fades out over the other half on the new scene. The overlay's root
// ("TransitionCanvas") survives the load and catches no taps.
class Transition : public platform::Component {
  public:
    static void LoadLevel(const std::string& level, float duration, platform::Color color);

  protected:
    void OnCreate() override;

  private:
    platform::Routine RunFade(std::string level, float duration, platform::Color fadeColor);

    // The root this transition created; its end destroys this root and nothing else.
    platform::Ref<platform::Object> m_overlayRoot;
    platform::Ref<platform::Object> m_overlay;
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/canvas.h"

namespace Velmora::Corvanth::UI {

// Fades the UI group on its object in or out, then switches its interactivity and pointer
// blocking on (in) or off (out).
class Fader : public platform::Component {
  public:
    // Seconds one fade takes.
    float duration = 0.5f;

    void FadeIn();
    void FadeOut();

  protected:
    void OnCreate() override;

  private:
    platform::Routine RunFadeIn();
    platform::Routine RunFadeOut();
    platform::Routine RunFade(float target);

    platform::Ref<platform::UIGroup> m_fadeGroup;
};

}  // namespace Velmora::Corvanth::UI

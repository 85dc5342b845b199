#pragma once

#include "platform/core/scene.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// Drives the kit sound from the slider on its object and keeps "SoundButton/Button" in step.
class SoundManager : public platform::Component {
  public:
    // Bound to the slider's value change: the listener volume, "sound_on" (truncated), the button's look.
    void SwitchSound();

  protected:
    void OnFirstFrame() override;

  private:
    platform::Ref<platform::Slider> m_soundSlider;
    platform::Ref<platform::Object> m_soundButton;
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include "Assets/Scripts/UI/Kit/SliderSwitch.h"
#include "Assets/Scripts/UI/Kit/SoundButton.h"

namespace Velmora::Corvanth::UI {

// The kit's sound slider: the global listener volume, "sound_on" and the look of "SoundButton/Button".
class SoundManager : public SliderSwitch<SoundButton> {
  public:
    SoundManager();
    // Bound to the slider's value change.
    void SwitchSound() { Switch(); }

  private:
    platform::Ref<platform::Slider> m_soundSlider;
    platform::Ref<platform::Object> m_soundButton;
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include "Assets/Scripts/UI/Kit/MusicButton.h"
#include "Assets/Scripts/UI/Kit/SliderSwitch.h"

namespace Velmora::Corvanth::UI {

// The kit's music slider: the music's volume, "music_on" and the look of "MusicButton/Button".
class MusicManager : public SliderSwitch<MusicButton> {
  public:
    MusicManager();
    // Bound to the slider's value change; nothing without the music.
    void SwitchMusic() { Switch(); }

  private:
    platform::Ref<platform::Slider> m_musicSlider;
    platform::Ref<platform::Object> m_musicButton;
};

}  // namespace Velmora::Corvanth::UI

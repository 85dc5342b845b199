#pragma once

#include "platform/core/scene.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// Drives the kit music from the slider on its object and keeps "MusicButton/Button" in step.
class MusicManager : public platform::Component {
  public:
    // Bound to the slider's value change: the music's volume, "music_on" (truncated), the button's look.
    void SwitchMusic();

  protected:
    void OnFirstFrame() override;

  private:
    platform::Ref<platform::Slider> m_musicSlider;
    platform::Ref<platform::Object> m_musicButton;
};

}  // namespace Velmora::Corvanth::UI

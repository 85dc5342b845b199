#pragma once

#include "Assets/Scripts/UI/Kit/KitSwitchButton.h"

namespace Velmora::Corvanth::UI {

// The kit's sound switch, held in "sound_on" and applied as the global listener volume.
class SoundButton : public KitSwitchButton {
  public:
    SoundButton();
    // The listener volume to 1 or 0 and the key with it.
    void Toggle() override;
};

}  // namespace Velmora::Corvanth::UI

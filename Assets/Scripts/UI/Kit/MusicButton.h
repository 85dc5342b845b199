#pragma once

#include "Assets/Scripts/UI/Kit/KitSwitchButton.h"

namespace Velmora::Corvanth::UI {

// The kit's music switch, held in "music_on".
class MusicButton : public KitSwitchButton {
  public:
    MusicButton();
    // The kit music's volume to 1 or 0 and the key with it; nothing but the flag without the music.
    void Toggle() override;
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include "Assets/Scripts/UI/Kit/SpriteSwapper.h"
#include "platform/scene.h"

namespace Velmora::Corvanth::UI {

// The kit's sound on/off switch, held in "sound_on" and applied as the global listener volume.
class SoundButton : public platform::Component {
  public:
    // Flips the switch: the listener volume to 1 or 0 and the key with it. The sprite stays.
    void Toggle();
    // Flips the flag and the sprite without touching the audio.
    void ToggleSprite();

  protected:
    void OnFirstFrame() override;

  private:
    platform::Ref<SpriteSwapper> m_spriteSwapper;
    bool m_on = false;
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include "Assets/Scripts/UI/Kit/SpriteSwapper.h"
#include "platform/core/object.h"

namespace Velmora::Corvanth::UI {

// An on/off button of the kit held in a preference key, with a SpriteSwapper on its object for its
// look. It reads the key only at its first frame: an off switch swaps its sprite once then, so a
// button drawn with its "on" sprite shows "off".
class KitSwitchButton : public platform::Component {
  public:
    // Flips the switch and applies it to the audio; the sprite is the swapper's to change.
    virtual void Toggle() = 0;
    // Flips the flag and the sprite without touching the audio.
    void ToggleSprite();

  protected:
    explicit KitSwitchButton(const char* key) : key_(key) {}
    void OnFirstFrame() override;

    bool m_on = false;

  private:
    const char* key_;
    platform::Ref<SpriteSwapper> m_spriteSwapper;
};

}  // namespace Velmora::Corvanth::UI

#include "Assets/Scripts/UI/Kit/SoundButton.h"

#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"
#include "Assets/Scripts/UI/Kit/SwitchButtonState.h"
#include "platform/audio.h"
#include "platform/prefs.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void SoundButton::OnFirstFrame() {
    m_spriteSwapper = GetComponent<SpriteSwapper>();
    m_on = ReadSwitchAndShow(kSoundOnKey, m_spriteSwapper);
}

void SoundButton::Toggle() {
    m_on = !m_on;
    Audio::SetListenerVolume(m_on ? 1.0f : 0.0f);
    Prefs::SetInt(kSoundOnKey, m_on ? 1 : 0);
}

void SoundButton::ToggleSprite() {
    FlipSwitchSprite(m_on, m_spriteSwapper);
}

}  // namespace Velmora::Corvanth::UI

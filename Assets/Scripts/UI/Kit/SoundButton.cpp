/*
 * Flips the sound flag, applies it to the listener and stores the 1 or 0 that BackgroundMusic
 * applies again at its first frame.
 */
#include "Assets/Scripts/UI/Kit/SoundButton.h"

#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"
#include "platform/audio/audio.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::UI {

SoundButton::SoundButton() : KitSwitchButton(kSoundOnKey) {}

void SoundButton::Toggle() {
    m_on = !m_on;
    platform::Audio::SetListenerVolume(m_on ? 1.0f : 0.0f);
    platform::Prefs::SetInt(kSoundOnKey, m_on ? 1 : 0);
}

}  // namespace Velmora::Corvanth::UI

/*
 * Supplies the slider switch with the global listener volume and the sound key.
 */
#include "Assets/Scripts/UI/Kit/SoundManager.h"

#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"
#include "platform/audio/audio.h"

namespace Velmora::Corvanth::UI {

namespace {

bool SetListenerVolume(float volume) {
    platform::Audio::SetListenerVolume(volume);
    // The listener needs no lookup, so each change goes on to the key and the button.
    return true;
}

}  // namespace

SoundManager::SoundManager()
    : SliderSwitch(kSoundOnKey, kSoundButtonPath, SetListenerVolume, m_soundSlider, m_soundButton) {}

}  // namespace Velmora::Corvanth::UI

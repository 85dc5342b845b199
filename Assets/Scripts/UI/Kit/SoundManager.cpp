#include "Assets/Scripts/UI/Kit/SoundManager.h"

#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"
#include "Assets/Scripts/UI/Kit/SoundButton.h"
#include "platform/audio/audio.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void SoundManager::OnFirstFrame() {
    m_soundSlider = GetComponent<Slider>();
    if (!m_soundSlider) return;
    m_soundSlider->SetValue(static_cast<float>(Prefs::GetInt(kSoundOnKey)));
    m_soundButton = Object::FindActive(kSoundButtonPath);
}

void SoundManager::SwitchSound() {
    if (!m_soundSlider) return;
    const float value = m_soundSlider->value();
    Audio::SetListenerVolume(value);
    Prefs::SetInt(kSoundOnKey, math::TruncToInt(value));
    if (m_soundButton)
        if (auto button = m_soundButton->GetComponent<SoundButton>()) button->ToggleSprite();
}

}  // namespace Velmora::Corvanth::UI

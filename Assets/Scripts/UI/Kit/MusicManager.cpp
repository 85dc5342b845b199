#include "Assets/Scripts/UI/Kit/MusicManager.h"

#include "Assets/Scripts/UI/Kit/BackgroundMusic.h"
#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"
#include "Assets/Scripts/UI/Kit/MusicButton.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void MusicManager::OnFirstFrame() {
    m_musicSlider = GetComponent<Slider>();
    if (!m_musicSlider) return;
    m_musicSlider->SetValue(static_cast<float>(Prefs::GetInt(kMusicOnKey)));
    m_musicButton = Object::FindActive(kMusicButtonPath);
}

void MusicManager::SwitchMusic() {
    if (!m_musicSlider) return;
    auto music = FindBackgroundMusicSource();
    if (!music) return;
    const float value = m_musicSlider->value();
    music->SetVolume(value);
    Prefs::SetInt(kMusicOnKey, math::TruncToInt(value));
    if (m_musicButton)
        if (auto button = m_musicButton->GetComponent<MusicButton>()) button->ToggleSprite();
}

}  // namespace Velmora::Corvanth::UI

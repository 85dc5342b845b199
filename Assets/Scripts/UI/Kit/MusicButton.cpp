#include "Assets/Scripts/UI/Kit/MusicButton.h"

#include "Assets/Scripts/UI/Kit/BackgroundMusic.h"
#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"
#include "Assets/Scripts/UI/Kit/SwitchButtonState.h"
#include "platform/prefs.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void MusicButton::OnFirstFrame() {
    m_spriteSwapper = GetComponent<SpriteSwapper>();
    m_on = ReadSwitchAndShow(kMusicOnKey, m_spriteSwapper);
}

void MusicButton::Toggle() {
    m_on = !m_on;
    auto music = FindBackgroundMusicSource();
    if (!music) return;
    music->SetVolume(m_on ? 1.0f : 0.0f);
    Prefs::SetInt(kMusicOnKey, m_on ? 1 : 0);
}

void MusicButton::ToggleSprite() {
    FlipSwitchSprite(m_on, m_spriteSwapper);
}

}  // namespace Velmora::Corvanth::UI

/*
 * Flips the music flag, then carries it to the source that FindBackgroundMusicSource finds and to
 * the key, which the fades of BackgroundMusic check before they start.
 */
#include "Assets/Scripts/UI/Kit/MusicButton.h"

#include "Assets/Scripts/UI/Kit/BackgroundMusic.h"
#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"
#include "platform/store/prefs.h"

namespace Velmora::Corvanth::UI {

MusicButton::MusicButton() : KitSwitchButton(kMusicOnKey) {}

void MusicButton::Toggle() {
    m_on = !m_on;
    auto music = FindBackgroundMusicSource();
    if (!music) return;
    music->SetVolume(m_on ? 1.0f : 0.0f);
    platform::Prefs::SetInt(kMusicOnKey, m_on ? 1 : 0);
}

}  // namespace Velmora::Corvanth::UI

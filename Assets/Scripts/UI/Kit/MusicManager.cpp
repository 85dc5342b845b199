/*
 * Supplies the slider switch with the music source's volume as the thing it drives.
 */
#include "Assets/Scripts/UI/Kit/MusicManager.h"

#include "Assets/Scripts/UI/Kit/BackgroundMusic.h"
#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"

namespace Velmora::Corvanth::UI {

namespace {

bool SetMusicVolume(float volume) {
    auto music = FindBackgroundMusicSource();
    if (!music) return false;
    music->SetVolume(volume);
    return true;
}

}  // namespace

// The base is constructed before the two fields, so it only binds references to them here.
MusicManager::MusicManager()
    : SliderSwitch(kMusicOnKey, kMusicButtonPath, SetMusicVolume, m_musicSlider, m_musicButton) {}

}  // namespace Velmora::Corvanth::UI

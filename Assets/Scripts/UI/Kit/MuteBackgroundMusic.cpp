/*
 * Finds the kit music by name once at creation and keeps the reference, so destruction fades in
 * the same music that was faded out.
 */
#include "Assets/Scripts/UI/Kit/MuteBackgroundMusic.h"

#include "Assets/Scripts/UI/Kit/KitPreferenceKeys.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void MuteBackgroundMusic::OnCreate() {
    if (auto object = Object::FindActive(kBackgroundMusicName))
        m_bgMusic = object->GetComponent<BackgroundMusic>();
    if (m_bgMusic) m_bgMusic->FadeOut();
}

void MuteBackgroundMusic::OnDestroy() {
    if (m_bgMusic) m_bgMusic->FadeIn();
}

}  // namespace Velmora::Corvanth::UI

/*
 * Adds a listener to the button beside it that plays the clip and a light vibration through the
 * audio manager, or does nothing without a manager.
 */
#include "Assets/Scripts/UI/UIButtonSound.h"

#include "Assets/Scripts/Managers/AudioManager.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

void UIButtonSound::OnFirstFrame() {
    auto button = GetComponent<platform::Button>();
    if (!button || !customClickSound) return;
    button->onClick.AddListener(SelfRef(this), [this] { PlayMySound(); });
}

void UIButtonSound::PlayMySound() {
    auto audio = AudioManager::Instance();
    if (!audio) return;
    audio->PlaySFX(customClickSound);
    audio->VibrateLight();
}

}  // namespace Velmora::Corvanth::UI

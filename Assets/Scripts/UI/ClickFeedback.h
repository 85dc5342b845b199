#pragma once

#include "Assets/Scripts/Managers/AudioManager.h"

namespace Velmora::Corvanth::UI {

// The click sound with its light vibration, when an audio service exists.
inline void ClickFeedback() {
    if (auto audio = AudioManager::Instance()) audio->PlayButton();
}

}  // namespace Velmora::Corvanth::UI

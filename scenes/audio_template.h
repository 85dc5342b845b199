#pragma once

#include "Assets/Scripts/Managers/AudioManager.h"
#include "platform/core/handle.h"

namespace scenes {

// The "AudioManager" object every scene carries, with the game's clips from "Audio/". Only the first
// one built survives; later copies destroy themselves at creation.
platform::Ref<AudioManager> AddAudioManager();

}  // namespace scenes

/*
 * Builds the audio object and fills its clip fields from resource paths, giving back a handle to
 * the component.
 */
#include "scenes/audio_template.h"

#include "platform/base/resources.h"

namespace scenes {

platform::Ref<AudioManager> AddAudioManager() {
    using platform::AudioClip;
    using platform::Resources;
    // The clips are assigned only after AddComponent returns, so code run while the component is
    // being added finds these fields still at their defaults.
    auto audio = platform::Object::Create("AudioManager")->AddComponent<AudioManager>();
    audio->bgmClip = Resources::Load<AudioClip>("Audio/music_loop");
    audio->buttonClickSfx = Resources::Load<AudioClip>("Audio/button_click");
    audio->matchSfx = Resources::Load<AudioClip>("Audio/match");
    audio->tilePlaceSfx = Resources::Load<AudioClip>("Audio/tile_place");
    audio->winSfx = Resources::Load<AudioClip>("Audio/win");
    audio->loseSfx = Resources::Load<AudioClip>("Audio/lose");
    audio->powerupSfx = Resources::Load<AudioClip>("Audio/powerup");
    return audio;
}

}  // namespace scenes

#pragma once

#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace Velmora::Corvanth::UI {

// The kit's music player: one at a time, surviving scene loads. It plays its music at the volume
// "music_on" gives and sets the global listener volume from "sound_on"; its own source ignores that.
class BackgroundMusic : public platform::Component {
  public:
    enum class Fade { In = 0, Out = 1 };

    // The player in charge; set at its first frame, never cleared.
    static platform::Ref<BackgroundMusic> Instance() { return instance_; }

    // Fade the music in or out over 1 s, only while "music_on" is 1.
    void FadeIn();
    void FadeOut();

  protected:
    void OnFirstFrame() override;

  private:
    platform::Routine FadeAudio(float time, Fade fade);

    static inline platform::Ref<BackgroundMusic> instance_;
    platform::Ref<platform::AudioSource> m_audioSource;
};

// The audio source of the active object named "BackgroundMusic", or none.
platform::Ref<platform::AudioSource> FindBackgroundMusicSource();

}  // namespace Velmora::Corvanth::UI

#pragma once

#include <SDL_mixer.h>

#include <array>
#include <map>
#include <string>

#include "platform/audio.h"

namespace platform::sdl {

// The real audio output: every voice (looping or not) on a mixer channel of its own. The device is
// opened at the first start; without a device the game runs silently after one warning.
class SdlMixer : public AudioOutput {
  public:
    static constexpr int kChannels = 32;

    SdlMixer() = default;
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    int Start(const AudioClip& clip, bool loop, float volume) override;
    void SetVolume(int voice, float volume) override;
    void SetPaused(int voice, bool paused) override;
    void Stop(int voice) override;
    bool IsSounding(int voice) const override;

  private:
    enum class State { Closed, Open, Unavailable };
    bool Open();
    Mix_Chunk* Chunk(const AudioClip& clip);
    // The channel now playing this voice, or -1.
    int ChannelOf(int voice) const;

    State state_ = State::Closed;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::array<int, kChannels> voiceOnChannel_{};
    int nextVoice_ = 1;
};

}  // namespace platform::sdl

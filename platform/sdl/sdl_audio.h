#pragma once

#include <SDL_mixer.h>

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace platform::sdl {

// The real audio output: every voice (looping or not) on a mixer channel of its own. The device is
// opened on a thread of its own from the first start, since that can take over 100 ms (a failed
// search waits on SDL's device watcher); voices started meanwhile are held and begin once it is
// open. Without a device the game runs silently after one warning.
class SdlMixer : public AudioOutput {
  public:
    static constexpr int kChannels = 32;
    // The mix runs in the format the game's sounds are made in, 16-bit mono at 22,050 Hz, so a clip
    // is kept as its file holds it (at 44.1 kHz stereo the music alone took 5 MB, and 20 MB while it
    // was converted); SDL converts the mix to the device's own format. 512 samples: 23 ms a buffer.
    static constexpr int kMixRate = 22050;
    static constexpr int kMixSpeakers = 1;
    static constexpr int kMixSamples = 512;
    // Bytes of the mix per second.
    static constexpr int kMixBytesPerSecond = kMixRate * kMixSpeakers * 2;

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
    enum class State { Closed, Opening, Open, Unavailable };
    // A voice started before the device was open.
    struct HeldVoice {
        int voice = 0;
        std::string file;
        bool loop = false;
        float volume = 0;
        bool paused = false;
    };
    static bool OpenDevice();
    static int FinishOpening(void* mixer);
    // Plays the file as this voice on a free channel; false when it cannot.
    bool Play(int voice, const std::string& file, bool loop, float volume, bool paused);
    Mix_Chunk* Chunk(const std::string& file);
    // The channel now playing this voice, or -1.
    int ChannelOf(int voice) const;
    HeldVoice* Held(int voice);

    mutable std::mutex mutex_;
    // An SDL thread, whose error text SDL frees when it ends.
    SDL_Thread* opener_ = nullptr;
    State state_ = State::Closed;
    std::vector<HeldVoice> held_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::array<int, kChannels> voiceOnChannel_{};
    int nextVoice_ = 1;
};

}  // namespace platform::sdl

#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"

namespace platform::sdl {
namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library prints every step of a failed device search on stderr; the game's own warning
// says it once. The library is loaded by SDL on demand, so it is reached the same way.
void QuietAlsa() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaMessage);
}

int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixer::~SdlMixer() {
    if (Audio::Output() == this) Audio::SetOutput(nullptr);
    if (state_ != State::Open) return;
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::Open() {
    if (state_ != State::Closed) return state_ == State::Open;
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio device, the game runs silently: ") + SDL_GetError());
        state_ = State::Unavailable;
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("No audio device, the game runs silently: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state_ = State::Unavailable;
        return false;
    }
    Mix_AllocateChannels(kChannels);
    // Overlapping effects over the music would clip at full scale: the mix keeps 6 dB of headroom.
    Mix_MasterVolume(MIX_MAX_VOLUME / 2);
    state_ = State::Open;
    return true;
}

Mix_Chunk* SdlMixer::Chunk(const AudioClip& clip) {
    const std::string file = clip.file().string();
    if (file.empty()) return nullptr;
    auto [it, added] = chunks_.try_emplace(file, nullptr);
    if (added) {
        it->second = Mix_LoadWAV(file.c_str());
        if (!it->second) Log::Error("Audio clip " + file + " could not be decoded: " + Mix_GetError());
    }
    return it->second;
}

int SdlMixer::ChannelOf(int voice) const {
    if (voice <= 0) return -1;
    auto it = std::find(voiceOnChannel_.begin(), voiceOnChannel_.end(), voice);
    return it == voiceOnChannel_.end() ? -1 : static_cast<int>(it - voiceOnChannel_.begin());
}

int SdlMixer::Start(const AudioClip& clip, bool loop, float volume) {
    if (!Open()) return 0;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return 0;
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel)) continue;
        Mix_Volume(channel, MixerVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
        voiceOnChannel_[static_cast<size_t>(channel)] = nextVoice_;
        return nextVoice_++;
    }
    return 0;
}

void SdlMixer::SetVolume(int voice, float volume) {
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void SdlMixer::SetPaused(int voice, bool paused) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void SdlMixer::Stop(int voice) {
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    voiceOnChannel_[static_cast<size_t>(channel)] = 0;
}

bool SdlMixer::IsSounding(int voice) const {
    int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel);
}

}  // namespace platform::sdl

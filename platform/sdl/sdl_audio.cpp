/*
 * Plays voices on SDL_mixer channels, opening the device on a thread at the first Start. Until
 * that thread finishes, Start, SetVolume, SetPaused and Stop work on a list of held voices, which
 * FinishOpening then plays in order. One mutex guards the state, the held voices, the clip cache
 * and the table of voices by channel; Play, Chunk, ChannelOf and Held expect it to be locked
 * already.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"

namespace platform::sdl {
namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library prints every step of a failed device search on stderr; the game's own warning
// says it once. The library is loaded by SDL on demand, so it is reached the same way.
void QuietAlsa() {
    // The handle is kept open on purpose of the handler: closing it could unload the library, and
    // SDL would then load it anew with its default handler.
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaMessage);
}

// Maps 0 to 1 onto the mixer's 0 to 128, clamping first: 0.5 gives 64, and 1.7 gives 128.
int MixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixer::~SdlMixer() {
    if (Audio::Output() == this) Audio::SetOutput(nullptr);
    // The opener thread uses this object, so it must end before any member goes; after the wait
    // state_ is final and can be read without the lock. A null thread is ignored.
    SDL_WaitThread(opener_, nullptr);
    if (state_ != State::Open) return;
    // Channels must stop before the chunks they play are freed.
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Touches no member, so it can run without the lock. A failure undoes what was begun, which is why
// the destructor closes audio only in the Open state.
bool SdlMixer::OpenDevice() {
    QuietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio device, the game runs silently: ") + SDL_GetError());
        return false;
    }
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, kMixSpeakers, kMixSamples, nullptr, 0) != 0) {
        Log::Warning(std::string("No audio device, the game runs silently: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    // Overlapping effects over the music would clip at full scale: the mix keeps 6 dB of headroom.
    Mix_MasterVolume(MIX_MAX_VOLUME / 2);
    return true;
}

int SdlMixer::FinishOpening(void* mixer) {
    SdlMixer& self = *static_cast<SdlMixer*>(mixer);
    // Opened before the lock is taken, so that the game's calls do not wait for the device search.
    const bool open = OpenDevice();
    std::lock_guard lock(self.mutex_);
    self.state_ = open ? State::Open : State::Unavailable;
    // Each voice keeps the number Start gave out and takes the volume and pause set since. One
    // that cannot play is dropped, and IsSounding then says false.
    if (open)
        for (const HeldVoice& h : self.held_)
            self.Play(h.voice, h.file, h.loop, h.volume, h.paused);
    self.held_.clear();
    return 0;
}

Mix_Chunk* SdlMixer::Chunk(const std::string& file) {
    // A failed decode stays cached as null, so a bad file is read and logged once.
    auto [it, added] = chunks_.try_emplace(file, nullptr);
    if (added) {
        it->second = Mix_LoadWAV(file.c_str());
        if (!it->second) Log::Error("Audio clip " + file + " could not be decoded: " + Mix_GetError());
    }
    return it->second;
}

int SdlMixer::ChannelOf(int voice) const {
    // 0 marks a channel that has had no voice or whose voice was stopped, so it must not be
    // searched for.
    if (voice <= 0) return -1;
    auto it = std::find(voiceOnChannel_.begin(), voiceOnChannel_.end(), voice);
    return it == voiceOnChannel_.end() ? -1 : static_cast<int>(it - voiceOnChannel_.begin());
}

SdlMixer::HeldVoice* SdlMixer::Held(int voice) {
    auto it =
        std::find_if(held_.begin(), held_.end(), [voice](const HeldVoice& h) { return h.voice == voice; });
    return it == held_.end() ? nullptr : &*it;
}

bool SdlMixer::Play(int voice, const std::string& file, bool loop, float volume, bool paused) {
    Mix_Chunk* chunk = Chunk(file);
    if (!chunk) return false;
    for (int channel = 0; channel < kChannels; ++channel) {
        // A paused channel still counts as playing, so a paused voice keeps its channel. With all
        // channels busy the new sound is refused; no older one is cut off.
        if (Mix_Playing(channel)) continue;
        Mix_Volume(channel, MixerVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return false;
        if (paused) Mix_Pause(channel);
        voiceOnChannel_[static_cast<size_t>(channel)] = voice;
        return true;
    }
    return false;
}

int SdlMixer::Start(const AudioClip& clip, bool loop, float volume) {
    std::lock_guard lock(mutex_);
    if (state_ == State::Closed) {
        state_ = State::Opening;
        opener_ = SDL_CreateThread(&SdlMixer::FinishOpening, "audio open", this);
        // Without a thread the device opens here, before anything could be held.
        if (!opener_) state_ = OpenDevice() ? State::Open : State::Unavailable;
    }
    const std::string file = clip.file().string();
    if (state_ == State::Unavailable || file.empty()) return 0;
    if (state_ == State::Opening) {
        // The number is promised before the file is decoded, as decoding needs the open device.
        held_.push_back({nextVoice_, file, loop, volume, false});
        return nextVoice_++;
    }
    // A number is used up only when the sound starts; 0 tells the caller that there is no voice.
    return Play(nextVoice_, file, loop, volume, false) ? nextVoice_++ : 0;
}

void SdlMixer::SetVolume(int voice, float volume) {
    std::lock_guard lock(mutex_);
    if (HeldVoice* h = Held(voice)) h->volume = volume;
    int channel = ChannelOf(voice);
    if (channel >= 0) Mix_Volume(channel, MixerVolume(volume));
}

void SdlMixer::SetPaused(int voice, bool paused) {
    std::lock_guard lock(mutex_);
    if (HeldVoice* h = Held(voice)) h->paused = paused;
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void SdlMixer::Stop(int voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(held_, [voice](const HeldVoice& h) { return h.voice == voice; });
    int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    voiceOnChannel_[static_cast<size_t>(channel)] = 0;
}

bool SdlMixer::IsSounding(int voice) const {
    std::lock_guard lock(mutex_);
    if (std::any_of(held_.begin(), held_.end(), [voice](const HeldVoice& h) { return h.voice == voice; }))
        return true;
    int channel = ChannelOf(voice);
    // A finished voice stays in the table until its channel is reused, so the mixer is asked as
    // well.
    return channel >= 0 && Mix_Playing(channel);
}

}  // namespace platform::sdl

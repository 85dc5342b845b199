/*
 * Keeps a silent model of playback that advances with frame time and mirrors it into a mixer when
 * an output is set. Starting, pausing and stopping change both the model and the voices, OnFrame
 * moves the model's time and ends finished sounds, and OnLateFrame then pushes the current volume
 * to voices that still sound. A voice number of 0 marks a sound that exists in the model only.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/wav_length.h"
#include "platform/base/log.h"
#include "platform/base/resources.h"
#include "platform/core/world.h"

namespace platform {
namespace {

float Clamp01(float v) {
    return v > 0 ? std::min(v, 1.0f) : 0.0f;  // NaN gives 0
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& resourcePath) {
    auto file = Resources::Find(resourcePath, {".wav"});
    if (!file) {
        Log::Error("Audio clip not found: " + resourcePath);
        return nullptr;
    }
    std::string error;
    const auto length = ReadWavLength(*file, error);
    if (!length) {
        Log::Error("Audio clip " + resourcePath + " could not be read: " + error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(file->stem().string(), *length, *file);
}

void Audio::SetListenerVolume(float volume) {
    listenerVolume_ = Clamp01(volume);
}

void AudioSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
}

float AudioSource::Heard(float scale) const {
    if (mute) return 0;
    // Evaluated again each late frame, so a change of mute, source volume or listener volume
    // reaches voices that are already sounding.
    return volume_ * scale * (ignoreListenerVolume ? 1.0f : Audio::ListenerVolume());
}

void AudioSource::Record(const std::shared_ptr<AudioClip>& c, float scale, bool oneShot) {
    // Play and PlayOneShot call this after their own checks, so a refused start leaves no entry,
    // while a start without an output is still recorded.
    Audio::Capture* capture = Audio::Capture::Current();
    if (!capture) return;
    float listener = ignoreListenerVolume ? 1.0f : Audio::ListenerVolume();
    capture->plays_.push_back({c, volume_ * scale * listener, mute, oneShot, SelfRef(this)});
}

void AudioSource::ForEachVoice(void (*fn)(AudioOutput&, int)) {
    AudioOutput* out = Audio::Output();
    if (!out) return;
    if (voice_) fn(*out, voice_);
    for (auto& s : oneShots_)
        if (s.voice) fn(*out, s.voice);
}

void AudioSource::Play() {
    if (!clip || !IsActiveAndEnabled()) return;
    if (AudioOutput* out = Audio::Output()) {
        // The old voice must be stopped before its number is overwritten, or it would sound on
        // with nothing left to control it. One-shots are left alone.
        if (voice_) out->Stop(voice_);
        voice_ = out->Start(*clip, loop, Heard(1));
    }
    playing_ = true;
    paused_ = false;
    time_ = 0;
    Record(clip, 1, false);
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    ForEachVoice([](AudioOutput& out, int voice) { out.SetPaused(voice, true); });
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    ForEachVoice([](AudioOutput& out, int voice) { out.SetPaused(voice, false); });
}

void AudioSource::Stop() {
    // The voices are stopped first because the next lines discard their numbers.
    ForEachVoice([](AudioOutput& out, int voice) { out.Stop(voice); });
    voice_ = 0;
    oneShots_.clear();
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !IsActiveAndEnabled()) return;
    // Only negative scales are cut off; a scale above 1 is kept, so volume 0.5 with scale 2 is
    // heard at 1.
    volumeScale = std::max(volumeScale, 0.0f);
    OneShot s{oneShot, volumeScale};
    if (AudioOutput* out = Audio::Output()) s.voice = out->Start(*oneShot, false, Heard(volumeScale));
    Record(oneShot, volumeScale, true);
    oneShots_.push_back(std::move(s));
}

std::vector<Ref<AudioSource>> AudioSource::AllActive() {
    return Object::FindAllOfType<AudioSource>();
}

void AudioSource::OnEnable() {
    // Runs at every enable, and since OnDisable stops the source, the clip then starts from its
    // beginning.
    if (playOnStart && clip) Play();
}

void AudioSource::OnFrame() {
    if (paused_) return;
    const float dt = Time::UnscaledDeltaTime();
    if (playing_) {
        time_ += dt;
        const float length = clip ? clip->length() : 0.0f;
        // The remainder carries over the loop point: 1.9 s plus a 0.2 s frame in a 2 s clip gives
        // 0.1 s. A missing or zero-length clip must not reach fmod, so it ends in the other branch
        // even when looping.
        if (loop && length > 0) {
            time_ = std::fmod(time_, length);
        } else if (time_ >= length) {
            playing_ = false;
            time_ = 0;
        }
    }
    for (auto& s : oneShots_)
        s.time += dt;
    std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length(); });
}

void AudioSource::OnLateFrame() {
    AudioOutput* out = Audio::Output();
    if (!out) return;
    if (voice_) {
        // Only the voice number is forgotten here; whether the source counts as playing is decided
        // by the time kept in OnFrame.
        if (out->IsSounding(voice_))
            out->SetVolume(voice_, Heard(1));
        else
            voice_ = 0;
    }
    for (auto& s : oneShots_)
        if (s.voice && out->IsSounding(s.voice)) out->SetVolume(s.voice, Heard(s.scale));
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace platform

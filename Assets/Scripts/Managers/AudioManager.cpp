/*
 * Plays music and effects through two audio sources and keeps the player's volumes, mutes and
 * vibration switch in step with the preference store. Creation claims the single instance first,
 * then adds the sources and loads the stored settings into them. Volumes are read back from the
 * store but mutes from the live sources, so a write has to update both. The public setters save at
 * once, while the slider handlers leave the save to the end of the frame. A scene load applies the
 * stored mutes again and restarts music that has stopped.
 */
#include "Assets/Scripts/Managers/AudioManager.h"

#include <string>
#include <variant>

#include "Assets/Scripts/Managers/ProcessWideService.h"
#include "platform/audio/vibration.h"
#include "platform/base/math.h"
#include "platform/core/world.h"
#include "platform/store/prefs.h"

using platform::AudioSource;
using platform::Prefs;

namespace {

// With playOnStart off, a new source stays silent until a clip is played on it, so the stored
// volume and mute are in place first.
platform::Ref<AudioSource> AddSource(platform::Object& owner, bool loop) {
    auto source = owner.AddComponent<AudioSource>();
    source->loop = loop;
    source->playOnStart = false;
    return source;
}

// The 20 ms vibration through Android's vibrator service, looked up anew at every call. False when
// a step fails; a missing service or a device without a vibrator is no failure, just no vibration.
bool TryAndroidVibration() {
    using platform::Android;
    const auto activity = Android::CurrentActivity();
    if (!activity) return false;
    const auto service = Android::Call(*activity, "getSystemService", {std::string("vibrator")});
    if (!service) return false;
    // The call worked but returned Java null: there is no such service. True keeps the generic
    // vibration from standing in.
    if (std::holds_alternative<std::monostate>(*service)) return true;
    const auto* vibrator = std::get_if<platform::AndroidObject>(&*service);
    if (!vibrator) return false;
    const auto hasVibrator = Android::Call(*vibrator, "hasVibrator", {});
    const bool* present = hasVibrator ? std::get_if<bool>(&*hasVibrator) : nullptr;
    if (!present) return false;
    // Without a vibrator the answer is true and no call is made. The duration is a 64-bit literal
    // because Android's vibrate takes a Java long.
    return !*present || Android::Call(*vibrator, "vibrate", {20LL}).has_value();
}

// Flags are stored as 1 or 0, and the readers here test for exactly 1, so a missing key reads as
// false.
void WriteBool(const char* key, bool value) {
    Prefs::SetInt(key, value ? 1 : 0);
}

}  // namespace

void AudioManager::OnCreate() {
    // A copy that loses the claim stops here without sources; the source tests in OnSceneLoaded
    // and OnFirstFrame then end those handlers early.
    if (!Velmora::Corvanth::Managers::ClaimProcessWideInstance(*this, instance_)) return;
    bgmSource_ = AddSource(object(), true);
    sfxSource_ = AddSource(object(), false);
    LoadSettings();
}

// Uses both sources untested, so it may run only after OnCreate has added them.
void AudioManager::LoadSettings() {
    bgmSource_->SetVolume(BGMVolume());
    sfxSource_->SetVolume(SFXVolume());
    bgmSource_->mute = Prefs::GetInt(BGM_MUTE_KEY, 0) == 1;
    sfxSource_->mute = Prefs::GetInt(SFX_MUTE_KEY, 0) == 1;
}

void AudioManager::OnEnable() {
    // The returned number is the only handle for removing the listener, so OnDisable needs it.
    // Pairing the two keeps one registration however often the component is switched off and on.
    sceneLoadedListener_ = platform::World::Current().OnSceneLoaded(
        *this, [this](const platform::SceneInfo&) { OnSceneLoaded(); });
}

void AudioManager::OnDisable() {
    platform::World::Current().RemoveSceneLoaded(sceneLoadedListener_);
}

void AudioManager::OnSceneLoaded() {
    if (!bgmSource_ || !sfxSource_) return;
    WriteBGMMuted(Prefs::GetInt(BGM_MUTE_KEY, 0) == 1);
    WriteSFXMuted(Prefs::GetInt(SFX_MUTE_KEY, 0) == 1);
    // Saved off the frame, in one write with the scene change's other writes.
    Prefs::SaveInBackgroundAtEndOfFrame();
    // Music still playing is left alone and so runs on across scenes. Unlike on the first frame,
    // muted music is not started here.
    if (bgmClip && !bgmSource_->isPlaying() && !bgmSource_->mute) PlayBGM(bgmClip);
}

// Starts even when muted, so unmuting makes the music audible at once.
void AudioManager::OnFirstFrame() {
    if (bgmClip && bgmSource_ && !bgmSource_->isPlaying()) PlayBGM(bgmClip);
}

// Only the source gets the new clip. bgmClip stays as configured, so a restart after a scene load
// goes back to bgmClip.
void AudioManager::PlayBGM(std::shared_ptr<platform::AudioClip> clip) {
    if (!clip || !bgmSource_) return;
    bgmSource_->clip = std::move(clip);
    bgmSource_->Play();
}

void AudioManager::StopBGM() {
    if (bgmSource_) bgmSource_->Stop();
}

void AudioManager::PauseBGM() {
    if (bgmSource_ && bgmSource_->isPlaying()) bgmSource_->Pause();
}

void AudioManager::UnpauseBGM() {
    if (bgmSource_ && !bgmSource_->isPlaying() && bgmClip) bgmSource_->UnPause();
}

void AudioManager::PlaySFX(std::shared_ptr<platform::AudioClip> clip) {
    if (clip && sfxSource_) sfxSource_->PlayOneShot(std::move(clip));
}

// The vibration has its own switch: it still comes when effects are muted or no click clip is set.
void AudioManager::PlayButton() {
    PlaySFX(buttonClickSfx);
    VibrateLight();
}

void AudioManager::PlayMatch() {
    PlaySFX(matchSfx);
    VibrateLight();
}

void AudioManager::PlayTilePlace() {
    PlaySFX(tilePlaceSfx);
}

void AudioManager::PlayWin() {
    PlaySFX(winSfx);
}

void AudioManager::PlayLose() {
    PlaySFX(loseSfx);
}

void AudioManager::PlayPowerup() {
    PlaySFX(powerupSfx);
}

void AudioManager::SaveSettings() {
    Prefs::Save();
}

void AudioManager::VibrateLight() {
    if (VibrationMuted()) return;
    // Stays false when the bridge throws, which leads to the generic vibration below.
    bool vibrated = false;
    try {
        vibrated = TryAndroidVibration();
    } catch (...) {
        // A bridge that throws has failed like one that refuses: the generic vibration stands in.
    }
    if (!vibrated) platform::Vibration::Vibrate();
}

// Answers from the source, not the store: without a source it is false, whatever was saved.
bool AudioManager::BGMMuted() const {
    return bgmSource_ && bgmSource_->mute;
}

void AudioManager::SetBGMMuted(bool muted) {
    WriteBGMMuted(muted);
    Prefs::Save();
}

// The key is written even without a source, so the choice is kept for the next LoadSettings.
void AudioManager::WriteBGMMuted(bool muted) {
    if (bgmSource_) bgmSource_->mute = muted;
    WriteBool(BGM_MUTE_KEY, muted);
}

bool AudioManager::SFXMuted() const {
    return sfxSource_ && sfxSource_->mute;
}

void AudioManager::SetSFXMuted(bool muted) {
    WriteSFXMuted(muted);
    Prefs::Save();
}

void AudioManager::WriteSFXMuted(bool muted) {
    if (sfxSource_) sfxSource_->mute = muted;
    WriteBool(SFX_MUTE_KEY, muted);
}

// Clamped on reading too, so a stored 1.4 comes back as 1.0; a missing key gives 0.7.
float AudioManager::BGMVolume() const {
    return platform::math::Clamp01(Prefs::GetFloat(BGM_VOL_KEY, 0.7f));
}

void AudioManager::SetBGMVolume(float volume) {
    WriteBGMVolume(volume);
    Prefs::Save();
}

// Clamped once up front, so the source and the store receive the same number.
void AudioManager::WriteBGMVolume(float volume) {
    volume = platform::math::Clamp01(volume);
    if (bgmSource_) bgmSource_->SetVolume(volume);
    Prefs::SetFloat(BGM_VOL_KEY, volume);
}

float AudioManager::SFXVolume() const {
    return platform::math::Clamp01(Prefs::GetFloat(SFX_VOL_KEY, 1.0f));
}

void AudioManager::SetSFXVolume(float volume) {
    WriteSFXVolume(volume);
    Prefs::Save();
}

void AudioManager::WriteSFXVolume(float volume) {
    volume = platform::math::Clamp01(volume);
    if (sfxSource_) sfxSource_->SetVolume(volume);
    Prefs::SetFloat(SFX_VOL_KEY, volume);
    // The loop reaches active sources only, hence the direct write to the effects source above.
    // Skipping the music source lets music keep its own volume.
    for (auto& source : AudioSource::AllActive())
        if (source != bgmSource_) source->SetVolume(volume);
}

bool AudioManager::VibrationMuted() const {
    return Prefs::GetInt(VIB_MUTE_KEY, 0) == 1;
}

void AudioManager::SetVibrationMuted(bool muted) {
    WriteBool(VIB_MUTE_KEY, muted);
    Prefs::Save();
}

// A dragged slider changes its value many times a frame: these write through at once and save the
// store once, at the end of the frame.
void AudioManager::SetBGMMutedFromSlider(float value) {
    WriteBGMVolume(value);
    // The lowest twentieth of the slider counts as mute: 0.04 stores volume 0.04 and mutes, while
    // 0.05 is audible again. Each move rewrites the flag, so dragging up also unmutes.
    WriteBGMMuted(value < 0.05f);
    Prefs::SaveAtEndOfFrame();
}

void AudioManager::SetSFXMutedFromSlider(float value) {
    WriteSFXVolume(value);
    WriteSFXMuted(value < 0.05f);
    Prefs::SaveAtEndOfFrame();
}

void AudioManager::SetVibrationFromSlider(float value) {
    // The slider acts as a switch and its position is not stored: 0.4 turns vibration off, 0.5
    // turns it on.
    WriteBool(VIB_MUTE_KEY, value < 0.5f);
    Prefs::SaveAtEndOfFrame();
}

void AudioManager::SetVibrationMutedFromToggle(bool isMuted) {
    SetVibrationMuted(isMuted);
}

// This toggle reports vibration on, the reverse of the stored mute flag, hence the negation.
void AudioManager::SetVibrationActiveFromToggle(bool isActive) {
    SetVibrationMuted(!isActive);
}

#pragma once

#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/object.h"

// The game's audio service: music on a looping source, effects as overlapping one-shots on a second
// source, the player's volumes, mutes and vibration switch in the preference store. The first instance
// survives scene loads; a copy brought by a later scene destroys itself at creation.
class AudioManager : public platform::Component {
  public:
    std::shared_ptr<platform::AudioClip> bgmClip;
    std::shared_ptr<platform::AudioClip> buttonClickSfx;
    std::shared_ptr<platform::AudioClip> matchSfx;
    std::shared_ptr<platform::AudioClip> tilePlaceSfx;
    std::shared_ptr<platform::AudioClip> winSfx;
    std::shared_ptr<platform::AudioClip> loseSfx;
    std::shared_ptr<platform::AudioClip> powerupSfx;

    // The live service; tests false once its object is destroyed.
    static platform::Ref<AudioManager> Instance() { return instance_; }

    platform::Ref<platform::AudioSource> bgmSource() const { return bgmSource_; }
    platform::Ref<platform::AudioSource> sfxSource() const { return sfxSource_; }

    // Nothing without a clip; otherwise restarts from the beginning, also the clip already playing.
    void PlayBGM(std::shared_ptr<platform::AudioClip> clip);
    void StopBGM();
    void PauseBGM();
    // Resumes paused music when it is not playing and a music clip is configured.
    void UnpauseBGM();
    void PlaySFX(std::shared_ptr<platform::AudioClip> clip);
    void PlayButton();
    void PlayMatch();
    void PlayTilePlace();
    void PlayWin();
    void PlayLose();
    void PlayPowerup();
    void SaveSettings();
    // A light 20 ms vibration through the Android vibrator, else (the bridge failing or throwing) the
    // generic device vibration.
    void VibrateLight();

    // Every setter writes its key and saves the store at once. Volumes are taken to [0, 1], as heard.
    bool BGMMuted() const;
    void SetBGMMuted(bool muted);
    bool SFXMuted() const;
    void SetSFXMuted(bool muted);
    float BGMVolume() const;
    void SetBGMVolume(float volume);
    float SFXVolume() const;
    // Also gives the volume to every audio source on an active object but the music source.
    void SetSFXVolume(float volume);
    bool VibrationMuted() const;
    void SetVibrationMuted(bool muted);

    // The slider rules; they save the store once at the end of the frame, however often they run.
    void SetBGMMutedFromSlider(float value);
    void SetSFXMutedFromSlider(float value);
    void SetVibrationFromSlider(float value);
    void SetVibrationMutedFromToggle(bool isMuted);
    void SetVibrationActiveFromToggle(bool isActive);

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;

  private:
    static constexpr const char* BGM_MUTE_KEY = "BGMMute";
    static constexpr const char* SFX_MUTE_KEY = "SFXMute";
    static constexpr const char* BGM_VOL_KEY = "BGMVolume";
    static constexpr const char* SFX_VOL_KEY = "SFXVolume";
    static constexpr const char* VIB_MUTE_KEY = "VibrationMute";

    void LoadSettings();
    // The setters' writes without the save.
    void WriteBGMMuted(bool muted);
    void WriteSFXMuted(bool muted);
    void WriteBGMVolume(float volume);
    void WriteSFXVolume(float volume);
    void OnSceneLoaded();

    static inline platform::Ref<AudioManager> instance_;
    platform::Ref<platform::AudioSource> bgmSource_;
    platform::Ref<platform::AudioSource> sfxSource_;
    int sceneLoadedListener_ = 0;
};

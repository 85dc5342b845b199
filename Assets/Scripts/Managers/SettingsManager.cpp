/*
 * Keeps the settings controls and the audio service in step, in both directions. Opening the popup
 * copies the service's state into the controls; a user's change travels from a control's event
 * through its handler to the service. A flag shared by both directions cuts the second one while
 * the first is running. Without an audio service the controls keep their values and changes go
 * nowhere.
 */
#include "Assets/Scripts/Managers/SettingsManager.h"

#include "Assets/Scripts/Managers/AudioManager.h"
#include "Assets/Scripts/Managers/UIManager.h"
#include "Assets/Scripts/UI/ClickFeedback.h"

namespace Velmora::Corvanth::Managers {

using namespace platform;

namespace {

// Replaces the run-time listeners of a control's value event with `fn`; scene-bound ones stay.
template <class Control, class Fn>
void Listen(const Ref<Control>& control, const Ref<Component>& owner, Fn fn) {
    // An unassigned control is skipped, so the popup works with only some of its controls present.
    if (!control) return;
    control->onValueChanged.RemoveAllListeners();
    control->onValueChanged.AddListener(owner, fn);
}

}  // namespace

void SettingsManager::OnEnable() {
    // Raised before the slider mode changes as well as the fill, so a change event that reaches a
    // handler meanwhile writes nothing back.
    isInitializing = true;
    // Volumes are fractions, so whole-number steps are switched off before the values go in. The
    // vibration slider is left alone, as it is given only 0 or 1.
    if (musicSlider) musicSlider->SetWholeNumbers(false);
    if (soundSlider) soundSlider->SetWholeNumbers(false);
    SyncUI();
    isInitializing = false;
}

void SettingsManager::OnFirstFrame() {
    auto self = SelfRef(this);
    Listen(musicSlider, self, [this](float v) { OnMusicSliderChanged(v); });
    Listen(soundSlider, self, [this](float v) { OnSoundSliderChanged(v); });
    Listen(vibrationSlider, self, [this](float v) { OnVibrationSliderChanged(v); });
    Listen(musicToggle, self, [this](bool on) { OnMusicToggleChanged(on); });
    Listen(soundToggle, self, [this](bool on) { OnSoundToggleChanged(on); });
    Listen(vibrationToggle, self, [this](bool on) { OnVibrationToggleChanged(on); });
    if (closeButton) {
        closeButton->onClick.RemoveAllListeners();
        closeButton->onClick.AddListener(self, [this] { Close(); });
    }
    isInitializing = true;
    SyncUI();
    isInitializing = false;
}

Ref<AudioManager> SettingsManager::ListeningAudio() const {
    // An empty reference lets the handlers cover two cases with one check: controls being filled
    // and no audio service.
    return isInitializing ? Ref<AudioManager>() : AudioManager::Instance();
}

void SettingsManager::SyncUI() {
    auto audio = AudioManager::Instance();
    if (!audio) return;
    const bool vibrationOff = audio->VibrationMuted();
    if (musicSlider) musicSlider->SetValueWithoutNotify(audio->BGMVolume());
    if (soundSlider) soundSlider->SetValueWithoutNotify(audio->SFXVolume());
    if (vibrationSlider) vibrationSlider->SetValueWithoutNotify(vibrationOff ? 0.0f : 1.0f);
    // The service stores "muted" while the toggle shows "on", so the value is inverted here and
    // again in the toggle handlers.
    if (musicToggle) musicToggle->SetIsOnWithoutNotify(!audio->BGMMuted());
    if (soundToggle) soundToggle->SetIsOnWithoutNotify(!audio->SFXMuted());
    if (vibrationToggle) vibrationToggle->SetIsOnWithoutNotify(!vibrationOff);
}

// The sliders go through the audio service's slider rules, which save the store once a frame.
void SettingsManager::OnMusicSliderChanged(float value) {
    if (auto audio = ListeningAudio()) audio->SetBGMMutedFromSlider(value);
}

void SettingsManager::OnSoundSliderChanged(float value) {
    if (auto audio = ListeningAudio()) audio->SetSFXMutedFromSlider(value);
}

void SettingsManager::OnVibrationSliderChanged(float value) {
    if (auto audio = ListeningAudio()) audio->SetVibrationFromSlider(value);
}

void SettingsManager::OnMusicToggleChanged(bool isOn) {
    if (auto audio = ListeningAudio()) audio->SetBGMMuted(!isOn);
}

void SettingsManager::OnSoundToggleChanged(bool isOn) {
    if (auto audio = ListeningAudio()) audio->SetSFXMuted(!isOn);
}

void SettingsManager::OnVibrationToggleChanged(bool isOn) {
    if (auto audio = ListeningAudio()) audio->SetVibrationMuted(!isOn);
}

void SettingsManager::Close() {
    UI::ClickFeedback();
    object().SetActive(false);
    auto ui = UIManager::Instance();
    // The game is resumed only if this popup is the current one; otherwise closing just hides it.
    if (ui && ui->currentPopup == objectRef()) ui->ResumeGame();
}

}  // namespace Velmora::Corvanth::Managers

#pragma once

#include "Assets/Scripts/Managers/AudioManager.h"
#include "platform/core/object.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::Managers {

// The settings popup: shows the audio service's music, sound and vibration settings on three
// toggles and three sliders and writes every change back through it. Closing hides the popup.
class SettingsManager : public platform::Component {
  public:
    platform::Ref<platform::Toggle> musicToggle;
    platform::Ref<platform::Toggle> soundToggle;
    platform::Ref<platform::Toggle> vibrationToggle;
    platform::Ref<platform::Slider> musicSlider;
    platform::Ref<platform::Slider> soundSlider;
    platform::Ref<platform::Slider> vibrationSlider;
    platform::Ref<platform::Button> closeButton;
    // Set while the controls are filled from the audio service; the listeners do nothing meanwhile.
    bool isInitializing = false;

    // Hides the popup; in the gameplay scene it also releases it as the current popup.
    void Close();

  protected:
    void OnEnable() override;
    void OnFirstFrame() override;

  private:
    void SyncUI();
    // The audio service, or none while the controls are being filled.
    platform::Ref<AudioManager> ListeningAudio() const;
    void OnMusicSliderChanged(float value);
    void OnSoundSliderChanged(float value);
    void OnVibrationSliderChanged(float value);
    void OnMusicToggleChanged(bool isOn);
    void OnSoundToggleChanged(bool isOn);
    void OnVibrationToggleChanged(bool isOn);
};

}  // namespace Velmora::Corvanth::Managers

#pragma once

#include <memory>

#include "platform/audio/audio.h"
#include "platform/core/object.h"

namespace Velmora::Corvanth::UI {

// Gives the button on its object a click sound of its own, with the light vibration. Wired at the
// first frame; without a button or a clip then, it stays inert.
class UIButtonSound : public platform::Component {
  public:
    std::shared_ptr<platform::AudioClip> customClickSound;

  protected:
    void OnFirstFrame() override;

  private:
    void PlayMySound();
};

}  // namespace Velmora::Corvanth::UI

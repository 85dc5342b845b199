#pragma once

#include "Assets/Scripts/UI/Kit/BackgroundMusic.h"
#include "platform/core/object.h"

namespace Velmora::Corvanth::UI {

// Fades the kit music out while its object exists, and back in when it goes.
class MuteBackgroundMusic : public platform::Component {
  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    platform::Ref<BackgroundMusic> m_bgMusic;
};

}  // namespace Velmora::Corvanth::UI

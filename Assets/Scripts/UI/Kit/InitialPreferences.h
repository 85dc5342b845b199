#pragma once

#include "platform/core/object.h"

namespace Velmora::Corvanth::UI {

// Writes the kit's "music_on" and "sound_on" as 1 when they are absent, at its creation.
class InitialPreferences : public platform::Component {
  protected:
    void OnCreate() override;
};

}  // namespace Velmora::Corvanth::UI

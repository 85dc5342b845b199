#pragma once

#include "platform/base/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace Velmora::Corvanth::UI {

// A kit panel that opens over a dimmer ("PopupBackground", a tap on which closes it) and closes with
// its state machine's "Close" state, destroying itself and the dimmer 0.5 s later.
class Popup : public platform::Component {
  public:
    // Colour of the dimmer: near-black at 60 % by default.
    platform::Color backgroundColor{10.0f / 255.0f, 10.0f / 255.0f, 10.0f / 255.0f, 0.6f};

    // Adds the dimmer behind the popup, replacing one that an earlier opening left. False when no
    // active "Canvas" object exists: the dimmer then stays outside any canvas.
    bool Open();
    void Close();

  private:
    bool AddBackground();
    void RemoveBackground();
    platform::Routine RunPopupDestroy();

    platform::Ref<platform::Object> m_background;
};

}  // namespace Velmora::Corvanth::UI

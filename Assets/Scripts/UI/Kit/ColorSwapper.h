#pragma once

#include "platform/base/math.h"
#include "platform/core/scene.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// Switches its image between an enabled and a disabled colour, as SpriteSwapper does with sprites.
class ColorSwapper : public platform::Component {
  public:
    platform::Color enabledColor{0, 0, 0, 0};
    platform::Color disabledColor{0, 0, 0, 0};

    void SwapColor();

  protected:
    void OnCreate() override;

  private:
    bool m_swapped = true;
    platform::Ref<platform::Image> m_image;
};

}  // namespace Velmora::Corvanth::UI

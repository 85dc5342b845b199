#pragma once

#include "Assets/Scripts/UI/Kit/ImageSwapper.h"
#include "platform/base/math.h"

namespace Velmora::Corvanth::UI {

// Switches its image between an enabled and a disabled colour.
class ColorSwapper : public ImageSwapper {
  public:
    platform::Color enabledColor{0, 0, 0, 0};
    platform::Color disabledColor{0, 0, 0, 0};

    void SwapColor() { Swap(&platform::Image::SetColor, enabledColor, disabledColor); }
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include "platform/base/math.h"
#include "platform/core/object.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

// Tints a slider's handle between an "off" and an "on" colour by the slider's value.
class SliderColorToggle : public platform::Component {
  public:
    // When unset at creation, the slider on the same object.
    platform::Ref<platform::Slider> slider;
    platform::Ref<platform::Image> handleImage;
    platform::Color offColor{0.5f, 0.5f, 0.5f, 1};
    platform::Color onColor{1, 1, 1, 1};

  protected:
    void OnCreate() override;

  private:
    void UpdateColor(float value);
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include "platform/base/math.h"
#include "platform/core/object.h"
#include "platform/ui/rect.h"

namespace Velmora::Corvanth::UI {

// Fits its panel's anchors to the screen's safe area, and again whenever the safe area changes.
class SafeArea : public platform::Component {
  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    void ApplySafeArea();

    platform::Ref<platform::UIRect> panel;
    platform::Rect lastSafeArea{0, 0, 0, 0};
};

}  // namespace Velmora::Corvanth::UI

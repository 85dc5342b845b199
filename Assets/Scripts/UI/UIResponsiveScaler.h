#pragma once

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/rect.h"

namespace Velmora::Corvanth::UI {

// Scales an interface element uniformly so that it covers a fraction of its canvas's width, within
// limits, once, two frames after its first frame.
class UIResponsiveScaler : public platform::Component {
  public:
    // Fraction of the canvas width to cover (0.05 to 2): 0.85 suits a score bar, 0.15 a pause button.
    float targetScreenWidthPercentage = 0.85f;
    float maxScaleLimit = 1.5f;
    float minScaleLimit = 0.5f;

  protected:
    void OnFirstFrame() override;

  private:
    platform::Routine Scale();

    platform::Ref<platform::UIRect> panelRect;
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include "platform/core/object.h"

namespace Velmora::Corvanth::UI {

// Scales its rectangle uniformly, every frame before drawing, so that the rectangle's size fits
// inside its parent's rectangle: a layout made for one screen shape keeps its proportions on any
// other.
class FitToParent : public platform::Component {
  protected:
    void OnLateFrame() override;
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include "platform/core/object.h"
#include "platform/ui/rect.h"

namespace Velmora::Corvanth::UI {

// Keeps the content that its object centres (a popup's panel in the safe area) clear above another
// rectangle (the tray). Content that already clears it stays where it is; otherwise the object moves
// the content to the middle of the safe area above the rectangle, shrinking it only as far as needed to
// fit there. It follows the screen every frame, after the safe area has been applied.
class FitAbove : public platform::Component {
  public:
    platform::Ref<platform::UIRect> below;
    platform::Ref<platform::UIRect> content;
    // Gap kept above `below` and under the safe area's top, in canvas units.
    float margin = 24;

  protected:
    void OnLateFrame() override;
};

}  // namespace Velmora::Corvanth::UI

#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/rect.h"

namespace Velmora::Corvanth::UI {

// Moves a top bar, and the further elements listed, down out of the unsafe band at the top of the
// screen, once, two frames after its first frame.
class SafeAreaTopBar : public platform::Component {
  public:
    // Share of the band by which the elements move down (0 to 2): 1 the whole band, 0.5 half of it.
    float dropMultiplier = 1.0f;
    // Moved by the same amount; empty entries are skipped.
    std::vector<platform::Ref<platform::UIRect>> extraElementsToDrop;

  protected:
    void OnFirstFrame() override;

  private:
    platform::Routine Drop();

    platform::Ref<platform::UIRect> rect;
};

}  // namespace Velmora::Corvanth::UI

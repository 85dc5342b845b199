#pragma once

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/ui/rect.h"

namespace Velmora::Corvanth::UI {

// Fits the level map's content to the width of its scroll view, one frame after the map opens.
// Its object carries the scroll view: adding the component adds one when there is none.
class MapAutoFit : public platform::Component {
  public:
    static constexpr float kElasticity = 0.1f;

    void FitContentToViewport();
    static void StretchToFillParent(platform::UIRect& rect);

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;

  private:
    platform::Routine FitNextFrame();
};

}  // namespace Velmora::Corvanth::UI

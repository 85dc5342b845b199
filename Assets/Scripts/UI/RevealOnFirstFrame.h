#pragma once

#include "platform/core/object.h"
#include "platform/ui/canvas.h"

namespace Velmora::Corvanth::UI {

// Keeps the interface under its object hidden until its first frame, when the components made with it
// have had their first-frame steps and filled in what it shows. A popup opened late in a frame is
// then first drawn complete, one frame on.
class RevealOnFirstFrame : public platform::Component {
  protected:
    void OnCreate() override;
    void OnFirstFrame() override;

  private:
    platform::Ref<platform::UIGroup> group_;
};

}  // namespace Velmora::Corvanth::UI

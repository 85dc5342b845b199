#pragma once

#include "Assets/Scripts/Core/TrayManager.h"
#include "platform/base/math.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"

namespace Velmora::Corvanth::Managers {

// Board input: a press takes the topmost uncovered tile under the pointer into the tray.
class InputHandler : public platform::Component {
  public:
    platform::Ref<Core::TrayManager> trayManager;
    platform::Ref<platform::Camera> mainCam;

    void HandleTouchInput();
    // screenPosition in pixels, origin bottom-left; z is 0 for a pointer.
    void HandleTouch(platform::Vec3 screenPosition);

  protected:
    void OnFirstFrame() override;
    void OnFrame() override { HandleTouchInput(); }

  private:
    void RippleAround(const Core::TileView& tapped);
};

}  // namespace Velmora::Corvanth::Managers

#pragma once

#include "platform/render2d.h"
#include "platform/scene.h"

namespace Velmora::Corvanth::Core {

// Frames the board with the orthographic camera on the same object and stores where the tray sits.
class CameraAutoFitter : public platform::Component {
  public:
    static constexpr const char* TRAY_X_KEY = "CalculatedTrayWorldX";
    static constexpr const char* TRAY_Y_KEY = "CalculatedTrayWorldY";
    // The view is never narrower than this many world units plus padding.
    static constexpr float kMinBoardWidth = 7.0f;

    float padding = 1.0f;
    // Screen-height fractions from the bottom.
    float trayScreenPercentY = 0.85f;
    float gridScreenPercentY = 0.4f;
    bool autoPositionX = true;
    bool autoPositionY = true;
    bool autoScale = true;

    void FocusOnBoard();

  protected:
    void OnCreate() override { cam = GetComponent<platform::Camera>(); }

  private:
    platform::Ref<platform::Camera> cam;
};

}  // namespace Velmora::Corvanth::Core

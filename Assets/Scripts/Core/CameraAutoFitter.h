#pragma once

#include "platform/core/object.h"
#include "platform/render/camera.h"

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
    // The most of the screen's height the board may fill; with the padding alone a tall board on a
    // wide screen (a 3:4 tablet) would reach under the bars above and below it.
    float boardHeightScreenPercent = 1.0f;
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

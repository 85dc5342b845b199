#pragma once

#include "platform/base/math.h"
#include "platform/core/object.h"

namespace platform {

// Maps world points to screen pixels for one orthographic camera and screen size.
struct ViewMapping {
    Vec3 cameraPosition;
    float pixelsPerUnit = 1;
    float screenWidth = 1;
    float screenHeight = 1;
    Vec2 WorldToScreen(Vec3 world) const {
        return {(world.x - cameraPosition.x) * pixelsPerUnit + screenWidth / 2,
                (world.y - cameraPosition.y) * pixelsPerUnit + screenHeight / 2};
    }
};

enum class CameraClearMode { SolidColor, Nothing };

// An orthographic camera at its object's position, looking along +z. Screen points are pixels with
// the origin at the bottom-left, y up; a screen or viewport point's z is the distance from the
// camera. The perspective flag exists for checks only: conversions are always orthographic.
class Camera : public Component {
  public:
    // The first active, enabled camera flagged as main, or none.
    static Ref<Camera> Main();

    bool isMain() const { return isMain_; }
    void SetMain(bool main) { isMain_ = main; }
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool on) { orthographic_ = on; }
    // Half the view height in world units.
    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    CameraClearMode clearMode() const { return clearMode_; }
    void SetClearMode(CameraClearMode mode) { clearMode_ = mode; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    // The colour a frame starts with: the background in solid-colour mode, black otherwise.
    Color ClearColor() const;

    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // The mapping for the current screen size.
    ViewMapping Mapping() const;

  private:
    bool isMain_ = false;
    bool orthographic_ = true;
    float orthographicSize_ = 5;
    CameraClearMode clearMode_ = CameraClearMode::Nothing;
    Color backgroundColor_{0.19f, 0.3f, 0.47f, 0};
};

}  // namespace platform

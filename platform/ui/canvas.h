#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/object.h"
#include "platform/ui/rect.h"

namespace platform {

class Camera;
class Graphic;

enum class CanvasRenderMode { ScreenOverlay, ScreenCamera, World };

// The root of a UI tree. A root canvas in an overlay or camera mode sizes its own rectangle to
// the screen divided by its scale factor; a nested canvas draws with its root unless it
// overrides sorting with its own layer and order.
class Canvas : public Component {
  public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenOverlay;
    // Camera of a screen-camera or world canvas; a screen-camera canvas without one draws as overlay.
    Ref<Camera> worldCamera;
    // Distance in front of the camera of a screen-camera canvas.
    float planeDistance = 100;
    bool overrideSorting = false;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // No enabled canvas above this one.
    bool isRootCanvas() const;
    Ref<Canvas> rootCanvas() const;
    // The render mode and camera that apply, taken from the root canvas.
    CanvasRenderMode effectiveRenderMode() const;
    // The camera conversions go through: none for overlay; a world canvas without a camera of its
    // own goes through the main camera.
    Ref<Camera> camera() const;
    // Screen pixels per canvas unit: the root scaler's factor (1 without a scaler).
    float scaleFactor() const;

    // Brings every canvas's size and every rectangle's placement up to date.
    static void ForceUpdateCanvases();
    // As ForceUpdateCanvases, but rebuilds the layout only when a rectangle, the hierarchy, the
    // components, a canvas's fit or an aspect-ratio fitter changed since the last update.
    static void UpdateCanvases();
    // The nearest enabled canvas on the object or its ancestors.
    static Ref<Canvas> Of(const Object& object);

    // Canvases that draw on their own (roots and sorting overrides), back to front.
    static std::vector<Ref<Canvas>> InDrawOrder();
    // The graphics this canvas draws, back to front, without those of nested overriding canvases;
    // valid until a component or object is removed.
    std::vector<Graphic*> Graphics() const;
    // Visits the active objects this canvas draws, depth-first, calling `leave` (when set) after an
    // object's subtree; nested overriding canvases are left out.
    void VisitTree(const std::function<void(const Object&)>& enter,
                   const std::function<void(const Object&)>& leave) const;
    // Draws on its own rather than inside its parent canvas.
    bool drawsOnItsOwn() const;

    // Sizes and places a root canvas for the current screen.
    void Fit();
    long long creationIndex() const { return creationIndex_; }
    // Rank of the sorting layer (an unknown name sorts as "Default").
    int layerRank() const;
    // Distance from the camera for draw sorting: the plane distance of a screen-camera canvas, the
    // depth in front of its own camera (else `view`) of a world canvas.
    float DistanceFrom(const Camera* view) const;

  protected:
    void OnCreate() override;

  private:
    long long creationIndex_ = 0;
};

// Scales a root canvas on the same object.
class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    Vec2 referenceResolution{800, 600};
    // 0 matches width, 1 matches height.
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;

    float FactorFor(float screenWidth, float screenHeight) const;
    // 2^((1-m)*log2(W/refW) + m*log2(H/refH)).
    static float ScaleWithScreenSize(Vec2 screen, Vec2 reference, float match);
};

// Lets the canvas on the same object take part in pointer hit-testing.
class GraphicRaycaster : public Component {};

// Alpha and input switches for a subtree: alpha multiplies every graphic below, interactable
// gates the controls below, blocksRaycasts off lets presses through.
class UIGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Product of the enabled groups on the object and its ancestors, and their switches.
    static float AlphaOf(const Object& object);
    static bool InteractableOf(const Object& object);
    static bool BlocksRaycastsOf(const Object& object);
};

// Conversions between world, screen and rectangle-local points. With no camera (overlay canvases)
// a world x, y is a screen pixel.
struct UIPoints {
    static Vec2 WorldToScreenPoint(const Ref<Camera>& camera, Vec3 world);
    // The screen point on the rectangle's plane in world space.
    static Vec3 ScreenToWorldPointInRectangle(const UIRect& rect, Vec2 screen, const Ref<Camera>& camera);
    // The screen point in the rectangle's local space; none when the rectangle's space is degenerate.
    static std::optional<Vec2> ScreenPointToLocalPointInRectangle(const UIRect& rect, Vec2 screen,
                                                                  const Ref<Camera>& camera);
    static bool RectangleContainsScreenPoint(const UIRect& rect, Vec2 screen, const Ref<Camera>& camera);
};

}  // namespace platform

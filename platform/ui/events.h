#pragma once

#include <vector>

#include "platform/base/math.h"
#include "platform/core/input.h"
#include "platform/core/object.h"

namespace platform {

class Graphic;

struct PointerEventData {
    Vec2 position;
    Vec2 pressPosition;
    // Movement since the previous frame, in screen pixels.
    Vec2 delta;
    PointerButton button = PointerButton::Left;
    bool isTouch = false;
};

// Handler interfaces a component implements to receive pointer events. Down, click and drag go
// to the nearest handler on the hit object or its ancestors.
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& e) = 0;
    virtual void OnDrag(const PointerEventData& e) = 0;
    virtual void OnEndDrag(const PointerEventData& e) = 0;
};

// Pointer hit-testing over the canvases that carry a raycaster.
struct UIRaycast {
    // Graphics under the screen point that catch pointer events, topmost first.
    static std::vector<Ref<Graphic>> All(Vec2 screen);
    static Ref<Graphic> Top(Vec2 screen);
};

// Turns the primary pointer into UI pointer events, once per frame in the pointer-events phase.
class EventSystem : public Component {
  public:
    // Pointer movement (screen pixels) from the press after which a drag starts.
    float dragThreshold = 10;

    // The first active, enabled event system, or none.
    static Ref<EventSystem> Current();
    // Whether the primary pointer was over a graphic that catches pointer events when this frame's
    // pointer events were sent, before any handler ran: a click that closes its popup was still over
    // it. A touch counts only while it is down, including its press and release frames.
    bool IsPointerOverUI() const { return pointerOverUI_; }
    Ref<Object> hoveredObject() const { return hovered_; }

    void Process();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Hover(Ref<Object> target, const PointerEventData& e);
    // Presses and releases of the right and middle buttons: down, up and click, never drags.
    void ProcessOtherButtons(const InputFrame& in, Ref<Object> over, const PointerEventData& primary);

    bool pointerOverUI_ = false;
    Ref<Object> hovered_;
    Ref<Object> upTarget_;
    Ref<Object> clickTarget_;
    Ref<Object> dragTarget_;
    bool dragging_ = false;
    Vec2 lastPosition_;
    Vec2 pressPosition_;
    struct OtherPress {
        Ref<Object> upTarget;
        Ref<Object> clickTarget;
    };
    // Indexed by PointerButton; the primary button's entry stays unused.
    OtherPress otherPresses_[3];
};

}  // namespace platform

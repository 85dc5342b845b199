/*
 * Turns a frame's pointer input into calls on the handlers of UI objects. While an event system is
 * active, a frame hook runs Process, which finds the topmost graphic under the pointer, updates
 * the hover, then deals with press, drag and release in that order and with the other buttons
 * last. An event goes to the nearest object, from the one hit upwards, that handles it. Targets
 * are chosen at the press and held in members until the release, so later events reach the object
 * pressed even when the pointer has moved off it.
 */
#include "platform/ui/events.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace platform {

namespace {

// The point is tested first: it misses most graphics, which then need no walk up their groups.
bool Catches(const Graphic& g, const Ref<Camera>& camera, Vec2 screen) {
    if (!g.raycastTarget) return false;
    auto rect = g.rectTransform();
    return rect && UIPoints::RectangleContainsScreenPoint(*rect, screen, camera) &&
           UIGroup::BlocksRaycastsOf(g.object());
}

bool HasRaycaster(const Canvas& canvas) {
    // The visit stops with false at the first enabled raycaster, so the negation reads as "has
    // one"; a canvas without raycasters gives false.
    return !canvas.object().VisitComponents<GraphicRaycaster>(
        [](const GraphicRaycaster& r) { return !r.enabled(); });
}

// Disabled components and those about to be destroyed do not count, so the search moves on to an
// ancestor.
template <class Handler>
bool Handles(const Object& o) {
    for (auto& c : o.GetComponents<Component>())
        if (c->IsActiveAndEnabled() && !c->IsDestroyRequested() && dynamic_cast<Handler*>(c.Get()))
            return true;
    return false;
}

// The nearest object from `start` up its ancestors that handles the event.
template <class Handler>
Ref<Object> NearestHandler(const Ref<Object>& start) {
    for (auto o = start; o; o = o->parent())
        if (Handles<Handler>(*o)) return o;
    return {};
}

// Calls every live handler on the object; handlers may destroy objects meanwhile.
template <class Handler, class Fn>
void Send(const Ref<Object>& target, Fn fn) {
    if (!target || !target->activeInHierarchy()) return;
    for (auto& c : target->GetComponents<Component>()) {
        // Tested anew for each component, because a handler called earlier in this loop may have
        // destroyed or disabled it.
        if (!c || !c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
        if (auto* h = dynamic_cast<Handler*>(c.Get())) fn(*h);
    }
}

// Lists the object first and its topmost ancestor last; Hover sends its events in this order.
std::vector<Ref<Object>> Chain(Ref<Object> o) {
    std::vector<Ref<Object>> out;
    for (; o; o = o->parent())
        out.push_back(o);
    return out;
}

bool Contains(const std::vector<Ref<Object>>& list, const Ref<Object>& o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

}  // namespace

std::vector<Ref<Graphic>> UIRaycast::All(Vec2 screen) {
    std::vector<Ref<Graphic>> hits;
    auto canvases = Canvas::InDrawOrder();
    // Both loops run backwards through the draw order, so the hits come out front to back and Top
    // can take the first.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        // Neighbouring graphics mostly share their canvas, so its raycaster and camera are looked up
        // once per run of them.
        Ref<Canvas> own;
        bool raycasts = false;
        Ref<Camera> camera;
        auto graphics = (*c)->Graphics();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            // The nearest canvas may be a nested one that draws with its parent. Its own raycaster
            // decides, so its graphics catch nothing without one, even if the root has one.
            if (auto canvas = Canvas::Of((*g)->object()); !(canvas == own)) {
                own = canvas;
                raycasts = own && HasRaycaster(*own);
                camera = raycasts ? own->camera() : Ref<Camera>();
            }
            if (raycasts && Catches(**g, camera, screen)) hits.push_back((*g)->SelfRef(*g));
        }
    }
    return hits;
}

Ref<Graphic> UIRaycast::Top(Vec2 screen) {
    auto hits = All(screen);
    return hits.empty() ? Ref<Graphic>() : hits.front();
}

Ref<EventSystem> EventSystem::Current() {
    for (auto& es : Object::FindAllOfType<EventSystem>())
        if (es->IsActiveAndEnabled() && !es->IsDestroyRequested()) return es;
    return {};
}

void EventSystem::OnEnable() {
    // The hook looks up the current system on each run instead of holding this one, so it stays
    // valid when another takes over.
    World::Current().SetPhaseHook(FramePhase::PointerEvents, [] {
        if (auto es = Current()) es->Process();
    });
}

void EventSystem::OnDisable() {
    // The hook is shared, so it stays while another live event system needs it.
    for (auto& es : Object::FindAllOfType<EventSystem>())
        if (es.Get() != this && es->IsActiveAndEnabled() && !es->IsDestroyRequested()) return;
    World::Current().SetPhaseHook(FramePhase::PointerEvents, nullptr);
}

// Only the difference between the two ancestor chains is told. Moving between two buttons of one
// panel sends an exit to the first and an enter to the second; the panel is in both chains and
// hears nothing.
void EventSystem::Hover(Ref<Object> target, const PointerEventData& e) {
    if (target == hovered_) return;
    auto before = Chain(hovered_);
    auto after = Chain(target);
    hovered_ = target;
    for (auto& o : before)
        if (!Contains(after, o)) Send<PointerExitHandler>(o, [&](auto& h) { h.OnPointerExit(e); });
    for (auto& o : after)
        if (!Contains(before, o)) Send<PointerEnterHandler>(o, [&](auto& h) { h.OnPointerEnter(e); });
}

void EventSystem::Process() {
    Canvas::UpdateCanvases();
    const InputFrame& in = World::Current().input();
    PointerEventData e;
    e.position = in.pointerPosition;
    // Zero on the press frame, so a finger landing far from the last touch does not count as a
    // movement.
    e.delta = in.pointerPressed ? Vec2{} : e.position - lastPosition_;
    e.isTouch = in.pointerIsTouch;
    lastPosition_ = e.position;

    // A touch exists only while held or in the frame it starts or ends; a mouse is present in
    // every frame.
    bool present = !in.pointerIsTouch || in.pointerHeld || in.pointerPressed || in.pointerReleased;
    auto hit = present ? UIRaycast::Top(e.position) : Ref<Graphic>();
    Ref<Object> over = hit ? hit->objectRef() : Ref<Object>();
    pointerOverUI_ = static_cast<bool>(over);
    Hover(over, e);

    if (in.pointerPressed) {
        pressPosition_ = e.position;
        e.pressPosition = pressPosition_;
        // All four targets are found before OnPointerDown runs, since that handler may change the
        // tree. They may be different objects, for example a button that takes the click inside a
        // list that takes the drag.
        auto pressed = NearestHandler<PointerDownHandler>(over);
        upTarget_ = NearestHandler<PointerUpHandler>(over);
        clickTarget_ = NearestHandler<PointerClickHandler>(over);
        dragTarget_ = NearestHandler<DragHandler>(over);
        dragging_ = false;
        Send<PointerDownHandler>(pressed, [&](auto& h) { h.OnPointerDown(e); });
    }
    e.pressPosition = pressPosition_;

    // The release frame counts as down, so movement that arrives together with the release can
    // still start or continue a drag.
    bool down = in.pointerHeld || in.pointerReleased;
    if (down && dragTarget_ && !in.pointerPressed) {
        Vec2 moved = e.position - pressPosition_;
        // Compares squares to avoid a root: with a threshold of 5, a move of (3, 4) gives 25 and
        // starts the drag. The distance is from the press position, so slow movement adds up.
        if (!dragging_ && moved.x * moved.x + moved.y * moved.y >= dragThreshold * dragThreshold) {
            dragging_ = true;
            // A drag taken by another object cancels the press's click.
            if (upTarget_ != dragTarget_) {
                Send<PointerUpHandler>(upTarget_, [&](auto& h) { h.OnPointerUp(e); });
                // Cleared so that the release does not send a second OnPointerUp.
                upTarget_ = {};
            }
            // An object that handles both click and drag keeps its click, even after being
            // dragged.
            if (clickTarget_ != dragTarget_) clickTarget_ = {};
            Send<DragHandler>(dragTarget_, [&](auto& h) { h.OnBeginDrag(e); });
        }
        if (dragging_ && (e.delta.x != 0 || e.delta.y != 0))
            Send<DragHandler>(dragTarget_, [&](auto& h) { h.OnDrag(e); });
    }

    if (in.pointerReleased) {
        Send<PointerUpHandler>(upTarget_, [&](auto& h) { h.OnPointerUp(e); });
        // Clicks only if the pointer is still over the target or over something below it whose
        // nearest click handler is that target.
        if (clickTarget_ && NearestHandler<PointerClickHandler>(over) == clickTarget_)
            Send<PointerClickHandler>(clickTarget_, [&](auto& h) { h.OnPointerClick(e); });
        if (dragging_) Send<DragHandler>(dragTarget_, [&](auto& h) { h.OnEndDrag(e); });
        // Cleared only after OnEndDrag, which still needs the drag target.
        upTarget_ = clickTarget_ = dragTarget_ = {};
        dragging_ = false;
        // A lifted finger hovers nothing.
        if (in.pointerIsTouch) Hover({}, e);
    }
    ProcessOtherButtons(in, over, e);
}

// Gives the other buttons down, up and click, without dragging. Presses go before releases, so a
// button pressed and released within one frame gets both.
void EventSystem::ProcessOtherButtons(const InputFrame& in, Ref<Object> over,
                                      const PointerEventData& primary) {
    PointerEventData e = primary;
    e.pressPosition = e.position;
    for (PointerButton b : in.otherButtonsPressed) {
        e.button = b;
        // One slot per button, so buttons held together keep separate targets.
        auto& press = otherPresses_[static_cast<int>(b)];
        auto pressed = NearestHandler<PointerDownHandler>(over);
        press.upTarget = NearestHandler<PointerUpHandler>(over);
        press.clickTarget = NearestHandler<PointerClickHandler>(over);
        Send<PointerDownHandler>(pressed, [&](auto& h) { h.OnPointerDown(e); });
    }
    for (PointerButton b : in.otherButtonsReleased) {
        e.button = b;
        auto& press = otherPresses_[static_cast<int>(b)];
        Send<PointerUpHandler>(press.upTarget, [&](auto& h) { h.OnPointerUp(e); });
        if (press.clickTarget && NearestHandler<PointerClickHandler>(over) == press.clickTarget)
            Send<PointerClickHandler>(press.clickTarget, [&](auto& h) { h.OnPointerClick(e); });
        // Emptied so that a release without a new press finds no target.
        press = {};
    }
}

}  // namespace platform

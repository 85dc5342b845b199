/*
 * Finds which canvases apply to an object, fits them to the screen, orders them for drawing and
 * converts points between screen, world and rectangle space. Mode, camera and scale come from the
 * topmost enabled canvas, found by walking up the parents on each call, so changing the hierarchy
 * changes the answers at once. An update fits the canvases first and lays out their rectangles
 * second, since layout starts from the fitted size. Drawing and hit-testing then take the canvases
 * from InDrawOrder and their contents from VisitTree. Groups apply through the same upward walk.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_list.h"
#include "platform/render/sorting_layer.h"
#include "platform/ui/draw.h"
#include "platform/ui/widgets.h"

namespace platform {

namespace {

Canvas* EnabledCanvasPointer(const Object& o) {
    Canvas* found = nullptr;
    o.VisitComponents<Canvas>([&](Canvas& c) {
        if (c.enabled() && !c.IsDestroyRequested()) found = &c;
        // False ends the visit, so the first live canvas on the object wins.
        return !found;
    });
    return found;
}

Ref<Canvas> EnabledCanvasOn(const Object& o) {
    Canvas* c = EnabledCanvasPointer(o);
    return c ? c->SelfRef(c) : Ref<Canvas>();
}

}  // namespace

void Canvas::OnCreate() {
    creationIndex_ = NextCreationIndex();
    EnsureUIDrawSource();
    // Fit ensures a rectangle only for a root in a screen mode; nested and world canvases get
    // theirs here.
    EnsureUIRect(object());
    Fit();
}

Ref<Canvas> Canvas::Of(const Object& object) {
    for (const Object* o = &object; o; o = o->parentObject())
        if (auto c = EnabledCanvasOn(*o)) return c;
    return {};
}

// Starts at the parent, so the canvas's own enabled flag plays no part: a disabled canvas with no
// enabled one above still counts as a root. Callers that care test enabled() as well.
bool Canvas::isRootCanvas() const {
    for (const Object* p = object().parentObject(); p; p = p->parentObject())
        if (EnabledCanvasPointer(*p)) return false;
    return true;
}

// Each enabled ancestor replaces the one before, so with A above B above C, all enabled, C gets A.
// It falls back to the canvas itself, which is why callers use the result without a null test.
Ref<Canvas> Canvas::rootCanvas() const {
    Ref<Canvas> root = SelfRef(const_cast<Canvas*>(this));
    for (const Object* p = object().parentObject(); p; p = p->parentObject())
        if (auto c = EnabledCanvasOn(*p)) root = c;
    return root;
}

CanvasRenderMode Canvas::effectiveRenderMode() const {
    auto root = rootCanvas();
    if (root->renderMode == CanvasRenderMode::ScreenCamera && !root->worldCamera)
        return CanvasRenderMode::ScreenOverlay;
    return root->renderMode;
}

Ref<Camera> Canvas::camera() const {
    if (effectiveRenderMode() == CanvasRenderMode::ScreenOverlay) return {};
    auto root = rootCanvas();
    // A screen-camera root reaching this line has a camera, since without one its mode reads as
    // overlay. The main camera thus stands in for world roots only.
    return root->worldCamera ? root->worldCamera : Camera::Main();
}

float Canvas::scaleFactor() const {
    auto root = rootCanvas();
    auto scaler = root->GetComponent<CanvasScaler>();
    // The scaler is looked up on the root, so one on a nested canvas has no effect. A world canvas
    // is not sized from the screen and keeps factor 1.
    if (!scaler || !scaler->enabled() || root->renderMode == CanvasRenderMode::World) return 1;
    const auto& screen = World::Current().screen();
    return scaler->FactorFor(static_cast<float>(screen.width), static_cast<float>(screen.height));
}

bool Canvas::drawsOnItsOwn() const {
    return overrideSorting || isRootCanvas();
}

// Gives the root a rectangle that covers the screen once scaled. On a 1600x1200 screen with factor
// 2 an overlay canvas is 800x600 units, centred at (800, 600) and scaled by 2. Dividing by the
// factor relies on FactorFor returning a positive, finite number.
void Canvas::Fit() {
    if (!isRootCanvas() || renderMode == CanvasRenderMode::World) return;
    auto rect = EnsureUIRect(object());
    const auto& screen = World::Current().screen();
    float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    float f = scaleFactor();
    // With both anchors on one point the size delta is the whole size, and the central pivot makes
    // the position below the centre of the screen.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta({w / f, h / f});
    auto cam = camera();
    if (!cam) {
        transform().SetPosition({w / 2, h / 2, 0});
        transform().SetLocalScale({f, f, 1});
    } else {
        // One canvas unit is `f` screen pixels at the camera's scale.
        float unitsPerPixel = 2 * cam->orthographicSize() / h;
        Vec3 c = cam->transform().position();
        transform().SetPosition({c.x, c.y, c.z + planeDistance});
        // With orthographic size 5 and a 1200 pixel high screen a pixel is 10/1200 units; at
        // factor 2 the 600 unit high canvas spans 600 * 2 * 10/1200 = 10 units, the full height of
        // the view.
        float s = f * unitsPerPixel;
        transform().SetLocalScale({s, s, s});
    }
    transform().ResetRotation();
}

int Canvas::layerRank() const {
    // Ranks below kDefault are raised to it.
    return std::max(SortingLayer::Rank(sortingLayerName), SortingLayer::kDefault);
}

// Nested canvases of a screen-camera root share the root's plane distance, whatever their own z.
// In the other modes the distance is measured along z, and is 0 when there is neither a root
// camera nor a `view`.
float Canvas::DistanceFrom(const Camera* view) const {
    auto root = rootCanvas();
    if (root->renderMode == CanvasRenderMode::ScreenCamera) return root->planeDistance;
    const Camera* cam = root->worldCamera ? root->worldCamera.Get() : view;
    return cam ? transform().position().z - cam->transform().position().z : 0;
}

namespace {

// `top` exempts the starting object from the nested test; otherwise an overriding canvas would
// skip its own tree. An inactive object is left out with its whole subtree. Each object entered is
// also left, which AddCanvas needs to pair its clip pushes and pops.
void VisitSubtree(const Object& o, bool top, const std::function<void(const Object&)>& enter,
                  const std::function<void(const Object&)>& leave) {
    if (!o.activeInHierarchy()) return;
    if (!top) {
        const Canvas* nested = EnabledCanvasPointer(o);
        if (nested && nested->overrideSorting) return;
    }
    enter(o);
    for (size_t i = 0; i < o.children().size(); ++i)
        VisitSubtree(*o.children()[i], false, enter, leave);
    if (leave) leave(o);
}

}  // namespace

void Canvas::VisitTree(const std::function<void(const Object&)>& enter,
                       const std::function<void(const Object&)>& leave) const {
    VisitSubtree(object(), true, enter, leave);
}

// A parent's graphics come before its children's, so children draw over their parent. The pointers
// are raw; code that keeps them longer takes a Ref, as UIRaycast::All does.
std::vector<Graphic*> Canvas::Graphics() const {
    std::vector<Graphic*> out;
    VisitTree(
        [&](const Object& o) {
            o.VisitComponents<Graphic>([&](Graphic& g) {
                if (g.enabled() && !g.IsDestroyRequested()) out.push_back(&g);
                return true;
            });
        },
        nullptr);
    return out;
}

std::vector<Ref<Canvas>> Canvas::InDrawOrder() {
    std::vector<Ref<Canvas>> canvases;
    for (auto& c : Object::FindAllOfType<Canvas>())
        if (c->enabled() && !c->IsDestroyRequested() && c->drawsOnItsOwn()) canvases.push_back(c);
    // Keys compare left to right. Overlay canvases sort after all others and so draw on top; among
    // them layer and distance are zeroed and only order and creation count. Distance is negated to
    // put the farther canvas first: 100 and 10 become -100 and -10.
    auto key = [](const Ref<Canvas>& c) {
        bool overlay = c->effectiveRenderMode() == CanvasRenderMode::ScreenOverlay;
        return std::make_tuple(overlay, overlay ? 0 : c->layerRank(), c->sortingOrder,
                               overlay ? 0.0f : -c->DistanceFrom(Camera::Main().Get()), c->creationIndex_);
    };
    std::stable_sort(canvases.begin(), canvases.end(),
                     [&](const Ref<Canvas>& a, const Ref<Canvas>& b) { return key(a) < key(b); });
    return canvases;
}

namespace {

void RebuildCanvasLayouts(const std::vector<Ref<Canvas>>& canvases) {
    for (auto& c : canvases)
        if (c->enabled() && c->isRootCanvas()) RebuildLayout(*EnsureUIRect(c->object()));
}

// What the layout depends on besides the rectangles themselves, which count their own changes.
std::vector<double> LayoutInputs(const std::vector<Ref<Canvas>>& canvases) {
    // Everything is stored as double so that two snapshots can be compared as one block of memory.
    std::vector<double> inputs{static_cast<double>(UILayoutGeneration()),
                               static_cast<double>(HierarchyGeneration()),
                               static_cast<double>(LookupGeneration())};
    for (auto& c : canvases)
        inputs.push_back(c->enabled() ? 1 : 0);
    for (auto& f : Object::FindAllOfType<AspectRatioFitter>()) {
        // A disabled fitter records -1 instead of its mode, so switching it on or off shows as a
        // change.
        inputs.push_back(f->enabled() ? static_cast<double>(f->aspectMode) : -1);
        inputs.push_back(f->aspectRatio);
    }
    return inputs;
}

}  // namespace

// Leaves the snapshot of UpdateCanvases alone, so the next update still compares with the state it
// stored itself.
void Canvas::ForceUpdateCanvases() {
    auto canvases = Object::FindAllOfType<Canvas>();
    for (auto& c : canvases)
        if (c->enabled()) c->Fit();
    RebuildCanvasLayouts(canvases);
}

void Canvas::UpdateCanvases() {
    // Starts empty while a snapshot has at least three entries, so the first update rebuilds.
    static std::vector<double> lastInputs;
    auto canvases = Object::FindAllOfType<Canvas>();
    for (auto& c : canvases)
        if (c->enabled()) c->Fit();
    std::vector<double> inputs = LayoutInputs(canvases);
    // Bitwise, so a NaN ratio does not force a rebuild every frame.
    if (inputs.size() == lastInputs.size() &&
        std::memcmp(inputs.data(), lastInputs.data(), inputs.size() * sizeof(double)) == 0)
        return;
    RebuildCanvasLayouts(canvases);
    // Taken again after the rebuild, because layout may itself change rectangles and advance their
    // counter. Keeping the earlier snapshot would make the next update see those changes and
    // rebuild again.
    lastInputs = LayoutInputs(canvases);
}

// Blends the two ratios as logarithms, so doubling and halving weigh the same. A 1600x600 screen
// against 800x600 has logs 1 and 0: match 0 gives 2, match 1 gives 1 and match 0.5 gives about
// 1.41.
float CanvasScaler::ScaleWithScreenSize(Vec2 screen, Vec2 reference, float match) {
    // Written as a negation so that a NaN reference is refused along with zero and negative ones.
    if (!(reference.x > 0) || !(reference.y > 0)) return 1;
    float logW = std::log2(screen.x / reference.x);
    float logH = std::log2(screen.y / reference.y);
    return std::exp2((1 - match) * logW + match * logH);
}

float CanvasScaler::FactorFor(float screenWidth, float screenHeight) const {
    float f = uiScaleMode == ScaleMode::ScaleWithScreenSize
                  ? ScaleWithScreenSize({screenWidth, screenHeight}, referenceResolution, matchWidthOrHeight)
                  : scaleFactor;
    // Catches a zero-sized screen, whose logarithm is not finite, and zero or negative constant
    // factors.
    return f > 0 && std::isfinite(f) ? f : 1;
}

namespace {

// Walks from the object to the top and stops at the first enabled group that fails `pred`.
// Disabled groups pass untested, and an object with no groups gives true.
template <class Pred>
bool AllGroups(const Object& object, Pred pred) {
    for (const Object* o = &object; o; o = o->parentObject())
        if (!o->VisitComponents<UIGroup>([&](const UIGroup& g) { return !g.enabled() || pred(g); }))
            return false;
    return true;
}

}  // namespace

float UIGroup::AlphaOf(const Object& object) {
    float a = 1;
    // The predicate returns true throughout so the walk reaches the top: groups of 0.5 and 0.5
    // give 0.25.
    AllGroups(object, [&](const UIGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool UIGroup::InteractableOf(const Object& object) {
    return AllGroups(object, [](const UIGroup& g) { return g.interactable; });
}

bool UIGroup::BlocksRaycastsOf(const Object& object) {
    return AllGroups(object, [](const UIGroup& g) { return g.blocksRaycasts; });
}

Vec2 UIPoints::WorldToScreenPoint(const Ref<Camera>& camera, Vec3 world) {
    if (!camera) return {world.x, world.y};
    Vec3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vec3 UIPoints::ScreenToWorldPointInRectangle(const UIRect& rect, Vec2 screen, const Ref<Camera>& camera) {
    float z = rect.transform().position().z;
    if (!camera) return {screen.x, screen.y, z};
    // The camera takes depth as a distance from itself, hence the difference in z.
    Vec3 w = camera->ScreenToWorldPoint({screen.x, screen.y, z - camera->transform().position().z});
    return {w.x, w.y, z};
}

std::optional<Vec2> UIPoints::ScreenPointToLocalPointInRectangle(const UIRect& rect, Vec2 screen,
                                                                 const Ref<Camera>& camera) {
    auto m = rect.transform().WorldMatrix();
    // The determinant of the x, y part is zero when the rectangle is flattened to a line or seen
    // edge-on; this must be ruled out before inverting.
    float det = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    Vec3 local = m.Inverse().Apply(ScreenToWorldPointInRectangle(rect, screen, camera));
    if (!std::isfinite(local.x) || !std::isfinite(local.y)) return std::nullopt;
    return Vec2{local.x, local.y};
}

bool UIPoints::RectangleContainsScreenPoint(const UIRect& rect, Vec2 screen, const Ref<Camera>& camera) {
    auto p = ScreenPointToLocalPointInRectangle(rect, screen, camera);
    if (!p) return false;
    Rect r = rect.rect();
    // Negative sizes span the same area as their mirror image.
    float x0 = std::min(r.xMin(), r.xMax()), x1 = std::max(r.xMin(), r.xMax());
    float y0 = std::min(r.yMin(), r.yMax()), y1 = std::max(r.yMin(), r.yMax());
    // Edges count as inside, so a point on a border shared by two rectangles is in both.
    return p->x >= x0 && p->x <= x1 && p->y >= y0 && p->y <= y1;
}

}  // namespace platform

/*
 * Turns the canvases into entries of the frame's draw list. A hook, registered once, updates the
 * canvases, collects the viewports of enabled scroll views and passes each canvas in draw order to
 * AddCanvas. That walks the canvas's tree and records draw steps, which run later when the entry
 * is drawn. All steps of a canvas share one entry, so nothing from another canvas sorts in
 * between.
 */
#include "platform/ui/draw.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/render/camera.h"
#include "platform/render/draw_context.h"
#include "platform/render/draw_list.h"
#include "platform/render/sorting_layer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace platform {

namespace {

void AddCanvas(DrawList& list, const Canvas& canvas, const Camera* view,
               const std::unordered_set<const Object*>& viewports) {
    bool overlay = canvas.effectiveRenderMode() == CanvasRenderMode::ScreenOverlay;
    auto own = canvas.camera();
    const Camera* cam = overlay ? nullptr : (own ? own.Get() : view);
    // A camera or world canvas with no camera to project through adds nothing.
    if (!overlay && !cam) return;
    auto toScreen = [cam](Vec3 w) {
        if (!cam) return Vec2{w.x, w.y};
        Vec3 s = cam->WorldToScreenPoint(w);
        return Vec2{s.x, s.y};
    };
    auto quadOf = [&](const UIRect& r) {
        auto c = r.GetWorldCorners();
        // Corners 0 and 1 of the rectangle become quad points 0 and 3, the edge measured for
        // pixelsPerUnit below.
        return Quad{toScreen(c[0]), toScreen(c[3]), toScreen(c[2]), toScreen(c[1])};
    };

    const auto isViewport = [&](const Object& o) { return !viewports.empty() && viewports.count(&o); };
    std::vector<UIDraw> draws;
    canvas.VisitTree(
        [&](const Object& o) {
            const UIRect* rect = nullptr;
            o.VisitComponents<UIRect>([&](const UIRect& r) {
                rect = &r;
                return false;
            });
            if (!rect) return;
            Quad quad = quadOf(*rect);
            // Pushed before the size test, so an empty viewport still clips its children and the
            // pop on leaving has its match.
            if (isViewport(o))
                draws.push_back([clip = QuadBounds(quad)](DrawContext& c) { c.PushClip(clip); });
            Rect r = rect->rect();
            if (!(r.width > 0) || !(r.height > 0)) return;
            // A rectangle 50 units high whose edge spans 100 pixels gives 2; hypot keeps this
            // right under rotation.
            float pixelsPerUnit = std::hypot(quad[3].x - quad[0].x, quad[3].y - quad[0].y) / r.height;
            o.VisitComponents<Graphic>([&](const Graphic& g) {
                if (g.enabled() && !g.IsDestroyRequested()) g.AppendDraw(draws, quad, pixelsPerUnit);
                return true;
            });
        },
        [&](const Object& o) {
            if (isViewport(o)) draws.push_back([](DrawContext& c) { c.PopClip(); });
        });
    if (draws.empty()) return;

    DrawEntry entry;
    entry.overlay = overlay;
    entry.layerRank = overlay ? SortingLayer::kDefault : canvas.layerRank();
    entry.order = canvas.sortingOrder;
    entry.distance = overlay ? 0 : canvas.DistanceFrom(view);
    entry.creationIndex = canvas.creationIndex();
    entry.source = &canvas;
    entry.draw = [draws = std::move(draws)](DrawContext& c) {
        for (const auto& d : draws)
            d(c);
    };
    list.Add(std::move(entry));
}

}  // namespace

void EnsureUIDrawSource() {
    // The static initialiser runs once, however many canvases call this.
    [[maybe_unused]] static const int id = RenderHooks::Add([](DrawList& list, const Camera* view) {
        // Must come first: the quads are computed from the rectangles as they stand now.
        Canvas::UpdateCanvases();
        std::unordered_set<const Object*> viewports;
        for (auto& s : Object::FindAllOfType<ScrollView>())
            if (auto view = s->viewRect(); view && s->enabled()) viewports.insert(&view->object());
        for (auto& canvas : Canvas::InDrawOrder())
            AddCanvas(list, *canvas, view, viewports);
    });
}

}  // namespace platform

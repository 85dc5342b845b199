/*
 * Keeps one shared list of timed lines and, in debug builds, draws it through a render hook.
 * Expired lines are dropped whenever a line is added or the list is read, so no separate update is
 * needed. The list is static and outlives any one world.
 */
#include "platform/render/debug_view.h"

#include <cmath>
#include <limits>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/draw_context.h"
#include "platform/render/draw_list.h"
#include "platform/render/texture.h"

namespace platform {
namespace {

std::vector<DebugLine>& Store() {
    static std::vector<DebugLine> lines;
    return lines;
}

void DropExpired(double now) {
    std::erase_if(Store(), [now](const DebugLine& l) {
        // At now == start a line stays whatever its duration. Game time behind the start, as after
        // a clock restart, drops it.
        return now < l.start || (now > l.start && now - l.start >= l.seconds);
    });
}

// Each line as a quad two pixels wide, over everything else. Release builds draw nothing.
void EnsureDrawSource() {
#ifndef NDEBUG
    // The static initialiser runs once, so the hook is added on the first DrawLine and not again.
    [[maybe_unused]] static const int id = RenderHooks::Add([](DrawList& list, const Camera* camera) {
        if (!camera || DebugView::Lines().empty()) return;
        DrawEntry entry;
        entry.overlay = true;
        entry.order = std::numeric_limits<int>::max();
        // Lines and mapping are captured by value, so a later Clear cannot change an entry already
        // queued.
        entry.draw = [lines = DebugView::Lines(), view = camera->Mapping()](DrawContext& context) {
            static const std::shared_ptr<Texture> white = Texture::Create(1, 1);
            for (const DebugLine& line : lines) {
                const Vec2 a = view.WorldToScreen(line.from), b = view.WorldToScreen(line.to);
                const Vec2 d = b - a;
                const float length = std::sqrt(d.x * d.x + d.y * d.y);
                // A unit normal, one pixel to each side. A zero-length line takes a fixed one to
                // avoid dividing by zero.
                const Vec2 n = length > 0 ? Vec2{-d.y / length, d.x / length} : Vec2{0, 1};
                context.DrawTexture(*white, {0, 0, 1, 1}, {a - n, b - n, b + n, a + n}, line.colour);
            }
        };
        list.Add(std::move(entry));
    });
#endif
}

}  // namespace

void DebugView::DrawLine(Vec3 from, Vec3 to, Color colour, float seconds) {
    EnsureDrawSource();
    const double now = World::Current().gameTime();
    DropExpired(now);
    Store().push_back({from, to, colour, now, seconds});
}

const std::vector<DebugLine>& DebugView::Lines() {
    DropExpired(World::Current().gameTime());
    return Store();
}

void DebugView::Clear() {
    Store().clear();
}

}  // namespace platform

/*
 * Keeps debug lines stamped with game time, dropping expired ones whenever a line is added or the
 * list is read.
 */
#include "platform/debug_view.h"

#include <algorithm>

#include "platform/world.h"

namespace platform {
namespace {

std::vector<DebugLine>& Store() {
    static std::vector<DebugLine> lines;
    return lines;
}

void DropExpired(double now) {
    std::erase_if(Store(), [now](const DebugLine& l) {
        // Zero seconds keeps a line while game time stands still. A start later than now means the
        // clock restarted.
        return now < l.start || (now > l.start && now - l.start >= l.seconds);
    });
}

}  // namespace

void DebugView::DrawLine(Vec3 from, Vec3 to, Color colour, float seconds) {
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

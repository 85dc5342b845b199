/*
 * Compares the rectangle's size with its parent's each late frame and writes the smaller ratio as
 * its local scale.
 */
#include "Assets/Scripts/UI/FitToParent.h"

#include <algorithm>

#include "platform/ui/rect.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void FitToParent::OnLateFrame() {
    auto rect = GetComponent<UIRect>();
    auto parent = rect ? rect->parentRect() : Ref<UIRect>();
    if (!parent) return;
    const Rect own = rect->rect();
    const Rect room = parent->rect();
    if (!(own.width > 0) || !(own.height > 0)) return;
    // An own size of 1000×500 in a room of 500×400 gives min(0.5, 0.8) = 0.5.
    const float scale = std::min(room.width / own.width, room.height / own.height);
    const Vec3 fitted{scale, scale, 1};
    if (transform().localScale() != fitted) transform().SetLocalScale(fitted);
}

}  // namespace Velmora::Corvanth::UI

#include "Assets/Scripts/UI/FitAbove.h"

#include <algorithm>
#include <limits>

#include "platform/core/screen.h"
#include "platform/ui/canvas.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

namespace {

float ScreenY(const Object& object, Vec3 world) {
    auto canvas = Canvas::Of(object);
    return UIPoints::WorldToScreenPoint(canvas ? canvas->camera() : Ref<Camera>(), world).y;
}

struct Span {
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    void Add(const UIRect& rect) {
        for (const Vec3& corner : rect.GetWorldCorners()) {
            const float y = ScreenY(rect.object(), corner);
            low = std::min(low, y);
            high = std::max(high, y);
        }
    }
};

// The screen span of the rectangles of the object and its active descendants.
Span SpanUnder(const Object& object) {
    Span span;
    for (auto& rect : object.GetComponentsInDescendants<UIRect>(false))
        span.Add(*rect);
    return span;
}

}  // namespace

void FitAbove::OnLateFrame() {
    auto own = GetComponent<UIRect>();
    if (!own || !below || !content) return;
    own->SetOffsetMin({0, 0});
    own->SetOffsetMax({0, 0});
    transform().SetLocalScale({1, 1, 1});
    const float height = own->rect().height;
    const float contentScale = content->transform().localScale().y;
    if (!(height > 0) || !(contentScale > 0)) return;

    // In screen pixels: the safe area, the content's reach above and below its pivot at its own
    // scale of 1, and the top of the rectangle to clear.
    Span area;
    area.Add(*own);
    const float areaBottom = area.low, areaTop = area.high;
    const float gap = margin * (areaTop - areaBottom) / height;
    const float pivot = ScreenY(object(), content->transform().position());
    const Span reach = SpanUnder(content->object());
    const float up = (reach.high - pivot) / contentScale, down = (pivot - reach.low) / contentScale;
    Span tray;
    tray.Add(*below);
    const float floor = tray.high + gap;
    if (pivot - down >= floor) return;

    const float bottom = std::max(areaBottom, floor), room = areaTop - gap - bottom;
    if (!(room > 0) || !(up + down > 0)) return;
    const float s = std::min(1.0f, room / (up + down));
    const float target = bottom + s * down + (room - s * (up + down)) / 2;
    // Scaling turns about the object's pivot; the offsets then move the scaled content to the target.
    const float turn = ScreenY(object(), transform().position());
    const float shift = (target - (turn + s * (pivot - turn))) * height / (areaTop - areaBottom);
    own->SetOffsetMin({0, shift});
    own->SetOffsetMax({0, shift});
    transform().SetLocalScale({s, s, 1});
}

}  // namespace Velmora::Corvanth::UI

/*
 * Measures the band above the safe area and lowers the bar and its listed companions by it,
 * converted to canvas units. The shift is relative to the current position, so a second run would
 * lower them again.
 */
#include "Assets/Scripts/UI/SafeAreaTopBar.h"

#include "platform/core/screen.h"
#include "platform/ui/canvas.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void SafeAreaTopBar::OnFirstFrame() {
    StartRoutine(Drop());
}

Routine SafeAreaTopBar::Drop() {
    rect = GetComponent<UIRect>();
    co_await NextFrame{};
    co_await NextFrame{};

    const float screenHeight = static_cast<float>(Screen::Height());
    const Rect safe = Screen::SafeArea();
    // y counts from the bottom edge: a 960-high screen with y 0 and height 912 leaves 48.
    const float inset = screenHeight - (safe.y + safe.height);
    if (inset <= 0) co_return;
    auto canvas = Canvas::Of(object());
    if (!canvas || !rect) co_return;
    auto rootRect = canvas->rootCanvas()->GetComponent<UIRect>();
    if (!rootRect) co_return;
    const float rootHeight = rootRect->rect().height;
    const float scaleY = rect->transform().localScale().y > 0 ? rect->transform().localScale().y : 1;
    // With a 1920-high root on that screen, 48 pixels become 96 units at scale 1.
    const float drop = inset / (screenHeight / rootHeight) / scaleY * dropMultiplier;

    auto lower = [drop](UIRect& r) {
        Vec2 p = r.anchoredPosition();
        r.SetAnchoredPosition({p.x, p.y - drop});
    };
    lower(*rect);
    for (auto& extra : extraElementsToDrop)
        if (extra) lower(*extra);
}

}  // namespace Velmora::Corvanth::UI

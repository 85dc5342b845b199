/*
 * Measures the element against its canvas after two frames and sets one scale for both axes, so
 * its proportions stay.
 */
#include "Assets/Scripts/UI/UIResponsiveScaler.h"

#include "platform/base/log.h"
#include "platform/ui/canvas.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void UIResponsiveScaler::OnFirstFrame() {
    StartRoutine(Scale());
}

Routine UIResponsiveScaler::Scale() {
    panelRect = GetComponent<UIRect>();
    co_await NextFrame{};
    co_await NextFrame{};

    auto canvas = Canvas::Of(object());
    if (!canvas) {
        Log::Warning("UIResponsiveScaler could not find a parent Canvas!");
        co_return;
    }
    if (!panelRect) co_return;
    const float ownWidth = panelRect->rect().width;
    // The width is the divisor below, so a near-zero one leaves the scale alone.
    if (ownWidth <= 0.01f) co_return;
    auto canvasRect = canvas->GetComponent<UIRect>();
    if (!canvasRect) co_return;
    // On a 1080-wide canvas, 0.85 gives 918: an element 1200 wide gets 0.765, and one 400 wide
    // gets 2.295, cut to 1.5.
    float s = canvasRect->rect().width * targetScreenWidthPercentage / ownWidth;
    if (s < minScaleLimit)
        s = minScaleLimit;
    else if (s > maxScaleLimit)
        s = maxScaleLimit;
    panelRect->transform().SetLocalScale({s, s, 1});
}

}  // namespace Velmora::Corvanth::UI

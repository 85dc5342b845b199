/*
 * Scales the map content so that its width equals the view's. The first frame starts a routine
 * that waits one more frame, then stretches the view, rebuilds the layout and measures.
 */
#include "Assets/Scripts/UI/MapAutoFit.h"

#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void MapAutoFit::OnCreate() {
    if (!GetComponent<ScrollView>()) object().AddComponent<ScrollView>();
}

void MapAutoFit::OnFirstFrame() {
    StartRoutine(FitNextFrame());
}

Routine MapAutoFit::FitNextFrame() {
    co_await NextFrame{};
    FitContentToViewport();
}

void MapAutoFit::StretchToFillParent(UIRect& rect) {
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
}

void MapAutoFit::FitContentToViewport() {
    auto scroll = GetComponent<ScrollView>();
    if (!scroll || !scroll->content) return;
    StretchToFillParent(*EnsureUIRect(object()));
    if (scroll->viewport) StretchToFillParent(*scroll->viewport);
    // Both widths below are read from the layout, so it must be up to date first.
    Canvas::ForceUpdateCanvases();
    RebuildLayout(*scroll->content);
    const float w = scroll->viewRect()->rect().width;
    const float c = scroll->content->rect().width;
    if (!(w > 0) || !(c > 0)) return;
    // A view 540 wide with content 1080 wide gives a scale of 0.5.
    scroll->content->transform().SetLocalScale({w / c, w / c, 1});
    scroll->horizontal = false;
    scroll->movementType = ScrollView::MovementType::Elastic;
    scroll->elasticity = kElasticity;
}

}  // namespace Velmora::Corvanth::UI

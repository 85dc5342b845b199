/*
 * Turns the safe area's pixels into anchor fractions at creation, and again when a per-frame
 * comparison finds a change.
 */
#include "Assets/Scripts/UI/SafeArea.h"

#include "platform/core/screen.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

void SafeArea::OnCreate() {
    panel = GetComponent<UIRect>();
    ApplySafeArea();
}

void SafeArea::OnFrame() {
    if (Screen::SafeArea() != lastSafeArea) ApplySafeArea();
}

void SafeArea::ApplySafeArea() {
    const Rect r = Screen::SafeArea();
    lastSafeArea = r;
    if (!panel) return;
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    // On a 960-high screen, y 48 and height 864 give vertical anchors 0.05 and 0.95.
    panel->SetAnchors({r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h});
    panel->SetOffsetMin({0, 0});
    panel->SetOffsetMax({0, 0});
}

}  // namespace Velmora::Corvanth::UI

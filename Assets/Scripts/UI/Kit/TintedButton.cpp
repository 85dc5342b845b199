/*
 * Tracks whether the pointer is inside and whether the left button is held. Darkening starts once
 * both are true, and brightening when either ends. Each change starts one routine per image, which
 * moves the colour by small relative steps.
 */
#include "Assets/Scripts/UI/Kit/TintedButton.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

namespace {
constexpr int kSteps = 20;
constexpr float kStepWait = 0.01f;
}  // namespace

void TintedButton::OnPointerEnter(const PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    m_pointerInside = true;
    // Dragging back in while still holding darkens the images again.
    if (m_pointerPressed) Press();
}

void TintedButton::OnPointerExit(const PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    m_pointerInside = false;
    if (m_pointerPressed) Unpress();
}

void TintedButton::OnPointerDown(const PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    m_pointerPressed = true;
    if (m_pointerInside) Press();
}

void TintedButton::OnPointerUp(const PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    m_pointerPressed = false;
    // A release outside does not click, and leaving has already called Unpress.
    if (m_pointerInside) {
        Unpress();
        m_OnClick.Invoke();
    }
}

void TintedButton::Press() {
    // Only the colour change depends on being active; the pointer flags are updated either way.
    if (IsActiveAndEnabled()) Darken();
}

void TintedButton::Unpress() {
    if (IsActiveAndEnabled()) Brighten();
}

void TintedButton::Darken() {
    StartOnImages(&TintedButton::DarkenColor);
}

void TintedButton::Brighten() {
    StartOnImages(&TintedButton::BrightenColor);
}

void TintedButton::StartOnImages(Routine (TintedButton::*routine)(Ref<Image>)) {
    for (auto& image : object().GetComponentsInDescendants<Image>(false))
        StartRoutine((this->*routine)(image));
}

Routine TintedButton::DarkenColor(Ref<Image> image) {
    return ShiftColor(std::move(image), -m_colorOffset / kSteps);
}

Routine TintedButton::BrightenColor(Ref<Image> image) {
    return ShiftColor(std::move(image), m_colorOffset / kSteps);
}

Routine TintedButton::ShiftColor(Ref<Image> image, float step) {
    for (int i = 0; i < kSteps; ++i) {
        // The image may be destroyed during a wait.
        if (!image) co_return;
        // Read afresh at each step, so overlapping darkening and brightening add up instead of
        // overwriting each other. A full darkening takes a channel from 0.8 to 0.6.
        Color c = image->color();
        image->SetColor({c.r + step, c.g + step, c.b + step, c.a});
        co_await WaitSeconds{kStepWait};
    }
}

}  // namespace Velmora::Corvanth::UI

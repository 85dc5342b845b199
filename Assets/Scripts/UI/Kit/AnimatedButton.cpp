/*
 * Turns a left press into an animation trigger at once and a click event after a short delay.
 */
#include "Assets/Scripts/UI/Kit/AnimatedButton.h"

namespace Velmora::Corvanth::UI {

using namespace platform;

namespace {
constexpr float kClickDelay = 0.1f;
}

void AnimatedButton::OnFirstFrame() {
    m_animator = GetComponent<AnimationStateMachine>();
}

void AnimatedButton::OnPointerDown(const PointerEventData& e) {
    if (e.button != PointerButton::Left || !interactable) return;
    Press();
}

void AnimatedButton::Press() {
    // Without a state machine the press is dropped whole: no animation and no click.
    if (!IsActiveAndEnabled() || !m_animator) return;
    m_animator->SetTrigger("Pressed");
    // The delay runs from the press; releasing the button plays no part.
    InvokeLater("InvokeOnClickAction", kClickDelay, [this] { InvokeOnClickAction(); });
}

void AnimatedButton::InvokeOnClickAction() {
    m_OnClick.Invoke();
}

}  // namespace Velmora::Corvanth::UI

#pragma once

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/render/animation.h"
#include "platform/ui/events.h"

namespace Velmora::Corvanth::UI {

// A button that plays its press animation (the trigger "Pressed") and clicks 0.1 s after each
// press of the primary pointer button.
class AnimatedButton : public platform::Component, public platform::PointerDownHandler {
  public:
    class ButtonClickedEvent : public platform::Event<> {};

    // Presses are ignored while false; a click already scheduled still happens.
    bool interactable = true;

    ButtonClickedEvent& onClick() { return m_OnClick; }

    void OnPointerDown(const platform::PointerEventData& e) override;

  protected:
    void OnFirstFrame() override;

  private:
    void Press();
    void InvokeOnClickAction();

    ButtonClickedEvent m_OnClick;
    platform::Ref<platform::AnimationStateMachine> m_animator;
};

}  // namespace Velmora::Corvanth::UI
